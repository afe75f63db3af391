/*
 * Generates box, round, extruded, ribbon and terrain meshes from a few measurements. A builder
 * first replaces unusable arguments, then adds vertices with their normals and joins them through
 * AddQuad or AddFacing, which pick the winding from the normals, so the builders need not track
 * which way a face turns. Cylinder, Sphere and Capsule describe their profile as rings for
 * Revolve, Plane is a TerrainGrid of height zero, and Extrusion gets its caps from Triangulate.
 * Each call fills its own local Mesh and returns it, so calls share no state here.
 */
#include "platform/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"

namespace tv {

namespace {

constexpr float kPi = 3.14159265358979f;

// The finite test is needed for infinity, which would pass the comparison with zero; NaN fails
// both. The caller gets the shape's fixed fallback, whatever the bad value was.
float PositiveOr(float value, float fallback, const char* shape, const char* what) {
    if (std::isfinite(value) && value > 0.f) return value;
    Log::error(std::string("MeshBuilder::") + shape + ": " + what + " " + std::to_string(value) +
               " must be a positive number; using " + std::to_string(fallback));
    return fallback;
}

int AtLeast(int value, int minimum, const char* shape, const char* what) {
    if (value >= minimum) return value;
    Log::error(std::string("MeshBuilder::") + shape + ": " + what + " " + std::to_string(value) +
               " must be at least " + std::to_string(minimum) + "; using " + std::to_string(minimum));
    return minimum;
}

/// Adds the triangle with its front towards `facing`; drops it when it has no area.
void AddFacing(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, const Vector3& facing) {
    // The cross product points out of the front for the order a, b, c, and its length is twice the
    // triangle's area. The test below uses the squared length, so 1e-14 means a length of 1e-7.
    const Vector3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    if (glm::dot(n, n) < 1e-14f) return;
    // Swapping two corners reverses the winding and so turns the front around.
    if (glm::dot(n, facing) < 0.f) std::swap(b, c);
    m.AddTriangle(a, b, c);
}

/// Adds a quad over four vertices in ring order, front towards the average vertex normal.
void AddQuad(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    // The sum serves as well as the average, since AddFacing looks only at the sign of the dot
    // product. The normals must be in place before this call.
    const Vector3 facing = m.normals[a] + m.normals[b] + m.normals[c] + m.normals[d];
    // The two triangles share the diagonal a-c and are checked one by one, so a quad with two
    // coinciding corners still yields its one real triangle.
    AddFacing(m, a, b, c, facing);
    AddFacing(m, a, c, d, facing);
}

// One circle of a revolved profile. The normal is given apart from the position, so a straight
// wall and a curved cap can use the same sweep; ny and nr need not have unit length but must not
// both be zero.
struct Ring {
    float y;       // height of the ring
    float radius;  // distance from the axis
    float ny;      // normal: vertical part
    float nr;      // normal: outward part
    float v;       // texture v
};

/// Sweeps rings around +Y and joins consecutive ones; the seam is duplicated for the uvs.
void Revolve(Mesh& m, const std::vector<Ring>& rings, int segments, const Color& color) {
    // Index of the first vertex of each ring, used below to join ring i to ring i + 1.
    std::vector<std::uint32_t> first;
    for (const Ring& r : rings) {
        first.push_back(static_cast<std::uint32_t>(m.positions.size()));
        // One vertex more than there are segments: the last sits where the first does but has u =
        // 1 instead of 0. Without it the closing quad would run the whole texture backwards. With
        // 24 segments a ring has 25 vertices.
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(segments);
            const float a = u * 2.f * kPi;
            // The angle starts at +Z and turns towards +X. Cap uses the same formula, so its rim
            // meets the wall.
            const Vector3 radial(std::sin(a), 0.f, std::cos(a));
            m.AddVertex(radial * r.radius + Vector3(0.f, r.y, 0.f), glm::normalize(radial * r.nr + Vector3(0, r.ny, 0)),
                        color, Vector2(u, r.v));
        }
    }
    // Where a ring shrinks to a point, one triangle of each quad has no area and is dropped by
    // AddFacing, leaving a fan around the pole.
    for (std::size_t i = 0; i + 1 < rings.size(); ++i)
        for (int s = 0; s < segments; ++s) {
            const std::uint32_t a = first[i] + static_cast<std::uint32_t>(s);
            const std::uint32_t b = first[i + 1] + static_cast<std::uint32_t>(s);
            AddQuad(m, a, a + 1, b + 1, b);
        }
}

/// A flat disc at height y facing ny (+1 up, -1 down).
void Cap(Mesh& m, float radius, float y, float ny, int segments, const Color& color) {
    // The disc has vertices of its own, because the rim needs this flat normal while the wall
    // needs outward ones.
    const Vector3 n(0.f, ny, 0.f);
    const std::uint32_t centre = m.AddVertex(Vector3(0.f, y, 0.f), n, color, Vector2(0.5f));
    for (int s = 0; s <= segments; ++s) {
        const float a = static_cast<float>(s) / static_cast<float>(segments) * 2.f * kPi;
        // Maps the disc to a circle of radius 0.5 around the middle of the texture.
        m.AddVertex(Vector3(std::sin(a) * radius, y, std::cos(a) * radius), n, color,
                    Vector2(0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)));
    }
    // Rim vertices start at centre + 1. The last step ends on the repeated rim vertex, so the
    // index needs no wrap-around.
    for (int s = 0; s < segments; ++s)
        AddFacing(m, centre, centre + 1 + static_cast<std::uint32_t>(s), centre + 2 + static_cast<std::uint32_t>(s), n);
}

