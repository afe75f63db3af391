#pragma once

#include <array>

#include "platform/core/MathTypes.h"
#include "platform/render/Mesh.h"

namespace tv {

/// Low-poly pieces the city is made of, appended to a mesh with flat normals and one
/// vertex colour per face. Positions are world metres; each face is wound so that its
/// front looks the way given (outwards), as the renderer and the triangle colliders expect.
class CityMeshKit {
public:
    /// Four corners in ring order; the front faces `facing`.
    static void Quad(Mesh& m, const std::array<Vector3, 4>& ring, const Vector3& facing, const Color& color);
    static void Triangle(Mesh& m, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& facing,
                         const Color& color);
    /// A horizontal rectangle at height y facing up; ground (x, z) corners.
    static void Flat(Mesh& m, const Vector2& min, const Vector2& max, float y, const Color& color);
    /// A horizontal band of `width` metres from a to b (ground positions) at height y.
    static void Band(Mesh& m, const Vector2& a, const Vector2& b, float width, float y, const Color& color);
    /// A vertical wall from ground a to b, y0..y1, facing `facing` (horizontal).
    static void Wall(Mesh& m, const Vector2& a, const Vector2& b, float y0, float y1, const Vector2& facing,
                     const Color& color);
    /// An axis-aligned box without a bottom face: `top` on the top face, `sides` on the rest.
    static void Box(Mesh& m, const Vector3& min, const Vector3& max, const Color& sides, const Color& top);
    /// A box standing on the ground turned by `heading` degrees about +Y: centre of its
    /// footprint `base` (y = its bottom), `size` = (across, height, along).
    static void TurnedBox(Mesh& m, const Vector3& base, const Vector3& size, float heading, const Color& sides,
                          const Color& top);
    /// A four-sided pyramid: square base of half side `half` centred at `base`, apex `height` above.
    static void Pyramid(Mesh& m, const Vector3& base, float half, float height, const Color& color);
    /// A gable roof over the box footprint min..max (ground), eaves at y, ridge `rise` above,
    /// ridge along the longer side.
    static void GableRoof(Mesh& m, const Vector2& min, const Vector2& max, float y, float rise, const Color& roof,
                          const Color& gable);
    /// A ramp: a slope rising along `heading` from `baseY` to `height` above it, then a flat
    /// deck of `deck` metres at that height (0 = a plain wedge); `length` is the whole
    /// footprint along the heading, `center` its middle. Slope and deck in `top`, the back
    /// and sides in `sides`; no bottom face.
    static void Ramp(Mesh& m, const Vector2& center, float heading, float width, float length, float height,
                     float deck, float baseY, const Color& top, const Color& sides);
};

} // namespace tv
