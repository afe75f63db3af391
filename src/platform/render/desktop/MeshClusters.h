#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/render/Bounds.h"
#include "platform/render/Mesh.h"

namespace tv {

class Frustum;

/// A large mesh's triangles in spatially compact groups, each with its own box, so a
/// ground or terrain mesh that is mostly out of view is drawn only where it can be seen.
class MeshClusters {
public:
    /// Most triangles in one group.
    static constexpr std::uint32_t kTrianglesPerCluster = 512;
    /// Meshes with fewer triangles are drawn whole.
    static constexpr std::uint32_t kMinimumTriangles = 4096;

    struct Cluster {
        /// Range of the reordered index list (whole triangles).
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
        /// Box of the cluster's vertices, mesh-local metres.
        Bounds bounds;
    };

    /// Reorders the triangles of `indices` (each index < positions.size()) along a
    /// space-filling curve through their centres and cuts them into cells of an octree
    /// over the mesh's box (at most kTrianglesPerCluster each), so every cluster is compact,
    /// and returns the clusters in index order. Meshes below `minimumTriangles` are left
    /// alone and get no clusters.
    static std::vector<Cluster> Build(const std::vector<Vector3>& positions, std::vector<std::uint32_t>& indices,
                                      std::size_t minimumTriangles = kMinimumTriangles);

    /// Appends the index ranges of the clusters whose box, carried into world space by
    /// `model`, meets `view`; neighbouring visible clusters come out as one range.
    static void Visible(const std::vector<Cluster>& clusters, const Frustum& view, const Matrix4& model,
                        std::vector<SubMesh>& out);
};

} // namespace tv
