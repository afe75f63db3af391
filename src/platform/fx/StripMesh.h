#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/MathTypes.h"

namespace tv {

/// A triangle mesh that game code rewrites while it runs (tire marks, skid strips). Plain
/// data: the arrays are parallel per vertex, `indices` holds triangles. The renderer
/// uploads it again whenever `version()` changes.
class StripMesh {
public:
    /// Vertex positions, metres, world space.
    std::vector<Vector3> vertices;
    /// One colour per vertex (alpha fades old marks).
    std::vector<Color> colors;
    /// One texture coordinate per vertex, 0..1 across, metres (or any unit) along.
    std::vector<Vector2> uvs;
    /// Three vertex indices per triangle (a, b, c); the face normal (b − a) × (c − a) points
    /// to its front.
    std::vector<std::uint32_t> indices;

    /// Appends a vertex; returns its index.
    std::uint32_t AddVertex(const Vector3& position, const Color& color, const Vector2& uv);
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    /// Two triangles a-b-c and a-c-d.
    void AddQuad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);
    /// Extends a strip by a cross-section (left and right edge points). From the second
    /// section on, the quad to the previous section is added. Returns the left vertex index.
    std::uint32_t AddSection(const Vector3& left, const Vector3& right, const Color& color, float v);
    /// Ends the current strip, so the next AddSection starts a new one.
    void BreakStrip() { stripOpen_ = false; }
    void Clear();

    /// "" when the arrays fit together, otherwise what is wrong.
    std::string Validate() const;
    /// Call after writing the arrays directly.
    void MarkChanged() { ++version_; }
    /// Changes with every edit made through the methods above or MarkChanged.
    std::uint64_t version() const { return version_; }
    std::size_t triangleCount() const { return indices.size() / 3; }

private:
    std::uint64_t version_ = 0;
    bool stripOpen_ = false;
};

} // namespace tv
