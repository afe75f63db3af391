#pragma once

#include <functional>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/render/Mesh.h"

namespace tv {

/// Builds the game's meshes in code: every shape comes with normals, uvs and one vertex
/// colour (terrain colours per vertex). Shapes are centred on the origin unless stated.
/// Bad sizes or counts are reported through Log::error naming the shape and are clamped to
/// the nearest usable value, so a typo in a scene builder still shows something.
class MeshBuilder {
public:
    /// Height of a terrain grid at (x, z), metres.
    using HeightFunction = std::function<float(float x, float z)>;
    /// Colour of a terrain vertex at (x, height, z).
    using ColorFunction = std::function<Color(const Vector3& position)>;

    /// A box of `size` metres (each > 0); 24 vertices, hard edges.
    static Mesh Box(const Vector3& size, const Color& color = {});
    /// The same box with each face cut into a grid of cells no larger than `cellSize`
    /// metres (> 0), so it can be bent vertex by vertex; hard edges.
    static Mesh GridBox(const Vector3& size, float cellSize, const Color& color = {});
    /// An upright cylinder along +Y: `radius`, `height` metres, `segments` around (>= 3).
    static Mesh Cylinder(float radius, float height, int segments = 24, const Color& color = {});
    /// A UV sphere: `segments` around (>= 3), `rings` from pole to pole (>= 2).
    static Mesh Sphere(float radius, int segments = 24, int rings = 16, const Color& color = {});
    /// An upright capsule along +Y; `height` is the full length including both caps
    /// (>= 2 * radius). `rings` counts the rings of each cap (>= 1).
    static Mesh Capsule(float radius, float height, int segments = 24, int rings = 8, const Color& color = {});
    /// A flat grid in the XZ plane facing +Y: `width` along X, `depth` along Z.
    static Mesh Plane(float width, float depth, int cellsX = 1, int cellsZ = 1, const Color& color = {});
    /// Extrudes a simple polygon given in the XY plane (either winding, >= 3 points, no
    /// self-crossings) along Z over `depth`, centred on z = 0; caps at both ends.
    static Mesh Extrusion(const std::vector<Vector2>& outline, float depth, const Color& color = {});
    /// A flat ribbon of `width` metres along a polyline (>= 2 points), facing `up`. Joints
    /// are mitred; v runs along the length in metres / width.
    static Mesh Strip(const std::vector<Vector3>& polyline, float width, const Color& color = {},
                      const Vector3& up = kVectorUp);
    /// A height-field grid of `sizeX` x `sizeZ` metres centred on the origin with
    /// `cellsX` x `cellsZ` cells; normals from the height function's slope.
    static Mesh TerrainGrid(float sizeX, float sizeZ, int cellsX, int cellsZ, const HeightFunction& height,
                            const ColorFunction& color = {});

    /// Triangulates a simple polygon (ear clipping); returns index triples into `outline`
    /// wound counter-clockwise in XY, or nothing when no ear can be cut (a zero-area or
    /// crossed outline).
    static std::vector<std::uint32_t> Triangulate(const std::vector<Vector2>& outline);
};

} // namespace tv
