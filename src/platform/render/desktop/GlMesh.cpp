/*
 * Keeps a Mesh in GL buffers and draws index ranges from them. Upload interleaves the separate
 * attribute arrays into Vertex records, derives bounds, closedness and clusters, and fills both
 * buffers. UploadVertexRange then rewrites part of a dynamic mesh's vertices while its counts stay
 * the same. Draw relies on the state the last Upload left and does nothing while the mesh is
 * invalid. A GL context must be current for all of it, construction and destruction included.
 */
#include "platform/render/desktop/GlMesh.h"

#include <cstddef>
#include <vector>

#include "platform/render/Mesh.h"
#include "platform/render/desktop/MeshTopology.h"

namespace tv {

GlMesh::GlMesh() {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    // The vertex array object records the index buffer binding and, with each attribute pointer,
    // the vertex buffer bound at that moment. Draw therefore only has to bind vao_.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glBindVertexArray(0);
}

GlMesh::~GlMesh() {
    glDeleteBuffers(1, &ibo_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

bool GlMesh::Upload(const Mesh& mesh, std::size_t clusterFrom) {
    // Recorded before validation, so a mesh that fails is also marked as seen at this version.
    uploadedVersion = mesh.version();
    valid = mesh.Validate().empty();
    if (!valid) return false;
    std::vector<Vertex>& v = staging_;
    v.resize(mesh.positions.size());
    bounds = Bounds{};
    for (std::size_t i = 0; i < v.size(); ++i) {
        const Vector3& p = mesh.positions[i];
        bounds.Encapsulate(p);
        // Attribute arrays may be shorter than positions; vertices past their end get an up
        // normal, the default color and zero uv.
        const Vector3 n = i < mesh.normals.size() ? mesh.normals[i] : kVectorUp;
        const Color c = i < mesh.colors.size() ? mesh.colors[i] : Color{};
        const Vector2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vector2(0.f);
        v[i] = Vertex{{p.x, p.y, p.z}, {n.x, n.y, n.z}, {c.r, c.g, c.b, c.a}, {uv.x, uv.y}};
    }
    closed = !mesh.dynamic && MeshTopology::IsClosed(mesh);
    std::vector<std::uint32_t> clustered;
    clusters.clear();
    // Sub-meshes refer to ranges of the index list, which a different order would break, so only
    // meshes without them are clustered. Build gets a copy because the mesh is const, and that
    // copy is uploaded only if clusters came back.
    if (!mesh.dynamic && mesh.subMeshes.empty() && mesh.triangleCount() >= clusterFrom) {
        clustered = mesh.indices;
        clusters = MeshClusters::Build(mesh.positions, clustered, clusterFrom);
    }
    const std::vector<std::uint32_t>& indices = clusters.empty() ? mesh.indices : clustered;
    const GLenum usage = mesh.dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    // The index buffer binding belongs to the vertex array object, so binding vao_ also selects
    // ibo_ for the index upload below.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const std::size_t vbytes = v.size() * sizeof(Vertex), ibytes = mesh.indices.size() * sizeof(std::uint32_t);
    // Dynamic meshes keep their buffers and only rewrite the contents while they fit.
    if (vbytes > vertexCapacity_ || !mesh.dynamic) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vbytes), v.data(), usage);
        vertexCapacity_ = vbytes;
    } else if (vbytes > 0) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), v.data());
    }
    if (ibytes > indexCapacity_ || !mesh.dynamic) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ibytes), indices.data(), usage);
        // Capacity is the size last allocated, not the size in use: a dynamic mesh that shrinks
        // from 600 to 300 indices keeps its 2400 bytes and can grow back without reallocating.
        indexCapacity_ = ibytes;
    } else if (ibytes > 0) {
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), indices.data());
    }
    glBindVertexArray(0);
    if (!mesh.dynamic) staging_ = {};  // sent once: no need to keep a copy
    indexCount = static_cast<std::uint32_t>(mesh.indices.size());
    vertexCount_ = mesh.positions.size();
    return true;
}

// Returns false, changing nothing, unless the mesh is dynamic, its vertex and index counts match
// the last upload, the range fits, and each optional array is empty or full length. Index contents
// are not compared or sent.
bool GlMesh::UploadVertexRange(const Mesh& mesh, std::size_t first, std::size_t count) {
    const std::size_t n = mesh.positions.size();
    if (!valid || !mesh.dynamic || n != vertexCount_ || mesh.indices.size() != indexCount || first + count > n ||
        (mesh.normals.size() != n && !mesh.normals.empty()) || (mesh.colors.size() != n && !mesh.colors.empty()) ||
        (mesh.uvs.size() != n && !mesh.uvs.empty()))
        return false;
    uploadedVersion = mesh.version();
    if (count == 0) return true;
    std::vector<Vertex>& v = staging_;
    v.resize(count);
    for (std::size_t k = 0; k < count; ++k) {
        // Staging holds just the range: with first = 100 and count = 20, vertices 100 to 119 land
        // in v[0] to v[19] and are written from byte 100 * sizeof(Vertex).
        const std::size_t i = first + k;
        const Vector3& p = mesh.positions[i];
        bounds.Encapsulate(p);  // grows only: a culling box that is a little large is harmless
        const Vector3 nrm = mesh.normals.empty() ? kVectorUp : mesh.normals[i];
        const Color c = mesh.colors.empty() ? Color{} : mesh.colors[i];
        const Vector2 uv = mesh.uvs.empty() ? Vector2(0.f) : mesh.uvs[i];
        v[k] = Vertex{{p.x, p.y, p.z}, {nrm.x, nrm.y, nrm.z}, {c.r, c.g, c.b, c.a}, {uv.x, uv.y}};
    }
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(first * sizeof(Vertex)),
                    static_cast<GLsizeiptr>(count * sizeof(Vertex)), v.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

void GlMesh::Draw(std::uint32_t first, std::uint32_t count) const {
    if (!valid || count == 0) return;
    glBindVertexArray(vao_);
    // The last argument is a byte offset into the bound index buffer, so first = 6 becomes 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<std::uintptr_t>(first) * sizeof(std::uint32_t)));
}

} // namespace tv