// Shoelace sum: positive for a counter-clockwise outline, negative for a clockwise one. The square
// (0,0), (1,0), (1,1), (0,1) adds 0 + 1 + 1 + 0 and gives 1.
float SignedArea(const std::vector<Vector2>& p) {
    float a = 0.f;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vector2& u = p[i];
        const Vector2& w = p[(i + 1) % p.size()];
        a += u.x * w.y - w.x * u.y;
    }
    return 0.5f * a;
}

// Twice the signed area of the triangle o, a, b; positive when b lies to the left of the line from
// o to a.
float Cross2(const Vector2& o, const Vector2& a, const Vector2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Expects a, b, c counter-clockwise. Points on an edge count as inside.
bool InTriangle(const Vector2& p, const Vector2& a, const Vector2& b, const Vector2& c) {
    return Cross2(a, b, p) >= 0.f && Cross2(b, c, p) >= 0.f && Cross2(c, a, p) >= 0.f;
}

} // namespace

Mesh MeshBuilder::Box(const Vector3& size, const Color& color) {
    const Vector3 h = Vector3(PositiveOr(size.x, 1.f, "Box", "size.x"), PositiveOr(size.y, 1.f, "Box", "size.y"),
                              PositiveOr(size.z, 1.f, "Box", "size.z")) * 0.5f;
    Mesh m("Box");
    const Vector3 axes[3] = {kVectorRight, kVectorUp, kVectorForward};
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {1.f, -1.f}) {
            const Vector3 n = axes[axis] * sign;
            // The next two axes in cyclic order span the face.
            const Vector3 u = axes[(axis + 1) % 3];
            const Vector3 v = axes[(axis + 2) % 3];
            const std::uint32_t base = static_cast<std::uint32_t>(m.positions.size());
            const Vector2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (const Vector2& c : corners) {
                // Corners are first placed on a cube from -1 to 1, then scaled by the half size.
                // Corner (0, 0) becomes n - u - v and corner (1, 1) becomes n + u + v.
                const Vector3 p = n + u * (c.x * 2.f - 1.f) + v * (c.y * 2.f - 1.f);
                m.AddVertex(p * h, n, color, c);
            }
            // Flipping the sign of n mirrors the order of the corners; AddQuad corrects that from
            // the normals.
            AddQuad(m, base, base + 1, base + 2, base + 3);
        }
    return m;
}

