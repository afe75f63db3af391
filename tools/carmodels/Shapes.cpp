/*
 * Builds the triangle meshes that car models are put together from. Swept and turned shapes lay
 * their points out in rows and columns and leave triangles and normals to Grid; the simpler shapes
 * start from a MeshBuilder primitive, which Plain strips and Moved puts in place. Add joins the
 * results without merging vertices, so parts that touch keep their own normals. The order of a
 * triangle's indices decides its front, so a step that mirrors or caps a mesh has to keep that
 * order right.
 */
#include "Shapes.h"

#include <algorithm>
#include <cmath>

#include <glm/gtx/quaternion.hpp>

#include "platform/core/Rotation.h"
#include "platform/render/MeshBuilder.h"

namespace tv::carmodels {

namespace {

/// Keeps positions, normals and indices only (the writer needs no more).
Mesh Plain(const Mesh& m) {
    Mesh out;
    out.positions = m.positions;
    out.normals = m.normals;
    out.indices = m.indices;
    return out;
}

} // namespace

void Add(Mesh& into, const Mesh& part) {
    // Taken before the positions grow: with 8 vertices already in `into`, index 2 of the part
    // becomes 10.
    const auto base = static_cast<std::uint32_t>(into.positions.size());
    into.positions.insert(into.positions.end(), part.positions.begin(), part.positions.end());
    into.normals.insert(into.normals.end(), part.normals.begin(), part.normals.end());
    for (std::uint32_t i : part.indices) into.indices.push_back(base + i);
}

// Turns about the mesh's own origin first and then shifts, so `position` is where that origin ends
// up. Normals only turn, and a unit quaternion leaves their length alone.
Mesh Moved(Mesh mesh, const Vector3& position, const Quaternion& rotation) {
    for (auto& p : mesh.positions) p = position + rotation * p;
    for (auto& n : mesh.normals) n = rotation * n;
    return mesh;
}

Mesh MirroredX(Mesh mesh) {
    for (auto& p : mesh.positions) p.x = -p.x;
    for (auto& n : mesh.normals) n.x = -n.x;
    // A mirror image reverses the winding, so two corners of each triangle change places;
    // otherwise the fronts would point against the mirrored normals.
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
    return mesh;
}

void Grid(Mesh& out, const std::vector<std::vector<Vector3>>& rows, bool wrapRows, bool wrapColumns,
          const std::vector<int>& hard) {
    // Fewer than two rows or columns add nothing. The first row's length is used for all rows, so
    // they must be equally long.
    if (rows.size() < 2 || rows[0].size() < 2) return;
    const int cols = static_cast<int>(rows[0].size());
    const int nrows = static_cast<int>(rows.size());
    // Strips of columns between hard columns; each gets its own vertices, so the normals
    // break at the hard columns and stay smooth inside a strip.
    std::vector<int> cuts;
    for (int h : hard)
        if (h >= 0 && h < cols) cuts.push_back(h);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    std::vector<std::pair<int, int>> strips;  // first column, column count (may wrap)
    if (cuts.empty()) {
        strips.push_back({0, wrapColumns ? cols + 1 : cols});
    } else if (wrapColumns) {
        for (std::size_t k = 0; k < cuts.size(); ++k) {
            const int a = cuts[k], b = cuts[(k + 1) % cuts.size()];
            // The last strip runs across the wrap: 10 columns cut at 2 and 7 give {2, 6} and {7,
            // 6}, the second covering 7, 8, 9, 0, 1, 2. A single cut would come out as span 0, so
            // it is given the whole way round.
            const int span = cuts.size() == 1 ? cols : (b - a + cols) % cols;
            strips.push_back({a, span + 1});
        }
    } else {
        int start = 0;
        for (int c : cuts) {
            // Neighbouring strips both hold the cut column: 5 columns cut at 2 give {0, 3} and {2,
            // 3}. A cut on the first or last column splits nothing.
            if (c > start) strips.push_back({start, c - start + 1});
            start = c;
        }
        if (cols - 1 > start) strips.push_back({start, cols - start});
    }
    for (const auto& [first, count] : strips) {
        Mesh strip;
        const bool cyclic = wrapColumns && cuts.empty();
        // Without cuts the closing column is not stored twice; `at` wraps back to column 0, which
        // keeps the normals smooth across the seam.
        const int stripCols = cyclic ? cols : count;
        for (int s = 0; s < nrows; ++s)
            for (int i = 0; i < stripCols; ++i) {
                strip.positions.push_back(rows[static_cast<std::size_t>(s)][static_cast<std::size_t>((first + i) % cols)]);
                strip.normals.push_back(kVectorUp);
            }
        auto at = [&](int s, int i) {
            return static_cast<std::uint32_t>((s % nrows) * stripCols + (cyclic ? i % cols : i));
        };
        const int quadRows = wrapRows ? nrows : nrows - 1;
        const int quadCols = cyclic ? cols : count - 1;
        for (int s = 0; s < quadRows; ++s)
            for (int i = 0; i < quadCols; ++i) {
                const std::uint32_t a = at(s, i), b = at(s, i + 1), c = at(s + 1, i), d = at(s + 1, i + 1);
                auto tri = [&](std::uint32_t x, std::uint32_t y, std::uint32_t z) {
                    const Vector3 n = glm::cross(strip.positions[y] - strip.positions[x], strip.positions[z] - strip.positions[x]);
                    // Coinciding points, as where a profile reaches radius 0, give a triangle
                    // without area or direction, so it is left out. The quad's other triangle is
                    // tested by itself.
                    if (glm::dot(n, n) > 1e-14f) strip.AddTriangle(x, y, z);
                };
                tri(a, b, c);
                tri(b, d, c);
            }
        strip.RecalculateNormals();
        Add(out, strip);
    }
}

std::vector<float> Stations(float z0, float z1, float step, const std::vector<Vector2>& fineRanges, float fine) {
    std::vector<float> out;
    float z = z0;
    // From 0 to 1 with step 0.4 and a range 0.5 to 0.6 at 0.05 this gives 0, 0.4, 0.5, 0.55, 0.6,
    // 1. Both steps must be positive or z never arrives; the 1e-4 margin avoids a sliver before
    // z1.
    while (z < z1 - 1e-4f) {
        out.push_back(z);
        bool inFine = false;
        for (const Vector2& r : fineRanges) inFine = inFine || (z >= r.x - 1e-4f && z < r.y - 1e-4f);
        float next = z + (inFine ? fine : step);
        // Land on the start of a fine range instead of stepping over it.
        for (const Vector2& r : fineRanges)
            if (z < r.x - 1e-4f && next > r.x) next = r.x;
        z = std::min(next, z1);
    }
    out.push_back(z1);
    return out;
}

Mesh Loft(const SectionFunction& section, const std::vector<float>& stations, float step, const std::vector<int>& hard,
          const std::vector<int>& coarse) {
    Mesh out;
    if (stations.size() < 2) return out;
    std::vector<std::vector<Vector2>> halves;
    for (float z : stations) halves.push_back(section(z));
    // Each section must have as many points as the first, because point j is joined to point j of
    // the next station.
    const std::size_t k = halves[0].size();
    // Pieces per span: enough for the longest the span gets anywhere along the body.
    std::vector<int> pieces(k > 0 ? k - 1 : 0, 1);
    for (const auto& h : halves)
        for (std::size_t j = 0; j + 1 < k; ++j) {
            const bool hidden = std::find(coarse.begin(), coarse.end(), static_cast<int>(j)) != coarse.end();
            const float longest = hidden ? step * 4.f : step;
            // With step 0.15 a 0.4 m span needs 3 pieces, or 1 if coarse. The small subtraction
            // keeps a span of exactly two steps from rounding up to 3.
            pieces[j] = std::max(pieces[j], static_cast<int>(std::ceil(glm::length(h[j + 1] - h[j]) / longest - 1e-3f)));
        }
    std::vector<int> denseIndex(k, 0);
    for (std::size_t j = 1; j < k; ++j) denseIndex[j] = denseIndex[j - 1] + pieces[j - 1];
    const int dense = denseIndex[k - 1] + 1;
    std::vector<std::vector<Vector3>> rows;
    for (std::size_t s = 0; s < stations.size(); ++s) {
        std::vector<Vector2> half;
        for (std::size_t j = 0; j + 1 < k; ++j)
            for (int t = 0; t < pieces[j]; ++t)
                half.push_back(glm::mix(halves[s][j], halves[s][j + 1], static_cast<float>(t) / static_cast<float>(pieces[j])));
        half.push_back(halves[s][k - 1]);
        std::vector<Vector3> ring;
        for (const Vector2& p : half) ring.emplace_back(p.x, p.y, stations[s]);
        // The left half is mirrored from the top down and skips both centre points, which the
        // right half already holds.
        for (int i = dense - 2; i >= 1; --i) ring.emplace_back(-half[static_cast<std::size_t>(i)].x, half[static_cast<std::size_t>(i)].y, stations[s]);
        rows.push_back(std::move(ring));
    }
    std::vector<int> hardColumns;
    const int ringSize = 2 * dense - 2;
    for (int j : hard) {
        if (j < 0 || j >= static_cast<int>(k)) continue;
        const int d = denseIndex[static_cast<std::size_t>(j)];
        hardColumns.push_back(d);
        // Column d has its mirror at ringSize - d: with dense = 5 the ring has 8 columns and
        // column 1 pairs with 7. The centre points have no partner.
        if (d != 0 && d != dense - 1) hardColumns.push_back(ringSize - d);
    }
    // The ring runs up the right side and down the left: fronts face out along
    // cross(ring direction, +Z).
    Grid(out, rows, false, true, hardColumns);
    // Caps: flat ends facing -Z and +Z.
    for (int end = 0; end < 2; ++end) {
        const auto& ring = end == 0 ? rows.front() : rows.back();
        // Points closer than 0.1 mm are merged before triangulating, also where the ring closes.
        // An end that shrinks to fewer than three points gets no cap.
        std::vector<Vector2> outline;
        for (const Vector3& p : ring)
            if (outline.empty() || glm::length(Vector2(p) - outline.back()) > 1e-4f) outline.emplace_back(p.x, p.y);
        while (outline.size() > 1 && glm::length(outline.front() - outline.back()) <= 1e-4f) outline.pop_back();
        if (outline.size() < 3) continue;
        const std::vector<std::uint32_t> tris = MeshBuilder::Triangulate(outline);
        const float z = ring[0].z;
        const Vector3 n(0.f, 0.f, end == 0 ? -1.f : 1.f);
        // Caps get their own vertices, so the flat normal does not blend into the sides.
        const auto base = static_cast<std::uint32_t>(out.positions.size());
        for (const Vector2& p : outline) {
            out.positions.emplace_back(p.x, p.y, z);
            out.normals.push_back(n);
        }
        for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
            // The ends face opposite ways, so one of them needs its winding reversed.
            if (end == 1) out.AddTriangle(base + tris[t], base + tris[t + 1], base + tris[t + 2]);
            else out.AddTriangle(base + tris[t], base + tris[t + 2], base + tris[t + 1]);
        }
    }
    return out;
}

