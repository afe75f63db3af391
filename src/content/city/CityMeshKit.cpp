/*
 * Appends simple solid shapes to a mesh, all of them built from the two primitives Quad and
 * Triangle. These take a rough outward direction, work out the exact face normal from the corners
 * and order the indices to match, so callers need not care which way round they list the corners.
 * Every face gets its own vertices, which keeps normals and colours flat instead of blended across
 * edges. Ground positions are two-component vectors whose y is the world's z.
 */
#include "content/city/CityMeshKit.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tv {

namespace {

// Lifts a ground position to height y; the second ground component becomes world z.
Vector3 At(const Vector2& g, float y) { return Vector3(g.x, y, g.y); }

/// Ground unit vectors of a heading: forward and right.
std::pair<Vector2, Vector2> Axes(float heading) {
    // Heading 0 gives forward (0, 1), which is +z, and right (1, 0). Heading 90 gives forward (1,
    // 0), which is +x, and right (0, -1).
    const float a = glm::radians(heading);
    const Vector2 f(std::sin(a), std::cos(a));
    return {f, Vector2(f.y, -f.x)};
}

/// The face's own normal, turned to agree with `facing`.
Vector3 FaceNormal(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& facing) {
    Vector3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    // Corners that coincide or lie in line have no normal, and dividing by their length would give
    // infinities or NaN. The wanted direction stands in, or straight up if that is zero too.
    if (len < 1e-12f) return glm::length(facing) > 0.f ? glm::normalize(facing) : kVectorUp;
    n /= len;
    // `facing` only chooses between the two sides of the plane, so it needs to be neither exact
    // nor of unit length.
    return glm::dot(n, facing) < 0.f ? -n : n;
}

/// A triangle over existing vertices with its front towards `facing`; none if it has no area.
void AddFacing(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, const Vector3& facing) {
    const Vector3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    // The cross product's length is twice the triangle's area, so this drops slivers that would be
    // useless to draw or collide with.
    if (glm::dot(n, n) < 1e-14f) return;
    // Swapping two indices reverses the winding, and with it the side that is the front.
    if (glm::dot(n, facing) < 0.f) std::swap(b, c);
    m.AddTriangle(a, b, c);
}

} // namespace

void CityMeshKit::Quad(Mesh& m, const std::array<Vector3, 4>& ring, const Vector3& facing, const Color& color) {
    // The normal comes from the first three corners alone, so the four should lie in one plane for
    // the shading to be right.
    const Vector3 n = FaceNormal(ring[0], ring[1], ring[2], facing);
    // Must be read before the vertices are added, as it is the index of the first new one.
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    for (const Vector3& p : ring) m.AddVertex(p, n, color);
    AddFacing(m, base, base + 1, base + 2, n);
    // The ring is split along the diagonal from corner 0 to corner 2, so the corners must follow
    // the outline; a crossed order would give overlapping triangles.
    AddFacing(m, base, base + 2, base + 3, n);
}

void CityMeshKit::Triangle(Mesh& m, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& facing,
                           const Color& color) {
    const Vector3 n = FaceNormal(a, b, c, facing);
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    m.AddVertex(a, n, color);
    m.AddVertex(b, n, color);
    m.AddVertex(c, n, color);
    AddFacing(m, base, base + 1, base + 2, n);
}

void CityMeshKit::Flat(Mesh& m, const Vector2& min, const Vector2& max, float y, const Color& color) {
    Quad(m, {At(min, y), At(Vector2(max.x, min.y), y), At(max, y), At(Vector2(min.x, max.y), y)}, kVectorUp, color);
}

void CityMeshKit::Band(Mesh& m, const Vector2& a, const Vector2& b, float width, float y, const Color& color) {
    const Vector2 d = b - a;
    const float len = glm::length(d);
    // Points this close give no usable direction, and the division below could be by zero.
    if (len < 1e-4f) return;
    // Half the width at right angles to the band. From (0, 0) to (0, 10) with width 4 this is (2,
    // 0), so the band spans x -2..2. It ends square at a and b without reaching past them.
    const Vector2 side = Vector2(d.y, -d.x) / len * (0.5f * width);
    Quad(m, {At(a - side, y), At(a + side, y), At(b + side, y), At(b - side, y)}, kVectorUp, color);
}

void CityMeshKit::Wall(Mesh& m, const Vector2& a, const Vector2& b, float y0, float y1, const Vector2& facing,
                       const Color& color) {
    Quad(m, {At(a, y0), At(b, y0), At(b, y1), At(a, y1)}, At(facing, 0.f), color);
}

void CityMeshKit::Box(Mesh& m, const Vector3& min, const Vector3& max, const Color& sides, const Color& top) {
    const Vector2 lo(min.x, min.z), hi(max.x, max.z);
    Flat(m, lo, hi, max.y, top);
    Wall(m, lo, Vector2(hi.x, lo.y), min.y, max.y, Vector2(0.f, -1.f), sides);
    Wall(m, Vector2(lo.x, hi.y), hi, min.y, max.y, Vector2(0.f, 1.f), sides);
    Wall(m, lo, Vector2(lo.x, hi.y), min.y, max.y, Vector2(-1.f, 0.f), sides);
    Wall(m, Vector2(hi.x, lo.y), hi, min.y, max.y, Vector2(1.f, 0.f), sides);
}