Mesh MeshBuilder::GridBox(const Vector3& size, float cellSize, const Color& color) {
    const Vector3 h = Vector3(PositiveOr(size.x, 1.f, "GridBox", "size.x"), PositiveOr(size.y, 1.f, "GridBox", "size.y"),
                              PositiveOr(size.z, 1.f, "GridBox", "size.z")) * 0.5f;
    const float cell = PositiveOr(cellSize, 0.15f, "GridBox", "cellSize");
    Mesh m("GridBox");
    const Vector3 axes[3] = {kVectorRight, kVectorUp, kVectorForward};
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {1.f, -1.f}) {
            const Vector3 n = axes[axis] * sign;
            // The indices are kept as well as the vectors, because h[ua] and h[va] look up the
            // half size along the same axes.
            const int ua = (axis + 1) % 3, va = (axis + 2) % 3;
            const Vector3 u = axes[ua], v = axes[va];
            // Cells per side: enough that none is longer than the cell size (at most 256).
            const int cu = std::clamp(static_cast<int>(std::ceil(h[ua] * 2.f / cell - 1e-4f)), 1, 256);
            // The 1e-4 taken off keeps rounding from adding a cell when the side is a whole
            // multiple of the cell size: a ratio of 4.00001 stays at 4, while 6.67 still becomes
            // 7. Faces that meet at an edge get the same count along it, so their separate border
            // vertices coincide.
            const int cv = std::clamp(static_cast<int>(std::ceil(h[va] * 2.f / cell - 1e-4f)), 1, 256);
            const std::uint32_t base = static_cast<std::uint32_t>(m.positions.size());
            for (int j = 0; j <= cv; ++j)
                for (int i = 0; i <= cu; ++i) {
                    const float a = static_cast<float>(i) / static_cast<float>(cu);
                    const float b = static_cast<float>(j) / static_cast<float>(cv);
                    const Vector3 p = n + u * (a * 2.f - 1.f) + v * (b * 2.f - 1.f);
                    m.AddVertex(p * h, n, color, Vector2(a, b));
                }
            // A row holds cu + 1 vertices. With 7 cells across, at(0, 1) is base + 8.
            const auto at = [&](int i, int j) { return base + static_cast<std::uint32_t>(j * (cu + 1) + i); };
            for (int j = 0; j < cv; ++j)
                for (int i = 0; i < cu; ++i) AddQuad(m, at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
        }
    return m;
}

Mesh MeshBuilder::Cylinder(float radius, float height, int segments, const Color& color) {
    radius = PositiveOr(radius, 0.5f, "Cylinder", "radius");
    height = PositiveOr(height, 1.f, "Cylinder", "height");
    segments = AtLeast(segments, 3, "Cylinder", "segments");
    Mesh m("Cylinder");
    // Two rings with purely outward normals make the wall; the ends stay open until the caps are
    // added.
    Revolve(m, {{-height * 0.5f, radius, 0.f, 1.f, 0.f}, {height * 0.5f, radius, 0.f, 1.f, 1.f}}, segments, color);
    Cap(m, radius, height * 0.5f, 1.f, segments, color);
    Cap(m, radius, -height * 0.5f, -1.f, segments, color);
    return m;
}

Mesh MeshBuilder::Sphere(float radius, int segments, int rings, const Color& color) {
    radius = PositiveOr(radius, 0.5f, "Sphere", "radius");
    segments = AtLeast(segments, 3, "Sphere", "segments");
    // With a single step there would be just the two poles and no surface between them.
    rings = AtLeast(rings, 2, "Sphere", "rings");
    std::vector<Ring> list;
    for (int r = 0; r <= rings; ++r) {
        const float t = static_cast<float>(r) / static_cast<float>(rings);
        const float theta = t * kPi;  // 0 at the bottom pole
        // A point on the unit profile circle, which is both the normal and, times the radius, the
        // position. With 2 rings, r = 1 gives theta = pi / 2, so ny = 0 and nr = 1: the equator.
        const float ny = -std::cos(theta), nr = std::sin(theta);
        list.push_back({ny * radius, nr * radius, ny, nr, t});
    }
    Mesh m("Sphere");
    Revolve(m, list, segments, color);
    return m;
}