Mesh Lathe(const std::vector<Vector2>& profile, int segments, const std::vector<int>& hard,
           const std::function<float(int, int, float)>& radius) {
    // Rows are angles and columns are profile points, so `hard` passes straight through to Grid. A
    // stretch of profile with falling z faces outwards: at angle 0, cross(-Z, +Y) is +X.
    std::vector<std::vector<Vector3>> rows;
    for (int s = 0; s < segments; ++s) {
        const float a = 2.f * 3.14159265358979f * static_cast<float>(s) / static_cast<float>(segments);
        std::vector<Vector3> row;
        for (std::size_t i = 0; i < profile.size(); ++i) {
            const float r = radius ? radius(static_cast<int>(i), s, profile[i].x) : profile[i].x;
            row.emplace_back(r * std::cos(a), r * std::sin(a), profile[i].y);
        }
        rows.push_back(std::move(row));
    }
    Mesh out;
    Grid(out, rows, true, false, hard);
    return out;
}

Mesh Box(const Vector3& center, const Vector3& size, const Quaternion& rotation) {
    return Moved(Plain(MeshBuilder::Box(size)), center, rotation);
}

Mesh Ellipsoid(const Vector3& center, const Vector3& radii, int segments, int rings) {
    Mesh m = Plain(MeshBuilder::Sphere(1.f, segments, rings));
    for (auto& p : m.positions) p *= radii;
    // Normals are divided by the radii, not multiplied, to stay square to the stretched surface:
    // with radii (2, 1, 1), (0.71, 0.71, 0) becomes about (0.45, 0.89, 0). No radius may be 0.
    for (auto& n : m.normals) n = glm::normalize(n / radii);
    return Moved(std::move(m), center);
}

Mesh Tube(const Vector3& a, const Vector3& b, float radius, int sides) {
    const Vector3 d = b - a;
    const float len = glm::length(d);
    Mesh m = Plain(MeshBuilder::Cylinder(radius, std::max(len, 1e-3f), sides));
    // Turns the upright cylinder onto the line from a to b. glm::rotation needs unit vectors, so
    // coinciding ends fall back to up instead of dividing by zero, with a 1 mm length.
    const Quaternion q = glm::rotation(kVectorUp, len > 1e-6f ? d / len : kVectorUp);
    return Moved(std::move(m), (a + b) * 0.5f, q);
}

} // namespace tv::carmodels
