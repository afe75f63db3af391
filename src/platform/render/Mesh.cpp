/*
 * Builds and checks triangle geometry held as parallel vertex arrays plus an index list, three
 * indices to a triangle. Vertices and triangles are added singly or by appending a transformed
 * mesh; normals can then be derived from the triangles. Indices are not checked as they are added,
 * so Validate is where a broken mesh is found.
 */
#include "platform/render/Mesh.h"

namespace tv {

Bounds Mesh::bounds() const {
    Bounds b;
    // Walks all positions on each call, including vertices no triangle uses. With no positions the
    // result stays invalid.
    for (const Vector3& p : positions) b.Encapsulate(p);
    return b;
}

void Mesh::RecalculateNormals() {
    const std::vector<Vector3> previous = std::move(normals);
    normals.assign(positions.size(), Vector3(0.f));
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // A triangle with an index past the vertices is skipped, so it cannot read or write
        // outside the arrays.
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        // Unnormalised cross product: larger triangles weigh more.
        const Vector3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (std::size_t i = 0; i < normals.size(); ++i) {
        // A vertex no triangle uses keeps the normal it had.
        const float len = glm::length(normals[i]);
        // The sum is also near zero when triangles have no area or cancel out; dividing by it
        // would give unusable normals. Without an earlier normal, the up vector is used.
        normals[i] = len > 1e-12f ? normals[i] / len : (i < previous.size() ? previous[i] : kVectorUp);
    }
    MarkChanged();
}

void Mesh::Append(const Mesh& other, const Matrix4& transform) {
    const auto base = static_cast<std::uint32_t>(positions.size());
    // The inverse transpose keeps normals perpendicular to their surface under uneven scaling,
    // where the plain matrix would tilt them.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    for (std::size_t i = 0; i < other.positions.size(); ++i) {
        positions.push_back(Vector3(transform * Vector4(other.positions[i], 1.f)));
        const Vector3 n = i < other.normals.size() ? other.normals[i] : kVectorUp;
        normals.push_back(glm::normalize(normalMatrix * n));
        colors.push_back(i < other.colors.size() ? other.colors[i] : Color{});
        uvs.push_back(i < other.uvs.size() ? other.uvs[i] : Vector2(0.f));
    }
    // Indices shift by the vertex count before the append: with 4 vertices present, index 2
    // becomes 6.
    for (std::uint32_t index : other.indices) indices.push_back(base + index);
    // A mirroring transform turns front faces into back faces; swap to keep the winding.
    if (glm::determinant(glm::mat3(transform)) < 0.f) {
        // Starts at the first appended index, so triangles that were already here keep their
        // winding; a new (4, 5, 6) becomes (4, 6, 5).
        for (std::size_t i = indices.size() - other.indices.size(); i + 2 < indices.size(); i += 3)
            std::swap(indices[i + 1], indices[i + 2]);
    }
    MarkChanged();
}

void Mesh::Clear() {
    positions.clear();
    normals.clear();
    colors.clear();
    uvs.clear();
    indices.clear();
    subMeshes.clear();
    MarkChanged();
}

void Mesh::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
}

std::uint32_t Mesh::AddVertex(const Vector3& position, const Vector3& normal, const Color& color,
                              const Vector2& uv) {
    positions.push_back(position);
    normals.push_back(normal);
    colors.push_back(color);
    uvs.push_back(uv);
    // The returned index is the one to pass to AddTriangle.
    return static_cast<std::uint32_t>(positions.size() - 1);
}

// Returns the first problem found, or an empty string if there is none. Normals, colours and uvs
// may each be absent, but when present need one entry per position.
std::string Mesh::Validate() const {
    const std::string who = "mesh '" + name + "': ";
    const std::size_t n = positions.size();
    if (!normals.empty() && normals.size() != n)
        return who + std::to_string(normals.size()) + " normals for " + std::to_string(n) + " positions";
    if (!colors.empty() && colors.size() != n)
        return who + std::to_string(colors.size()) + " colours for " + std::to_string(n) + " positions";
    if (!uvs.empty() && uvs.size() != n)
        return who + std::to_string(uvs.size()) + " uvs for " + std::to_string(n) + " positions";
    if (indices.size() % 3 != 0)
        return who + std::to_string(indices.size()) + " indices is not a whole number of triangles";
    for (std::size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= n)
            return who + "index " + std::to_string(i) + " is " + std::to_string(indices[i]) + ", past the " +
                   std::to_string(n) + " vertices";
    for (std::size_t i = 0; i < subMeshes.size(); ++i) {
        const SubMesh& s = subMeshes[i];
        // The sum is made in size_t. With 12 indices, a range starting at 6 may hold 6 more; 9
        // would end at 15 and is reported.
        if (s.firstIndex % 3 != 0 || s.indexCount % 3 != 0 ||
            static_cast<std::size_t>(s.firstIndex) + s.indexCount > indices.size())
            return who + "sub-mesh " + std::to_string(i) + " does not cover whole triangles inside the index list";
    }
    return {};
}

} // namespace tv