Mesh MeshBuilder::Capsule(float radius, float height, int segments, int rings, const Color& color) {
    radius = PositiveOr(radius, 0.5f, "Capsule", "radius");
    height = PositiveOr(height, 2.f, "Capsule", "height");
    // Checked after both values have been repaired, since a fallback can also be too short: radius
    // 3 with an invalid height first gets height 2 and is then raised to 6.
    if (height < 2.f * radius) {
        Log::error("MeshBuilder::Capsule: height " + std::to_string(height) + " is shorter than both caps (2 x radius " +
                   std::to_string(radius) + "); using " + std::to_string(2.f * radius));
        height = 2.f * radius;
    }
    segments = AtLeast(segments, 3, "Capsule", "segments");
    rings = AtLeast(rings, 1, "Capsule", "rings");
    // Zero when the capsule is just a sphere. Height 2 with radius 0.5 gives 0.5.
    const float half = height * 0.5f - radius;  // half length of the straight part
    std::vector<Ring> list;
    for (int cap = 0; cap < 2; ++cap)
        for (int r = 0; r <= rings; ++r) {
            // Bottom cap from its pole to the equator, then the top cap from equator to pole.
            const float t = static_cast<float>(r) / static_cast<float>(rings) * 0.5f + 0.5f * static_cast<float>(cap);
            const float theta = t * kPi;
            const float ny = -std::cos(theta), nr = std::sin(theta);
            // Moves each half sphere to its end of the straight part.
            const float offset = cap == 0 ? -half : half;
            if (cap == 1 && r == 0 && half <= 0.f) continue;  // no straight part: equators coincide
            // Here v follows the height, not the angle, so the texture is not squeezed on the
            // straight part. At height 2 and radius 0.5 the lower equator is at y = -0.5 and gets
            // v = 0.25.
            list.push_back({ny * radius + offset, nr * radius, ny, nr, (ny * radius + offset) / height + 0.5f});
        }
    Mesh m("Capsule");
    // The straight wall needs no code of its own: Revolve makes it by joining the last ring of the
    // bottom cap to the first of the top cap.
    Revolve(m, list, segments, color);
    return m;
}

Mesh MeshBuilder::Plane(float width, float depth, int cellsX, int cellsZ, const Color& color) {
    // Checked here although TerrainGrid checks again, so that a message names Plane and its own
    // parameters.
    width = PositiveOr(width, 1.f, "Plane", "width");
    depth = PositiveOr(depth, 1.f, "Plane", "depth");
    cellsX = AtLeast(cellsX, 1, "Plane", "cellsX");
    cellsZ = AtLeast(cellsZ, 1, "Plane", "cellsZ");
    Mesh m = TerrainGrid(width, depth, cellsX, cellsZ, [](float, float) { return 0.f; },
                         [&](const Vector3&) { return color; });
    m.name = "Plane";
    return m;
}

Mesh MeshBuilder::Extrusion(const std::vector<Vector2>& outline, float depth, const Color& color) {
    depth = PositiveOr(depth, 1.f, "Extrusion", "depth");
    Mesh m("Extrusion");
    if (outline.size() < 3) {
        Log::error("MeshBuilder::Extrusion: the outline has " + std::to_string(outline.size()) +
                   " points; it needs at least 3");
        return m;
    }
    // The side normals below rely on a counter-clockwise outline. From here on the copy is used
    // throughout, because the indices in tris refer to its order and not to the caller's.
    std::vector<Vector2> ccw = outline;
    if (SignedArea(ccw) < 0.f) std::reverse(ccw.begin(), ccw.end());
    const std::vector<std::uint32_t> tris = Triangulate(ccw);
    if (tris.empty()) {
        Log::error("MeshBuilder::Extrusion: the outline of " + std::to_string(outline.size()) +
                   " points is not a simple polygon (it crosses itself or has no area)");
        return m;
    }
    const float hz = depth * 0.5f;
    // Sides: each edge gets its own four vertices so the edges stay hard.
    float perimeter = 0.f;
    for (std::size_t i = 0; i < ccw.size(); ++i) {
        const Vector2 a = ccw[i], b = ccw[(i + 1) % ccw.size()];
        const Vector2 d = b - a;
        const float len = glm::length(d);
        // Such an edge has no usable direction, and dividing by its length would spoil the normal.
        if (len < 1e-6f) continue;
        // The edge from (0,0) to (1,0) of a square above it gives (0, -1), pointing away from the
        // square.
        const Vector3 n(d.y / len, -d.x / len, 0.f);  // outward for a counter-clockwise outline
        const auto base = static_cast<std::uint32_t>(m.positions.size());
        m.AddVertex(Vector3(a, -hz), n, color, Vector2(perimeter, 0.f));
        m.AddVertex(Vector3(b, -hz), n, color, Vector2(perimeter + len, 0.f));
        m.AddVertex(Vector3(b, hz), n, color, Vector2(perimeter + len, depth));
        m.AddVertex(Vector3(a, hz), n, color, Vector2(perimeter, depth));
        AddQuad(m, base, base + 1, base + 2, base + 3);
        // Carries u on from one side to the next, so the texture runs around the outline in
        // metres.
        perimeter += len;
    }
    // Both caps use the same triangles; AddFacing reverses them for the side that faces -Z. The
    // uvs are the outline coordinates themselves.
    for (float side : {1.f, -1.f}) {
        const Vector3 n(0.f, 0.f, side);
        const auto base = static_cast<std::uint32_t>(m.positions.size());
        for (const Vector2& p : ccw) m.AddVertex(Vector3(p, side * hz), n, color, p);
        for (std::size_t i = 0; i + 2 < tris.size(); i += 3)
            AddFacing(m, base + tris[i], base + tris[i + 1], base + tris[i + 2], n);
    }
    return m;
}

