#pragma once

#include <functional>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/render/Mesh.h"

namespace tv::carmodels {

/// Half a cross-section of a body at one length position: points in the XY plane with
/// x >= 0, from the bottom centre round the right side to the top centre. The left half
/// is its mirror.
using SectionFunction = std::function<std::vector<Vector2>(float z)>;

/// Sweeps a section along +Z through `stations` (ascending) into a closed shell with caps
/// at both ends. Each span between two section points is cut into pieces no longer than
/// `step` metres (spans listed in `coarse`, which nobody sees, four times that); normals
/// are smooth except at the section points listed in `hard`.
Mesh Loft(const SectionFunction& section, const std::vector<float>& stations, float step,
          const std::vector<int>& hard = {}, const std::vector<int>& coarse = {});

/// Length positions from z0 to z1, `step` apart, `fine` apart inside the given ranges.
std::vector<float> Stations(float z0, float z1, float step, const std::vector<Vector2>& fineRanges = {},
                            float fine = 0.05f);

/// Turns a profile of (radius, z) points round the Z axis in `segments` steps; `radius`
/// may change a profile point's radius per segment (tread blocks). Normals are smooth
/// except at the profile points listed in `hard`.
Mesh Lathe(const std::vector<Vector2>& profile, int segments, const std::vector<int>& hard = {},
           const std::function<float(int point, int segment, float r)>& radius = {});

/// A grid of points rows[s][i] joined into quads whose fronts face cross(i-direction,
/// s-direction); rows and columns may wrap round. Normals are smooth except at `hard` columns.
void Grid(Mesh& out, const std::vector<std::vector<Vector3>>& rows, bool wrapRows, bool wrapColumns,
          const std::vector<int>& hard = {});

/// Closed shapes, smooth where round.
Mesh Box(const Vector3& center, const Vector3& size, const Quaternion& rotation = kQuatIdentity);
Mesh Ellipsoid(const Vector3& center, const Vector3& radii, int segments = 12, int rings = 8);
Mesh Tube(const Vector3& a, const Vector3& b, float radius, int sides = 6);

/// Positions turned and moved (normals turned with them).
Mesh Moved(Mesh mesh, const Vector3& position, const Quaternion& rotation = kQuatIdentity);
/// Appends `part` to `into`.
void Add(Mesh& into, const Mesh& part);
/// The same mesh seen in a mirror across x = 0 (fronts kept).
Mesh MirroredX(Mesh mesh);

} // namespace tv::carmodels
