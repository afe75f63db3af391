#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

#include "platform/render/Bounds.h"
#include "platform/render/desktop/MeshClusters.h"

namespace tv {

class Mesh;

/// The GPU copy of a Mesh: one interleaved vertex buffer and an index buffer.
class GlMesh {
public:
    GlMesh();
    ~GlMesh();
    GlMesh(const GlMesh&) = delete;
    GlMesh& operator=(const GlMesh&) = delete;

    /// Uploads the mesh; false (and nothing drawn) when the mesh does not validate. Static
    /// meshes without sub-meshes of at least `clusterFrom` triangles are stored in clusters.
    bool Upload(const Mesh& mesh, std::size_t clusterFrom = MeshClusters::kMinimumTriangles);
    /// Uploads the vertex attributes of `count` vertices from `first` of a dynamic mesh
    /// uploaded whole before with the same array sizes; false (nothing sent) otherwise.
    bool UploadVertexRange(const Mesh& mesh, std::size_t first, std::size_t count);
    /// Draws `count` indices from `first` (whole triangles).
    void Draw(std::uint32_t first, std::uint32_t count) const;

    /// Version of the mesh last uploaded (0 = never).
    std::uint64_t uploadedVersion = 0;
    /// Whether the last upload succeeded.
    bool valid = false;
    std::uint32_t indexCount = 0;
    /// The uploaded positions' box, mesh-local metres (for culling).
    Bounds bounds;
    /// The triangles enclose a volume with their front faces outwards (every edge, by
    /// position, joins exactly two triangles that run it in opposite directions). Seen from
    /// outside, the front faces alone then hide everything the back faces would.
    /// Dynamic meshes are not checked and count as open.
    bool closed = false;
    /// Large static meshes without sub-meshes are stored in clusters that can be culled
    /// one by one (their triangles reordered to match); empty for the others.
    std::vector<MeshClusters::Cluster> clusters;

private:
    struct Vertex {
        float position[3];
        float normal[3];
        float color[4];
        float uv[2];
    };
    /// The interleaved vertices of the last upload; kept so a dynamic mesh sent again and
    /// again allocates nothing once it has grown to its working size.
    std::vector<Vertex> staging_;
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    std::size_t vertexCount_ = 0;
    std::size_t vertexCapacity_ = 0, indexCapacity_ = 0;
};

} // namespace tv