Mesh MeshBuilder::Strip(const std::vector<Vector3>& polyline, float width, const Color& color, const Vector3& up) {
    width = PositiveOr(width, 1.f, "Strip", "width");
    Mesh m("Strip");
    std::vector<Vector3> pts;
    // Each point is compared with the last one kept. Repeated points would give a segment of zero
    // length, which cannot be normalized.
    for (const Vector3& p : polyline)
        if (pts.empty() || glm::distance(pts.back(), p) > 1e-5f) pts.push_back(p);
    if (pts.size() < 2) {
        Log::error("MeshBuilder::Strip: the polyline has " + std::to_string(pts.size()) +
                   " distinct points; it needs at least 2");
        return m;
    }
    const Vector3 upDir = glm::length(up) > 1e-6f ? glm::normalize(up) : kVectorUp;
    float along = 0.f;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        // The ends have just one segment, so the first point uses it for both directions and the
        // last point reuses the incoming one.
        const Vector3 in = i > 0 ? glm::normalize(pts[i] - pts[i - 1]) : glm::normalize(pts[1] - pts[0]);
        const Vector3 out = i + 1 < pts.size() ? glm::normalize(pts[i + 1] - pts[i]) : in;
        // The sum of two unit vectors points halfway between them, which is the direction of the
        // mitre joint.
        Vector3 tangent = in + out;
        if (glm::length(tangent) < 1e-5f) tangent = out;  // a full turn back: no sensible mitre
        tangent = glm::normalize(tangent);
        Vector3 right = glm::cross(upDir, tangent);
        // Taken where the path runs along the up direction and the cross product vanishes.
        if (glm::length(right) < 1e-5f) right = glm::cross(kVectorForward, tangent);
        right = glm::normalize(right);
        // Mitre: widen the joint so both segments keep their width, but not beyond 4x.
        const Vector3 segCross = glm::cross(upDir, out);
        // Cosine of the angle between the joint and the outgoing segment's own cross direction. A
        // flat right-angle turn gives 0.707, so a width of 1 gets a half width of 0.5 / 0.707 =
        // 0.707. The floor of 0.25 is what sets the 4x limit.
        const float cosHalf =
            glm::length(segCross) > 1e-5f ? std::max(0.25f, std::abs(glm::dot(right, glm::normalize(segCross)))) : 1.f;
        const float half = width * 0.5f / cosHalf;
        if (i > 0) along += glm::distance(pts[i], pts[i - 1]);
        // This is the part of up that is perpendicular to the path, so the normal tilts with a
        // sloping ribbon.
        const Vector3 n = glm::normalize(glm::cross(tangent, right));
        const float v = along / width;
        m.AddVertex(pts[i] - right * half, n, color, Vector2(0.f, v));
        m.AddVertex(pts[i] + right * half, n, color, Vector2(1.f, v));
    }
    for (std::uint32_t i = 0; i + 1 < static_cast<std::uint32_t>(pts.size()); ++i) {
        // Each point added its left vertex and then its right one. For i = 1 the quad uses 2, 3
        // and 4, 5.
        const std::uint32_t l0 = 2 * i, r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
        AddQuad(m, l0, l1, r1, r0);
    }
    return m;
}

