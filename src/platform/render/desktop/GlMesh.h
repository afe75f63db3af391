#pragma once

#include <epoxy/gl.h>

#include <cstdint>

namespace tv {

class Mesh;

/// The GPU copy of a Mesh: one interleaved vertex buffer and an index buffer.
class GlMesh {
public:
    GlMesh();
    ~GlMesh();
    GlMesh(const GlMesh&) = delete;
    GlMesh& operator=(const GlMesh&) = delete;

    /// Uploads the mesh; false (and nothing drawn) when the mesh does not validate.
    bool Upload(const Mesh& mesh);
    /// Draws `count` indices from `first` (whole triangles).
    void Draw(std::uint32_t first, std::uint32_t count) const;

    /// Version of the mesh last uploaded (0 = never).
    std::uint64_t uploadedVersion = 0;
    /// Whether the last upload succeeded.
    bool valid = false;
    std::uint32_t indexCount = 0;

private:
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    std::size_t vertexCapacity_ = 0, indexCapacity_ = 0;
};

} // namespace tv
