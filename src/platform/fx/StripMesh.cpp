/*
 * Grows a triangle mesh piece by piece, where each section adds a left and a right vertex and a
 * quad joins them to the pair before. stripOpen_ carries that link from one call to the next. Each
 * edit raises version_, Clear included, so the number never goes back.
 */
#include "platform/fx/StripMesh.h"

namespace tv {

std::uint32_t StripMesh::AddVertex(const Vector3& position, const Color& color, const Vector2& uv) {
    vertices.push_back(position);
    colors.push_back(color);
    uvs.push_back(uv);
    ++version_;
    return static_cast<std::uint32_t>(vertices.size() - 1);
}

void StripMesh::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices.insert(indices.end(), {a, b, c});
    ++version_;
}

void StripMesh::AddQuad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    // Both halves share the a-c diagonal and the same winding. For a second section, l = 2 and r =
    // 3 give the quad 0, 2, 3, 1 and so the triangles 0-2-3 and 0-3-1.
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
}

std::uint32_t StripMesh::AddSection(const Vector3& left, const Vector3& right, const Color& color, float v) {
    // Left goes in before right, because the next section finds this pair as l - 2 and l - 1.
    const std::uint32_t l = AddVertex(left, color, Vector2(0.f, v));
    const std::uint32_t r = AddVertex(right, color, Vector2(1.f, v));
    // The previous section is the two vertices just before; for a strip laid along +Z with
    // left at -X the faces point up (+Y).
    if (stripOpen_ && l >= 2) AddQuad(l - 2, l, r, l - 1);
    stripOpen_ = true;
    return l;
}

void StripMesh::Clear() {
    vertices.clear();
    colors.clear();
    uvs.clear();
    indices.clear();
    stripOpen_ = false;
    ++version_;
}

std::string StripMesh::Validate() const {
    if (colors.size() != vertices.size() || uvs.size() != vertices.size())
        return "StripMesh: " + std::to_string(vertices.size()) + " vertices but " + std::to_string(colors.size()) +
               " colours and " + std::to_string(uvs.size()) + " uvs";
    if (indices.size() % 3 != 0)
        return "StripMesh: " + std::to_string(indices.size()) + " indices is not a whole number of triangles";
    for (std::size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= vertices.size())
            return "StripMesh: index " + std::to_string(i) + " is " + std::to_string(indices[i]) + ", past the " +
                   std::to_string(vertices.size()) + " vertices";
    return {};
}

} // namespace tv