Mesh MeshBuilder::TerrainGrid(float sizeX, float sizeZ, int cellsX, int cellsZ, const HeightFunction& height,
                              const ColorFunction& color) {
    sizeX = PositiveOr(sizeX, 1.f, "TerrainGrid", "sizeX");
    sizeZ = PositiveOr(sizeZ, 1.f, "TerrainGrid", "sizeZ");
    cellsX = AtLeast(cellsX, 1, "TerrainGrid", "cellsX");
    cellsZ = AtLeast(cellsZ, 1, "TerrainGrid", "cellsZ");
    Mesh m("TerrainGrid");
    // No height function means flat ground, and a height that is not finite counts as 0, so it
    // cannot spread into positions and normals.
    const auto h = [&](float x, float z) {
        if (!height) return 0.f;
        const float y = height(x, z);
        return std::isfinite(y) ? y : 0.f;
    };
    const float dx = sizeX / static_cast<float>(cellsX), dz = sizeZ / static_cast<float>(cellsZ);
    // Half the shorter cell side. At the border the slope samples reach this far outside the grid,
    // so the height function must accept such points; the result is a matching normal at the edge.
    const float eps = 0.5f * std::min(dx, dz);
    for (int j = 0; j <= cellsZ; ++j)
        for (int i = 0; i <= cellsX; ++i) {
            const float x = -sizeX * 0.5f + static_cast<float>(i) * dx;
            const float z = -sizeZ * 0.5f + static_cast<float>(j) * dz;
            const Vector3 p(x, h(x, z), z);
            // Central differences: the normal of the surface y = h(x, z) is (-dh/dx, 1, -dh/dz).
            const float sx = (h(x + eps, z) - h(x - eps, z)) / (2.f * eps);
            const float sz = (h(x, z + eps) - h(x, z - eps)) / (2.f * eps);
            // A slope of 0.5 along X gives (-0.5, 1, 0) before normalizing.
            const Vector3 n = glm::normalize(Vector3(-sx, 1.f, -sz));
            m.AddVertex(p, n, color ? color(p) : Color{},
                        Vector2(static_cast<float>(i) / static_cast<float>(cellsX),
                                static_cast<float>(j) / static_cast<float>(cellsZ)));
        }
    const auto row = static_cast<std::uint32_t>(cellsX + 1);
    for (int j = 0; j < cellsZ; ++j)
        for (int i = 0; i < cellsX; ++i) {
            // With 4 cells along X a row has 5 vertices, so cell i = 1, j = 2 has corners 11, 12,
            // 17 and 16.
            const std::uint32_t a = static_cast<std::uint32_t>(j) * row + static_cast<std::uint32_t>(i);
            AddQuad(m, a, a + 1, a + 1 + row, a + row);
        }
    return m;
}

// Cuts off one convex corner at a time until a triangle remains, so n points give n - 2 triangles:
// an L shape with 6 points gives 4, or 12 indices.
std::vector<std::uint32_t> MeshBuilder::Triangulate(const std::vector<Vector2>& outline) {
    std::vector<std::uint32_t> out;
    if (outline.size() < 3 || std::abs(SignedArea(outline)) < 1e-10f) return out;
    std::vector<std::uint32_t> left(outline.size());
    for (std::uint32_t i = 0; i < left.size(); ++i) left[i] = i;
    // The index list is reversed, not the points, so the result still refers to the caller's
    // outline.
    if (SignedArea(outline) < 0.f) std::reverse(left.begin(), left.end());
    std::size_t guard = 0;
    while (left.size() > 3) {
        bool clipped = false;
        for (std::size_t i = 0; i < left.size(); ++i) {
            const std::uint32_t ia = left[(i + left.size() - 1) % left.size()], ib = left[i],
                                ic = left[(i + 1) % left.size()];
            const Vector2 a = outline[ia], b = outline[ib], c = outline[ic];
            if (Cross2(a, b, c) <= 1e-12f) continue;  // reflex or flat corner
            bool empty = true;
            for (std::uint32_t k : left) {
                if (k == ia || k == ib || k == ic) continue;
                // A remaining vertex inside the corner, or on its border, means the cut could
                // cross the outline, so another corner is tried.
                if (InTriangle(outline[k], a, b, c)) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            out.insert(out.end(), {ia, ib, ic});
            // The corner's tip is gone and its neighbours now adjoin. The list has changed, so the
            // search starts again from the front.
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        // Without an ear the triangles found so far are discarded too; callers see either a full
        // result or an empty one.
        if (!clipped || ++guard > outline.size() * outline.size()) return {};
    }
    out.insert(out.end(), {left[0], left[1], left[2]});
    return out;
}

} // namespace tv
