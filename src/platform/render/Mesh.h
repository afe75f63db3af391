#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/render/Bounds.h"

namespace tv {

/// A range of a mesh's index list drawn with one material.
struct SubMesh {
    /// First index of the range (a multiple of 3).
    std::uint32_t firstIndex = 0;
    /// Number of indices (a multiple of 3).
    std::uint32_t indexCount = 0;
};

/// Triangle geometry built in code, shared between renderers through std::shared_ptr.
/// Attributes are parallel arrays; triangles wind clockwise seen from their front side, so
/// cross(b - a, c - a) points out of the front. Code that edits the arrays after the mesh
/// was first drawn calls MarkChanged so the renderer uploads it again (trails, skid marks).
class Mesh {
public:
    Mesh() = default;
    explicit Mesh(std::string meshName) : name(std::move(meshName)) {}

    /// Shown in error messages.
    std::string name;
    /// Vertex positions, metres, in the owning object's local space.
    std::vector<Vector3> positions;
    /// Unit vertex normals, one per position (may be empty: the renderer then uses up).
    std::vector<Vector3> normals;
    /// Linear vertex colours, one per position (may be empty: white).
    std::vector<Color> colors;
    /// Texture coordinates, one per position (may be empty: 0,0).
    std::vector<Vector2> uvs;
    /// Three indices per triangle into the vertex arrays.
    std::vector<std::uint32_t> indices;
    /// Index ranges drawn with materials[i]; empty = the whole list with the first material.
    std::vector<SubMesh> subMeshes;
    /// Hint that the mesh is edited often (the renderer keeps a streaming buffer).
    bool dynamic = false;

    /// Increases with every MarkChanged; the renderer re-uploads when it differs.
    std::uint64_t version() const { return version_; }
    void MarkChanged() {
        ++version_;
        rangeOpen_ = false;
    }
    /// Only the vertex attributes of `count` vertices from `first` changed (the index list and
    /// the array sizes did not). A renderer that holds the version before such changes may
    /// upload just the range they cover together (a big dynamic mesh edited in small places,
    /// such as the skid marks); any other change makes it upload the whole mesh.
    void MarkChanged(std::size_t first, std::size_t count) {
        if (!rangeOpen_) {
            rangeOpen_ = true;
            rangeBase_ = version_;
            rangeFirst_ = first;
            rangeEnd_ = first + count;
        } else {
            rangeFirst_ = std::min(rangeFirst_, first);
            rangeEnd_ = std::max(rangeEnd_, first + count);
        }
        ++version_;
    }
    /// For a renderer that uploaded version `uploaded`: true, with the vertex range to send,
    /// when only ranged changes followed it; false when it needs the whole mesh.
    bool ChangedRangeSince(std::uint64_t uploaded, std::size_t& first, std::size_t& count) const {
        if (!rangeOpen_ || uploaded != rangeBase_ || rangeEnd_ > positions.size()) return false;
        first = rangeFirst_;
        count = rangeEnd_ - rangeFirst_;
        return true;
    }
    /// The renderer has the current version: later ranged changes build on it.
    void ForgetChangedRange() { rangeOpen_ = false; }

    std::size_t vertexCount() const { return positions.size(); }
    std::size_t triangleCount() const { return indices.size() / 3; }
    Bounds bounds() const;

    /// Area-weighted normals from the triangles (vertices without triangles keep theirs).
    void RecalculateNormals();
    /// Appends `other` with its positions and normals carried through `transform`.
    void Append(const Mesh& other, const Matrix4& transform = Matrix4(1.f));
    void Clear();
    /// Adds a triangle over existing vertices.
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    /// Adds a vertex and returns its index.
    std::uint32_t AddVertex(const Vector3& position, const Vector3& normal, const Color& color,
                            const Vector2& uv = Vector2(0.f));

    /// Empty when the arrays fit together; otherwise what is wrong, naming the mesh.
    std::string Validate() const;

private:
    std::uint64_t version_ = 1;
    bool rangeOpen_ = false;
    std::uint64_t rangeBase_ = 0;
    std::size_t rangeFirst_ = 0, rangeEnd_ = 0;
};

} // namespace tv