void CityMeshKit::TurnedBox(Mesh& m, const Vector3& base, const Vector3& size, float heading, const Color& sides,
                            const Color& top) {
    const auto [f, r] = Axes(heading);
    const Vector2 c(base.x, base.z);
    // size.z runs along the heading and size.x across it. A size of (2, 1, 6) at heading 90 covers
    // 6 m in x and 2 m in z.
    const Vector2 hf = f * (0.5f * size.z), hr = r * (0.5f * size.x);
    const Vector2 bl = c - hf - hr, br = c - hf + hr, fr = c + hf + hr, fl = c + hf - hr;
    const float y0 = base.y, y1 = base.y + size.y;
    Quad(m, {At(bl, y1), At(br, y1), At(fr, y1), At(fl, y1)}, kVectorUp, top);
    Wall(m, bl, br, y0, y1, -f, sides);
    Wall(m, fl, fr, y0, y1, f, sides);
    Wall(m, bl, fl, y0, y1, -r, sides);
    Wall(m, br, fr, y0, y1, r, sides);
}

void CityMeshKit::Pyramid(Mesh& m, const Vector3& base, float half, float height, const Color& color) {
    const Vector3 apex = base + Vector3(0.f, height, 0.f);
    const Vector3 c[4] = {base + Vector3(-half, 0.f, -half), base + Vector3(half, 0.f, -half),
                          base + Vector3(half, 0.f, half), base + Vector3(-half, 0.f, half)};
    for (int i = 0; i < 4; ++i) {
        const Vector3& a = c[i];
        const Vector3& b = c[(i + 1) % 4];
        // Points from the base's centre to the middle of this edge; adding an upward part makes it
        // lean like the sloping face. With half 2 the first edge gives (0, 2, -2).
        const Vector3 out = (a + b) * 0.5f - base;
        Triangle(m, a, b, apex, out + Vector3(0.f, half, 0.f), color);
    }
}

void CityMeshKit::GableRoof(Mesh& m, const Vector2& min, const Vector2& max, float y, float rise, const Color& roof,
                            const Color& gable) {
    const float top = y + rise;
    // A square footprint takes this branch, so its ridge runs along x. For 10 m by 6 m from the
    // origin, with eaves at 4 and rise 2, the ridge lies at z 3 and height 6. The two quads are
    // the slopes and the two triangles close the ends under the ridge.
    if (max.x - min.x >= max.y - min.y) {
        const float cz = 0.5f * (min.y + max.y);
        Quad(m, {Vector3(min.x, y, min.y), Vector3(max.x, y, min.y), Vector3(max.x, top, cz), Vector3(min.x, top, cz)},
             Vector3(0.f, 1.f, -1.f), roof);
        Quad(m, {Vector3(min.x, y, max.y), Vector3(max.x, y, max.y), Vector3(max.x, top, cz), Vector3(min.x, top, cz)},
             Vector3(0.f, 1.f, 1.f), roof);
        Triangle(m, Vector3(min.x, y, min.y), Vector3(min.x, y, max.y), Vector3(min.x, top, cz), -kVectorRight, gable);
        Triangle(m, Vector3(max.x, y, min.y), Vector3(max.x, y, max.y), Vector3(max.x, top, cz), kVectorRight, gable);
    } else {
        const float cx = 0.5f * (min.x + max.x);
        Quad(m, {Vector3(min.x, y, min.y), Vector3(min.x, y, max.y), Vector3(cx, top, max.y), Vector3(cx, top, min.y)},
             Vector3(-1.f, 1.f, 0.f), roof);
        Quad(m, {Vector3(max.x, y, min.y), Vector3(max.x, y, max.y), Vector3(cx, top, max.y), Vector3(cx, top, min.y)},
             Vector3(1.f, 1.f, 0.f), roof);
        Triangle(m, Vector3(min.x, y, min.y), Vector3(max.x, y, min.y), Vector3(cx, top, min.y), -kVectorForward, gable);
        Triangle(m, Vector3(min.x, y, max.y), Vector3(max.x, y, max.y), Vector3(cx, top, max.y), kVectorForward, gable);
    }
}

void CityMeshKit::Ramp(Mesh& m, const Vector2& center, float heading, float width, float length, float height,
                       float deck, float baseY, const Color& top, const Color& sides) {
    const auto [f, r] = Axes(heading);
    const Vector2 back = center - f * (0.5f * length), hr = r * (0.5f * width);
    // Keeps the crest at least a centimetre from the foot when the deck takes up the whole length.
    // Normally it is plain subtraction: length 10 and deck 4 put the foot at -5, the crest at 1
    // and the lip at 5 from the centre.
    const float slope = std::max(0.01f, length - deck);
    const float y0 = baseY, y1 = baseY + height;
    // Along the ramp: the foot, the crest where the deck starts, the lip at the far end.
    const Vector2 foot = back, crest = back + f * slope, lip = back + f * length;
    const Vector3 footL = At(foot - hr, y0), footR = At(foot + hr, y0);
    const Vector3 crestL = At(crest - hr, y1), crestR = At(crest + hr, y1);
    const Vector3 lipL = At(lip - hr, y1), lipR = At(lip + hr, y1);
    Quad(m, {footL, footR, crestR, crestL}, kVectorUp, top);
    // With no deck the crest and lip coincide, so this quad would only add vertices without a
    // visible face.
    if (deck > 0.f) Quad(m, {crestL, crestR, lipR, lipL}, kVectorUp, top);
    // The upright face under the lip, which closes the high end.
    Quad(m, {At(lip - hr, y0), At(lip + hr, y0), lipR, lipL}, At(f, 0.f), sides);
    // Left side first, then right. Each is a triangle under the slope plus, if there is a deck, a
    // rectangle under it.
    for (float s : {-1.f, 1.f}) {
        const Vector2 o = hr * s;
        const Vector3 out = At(r * s, 0.f);
        Triangle(m, At(foot + o, y0), At(crest + o, y0), At(crest + o, y1), out, sides);
        if (deck > 0.f) Quad(m, {At(crest + o, y0), At(lip + o, y0), At(lip + o, y1), At(crest + o, y1)}, out, sides);
    }
}

} // namespace tv
