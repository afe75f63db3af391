/*
 * Checks the splitting of large meshes into compact clusters that can be culled one by one. Build
 * reorders the index list in place and returns index ranges with bounding boxes; Visible then
 * turns the clusters that a frustum touches into ranges to draw. The tests first make sure that
 * the reordering loses nothing, then that culling saves work without dropping triangles in view.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/render/MeshBuilder.h"
#include "platform/render/desktop/Frustum.h"
#include "platform/render/desktop/MeshClusters.h"

namespace tv {
namespace {

/// 400 m x 400 m, 20,000 triangles.
Mesh Ground() { return MeshBuilder::Plane(400.f, 400.f, 100, 100); }

// Sorts the triangles but not the corners within them, so two lists match whatever their triangle
// order, while a flipped triangle such as (0, 2, 1) for (0, 1, 2) shows up as a difference.
std::vector<std::array<std::uint32_t, 3>> Triangles(const std::vector<std::uint32_t>& indices) {
    std::vector<std::array<std::uint32_t, 3>> t;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) t.push_back({indices[i], indices[i + 1], indices[i + 2]});
    std::sort(t.begin(), t.end());
    return t;
}

std::size_t IndexCount(const std::vector<SubMesh>& ranges) {
    std::size_t n = 0;
    for (const SubMesh& r : ranges) n += r.indexCount;
    return n;
}

TEST(MeshClusters, SmallMeshesAreLeftAlone) {
    Mesh box = MeshBuilder::Box({1.f, 1.f, 1.f});
    // Copied first, because Build may rewrite the list it is given.
    const auto before = box.indices;
    // An empty result means that the mesh is not split and has no clusters to cull.
    EXPECT_TRUE(MeshClusters::Build(box.positions, box.indices).empty());
    EXPECT_EQ(box.indices, before);
}

TEST(MeshClusters, ReorderKeepsEveryTriangleAndItsWinding) {
    Mesh ground = Ground();
    const auto before = Triangles(ground.indices);
    const auto clusters = MeshClusters::Build(ground.positions, ground.indices);
    ASSERT_FALSE(clusters.empty());
    EXPECT_EQ(Triangles(ground.indices), before);
    // The clusters tile the index list in order, each of whole triangles.
    std::uint32_t next = 0;
    for (const auto& c : clusters) {
        // Each cluster must begin where the last one ended. Together with the final total this
        // rules out gaps, overlaps and a missing tail.
        EXPECT_EQ(c.firstIndex, next);
        EXPECT_EQ(c.indexCount % 3, 0u);
        EXPECT_LE(c.indexCount, MeshClusters::kTrianglesPerCluster * 3);
        next += c.indexCount;
    }
    EXPECT_EQ(next, ground.indices.size());
}

TEST(MeshClusters, EachClusterBoxHoldsItsTrianglesAndIsCompact) {
    Mesh ground = Ground();
    const auto clusters = MeshClusters::Build(ground.positions, ground.indices);
    for (const auto& c : clusters) {
        for (std::uint32_t i = c.firstIndex; i < c.firstIndex + c.indexCount; ++i) {
            const Vector3& p = ground.positions[ground.indices[i]];
            ASSERT_TRUE(glm::all(glm::greaterThanEqual(p, c.bounds.min)) && glm::all(glm::lessThanEqual(p, c.bounds.max)));
        }
        // 512 of the 4 m x 4 m cells' triangles: far less than the whole ground across.
        EXPECT_LT(glm::length(c.bounds.size()), 150.f);
    }
}

TEST(MeshClusters, ViewOfACornerDrawsOnlyPartOfTheMesh) {
    Mesh ground = Ground();
    const auto clusters = MeshClusters::Build(ground.positions, ground.indices);
    // Looking straight down from 30 m over the (150, 150) corner: about 60 m across.
    const Matrix4 view = glm::lookAt(Vector3(150.f, 30.f, 150.f), Vector3(150.f, 0.f, 150.f), Vector3(0.f, 0.f, 1.f));
    const Frustum f(glm::perspective(glm::radians(90.f), 1.f, 1.f, 100.f) * view);
    std::vector<SubMesh> ranges;
    MeshClusters::Visible(clusters, f, Matrix4(1.f), ranges);
    ASSERT_FALSE(ranges.empty());
    // Fewer than a quarter of the indices may be drawn, or the culling would hardly pay.
    EXPECT_LT(IndexCount(ranges), ground.indices.size() / 4);
    // Every triangle under the camera is in a drawn range.
    for (std::size_t t = 0; t < ground.indices.size(); t += 3) {
        const Vector3 c = (ground.positions[ground.indices[t]] + ground.positions[ground.indices[t + 1]] +
                           ground.positions[ground.indices[t + 2]]) / 3.f;
        // At 30 m height the view reaches 30 m to each side. Triangles centred within 20 m of its
        // middle are therefore surely in view, and those nearer the edge are not judged.
        if (std::abs(c.x - 150.f) > 20.f || std::abs(c.z - 150.f) > 20.f) continue;
        const bool drawn = std::any_of(ranges.begin(), ranges.end(), [&](const SubMesh& r) {
            // t counts indices, not triangles, the same unit as firstIndex.
            return t >= r.firstIndex && t < r.firstIndex + r.indexCount;
        });
        ASSERT_TRUE(drawn) << "triangle at " << c.x << ", " << c.z;
    }
}

TEST(MeshClusters, WholeMeshInViewIsOneRange) {
    Mesh ground = Ground();
    const auto clusters = MeshClusters::Build(ground.positions, ground.indices);
    std::vector<SubMesh> ranges;
    MeshClusters::Visible(clusters, Frustum(glm::ortho(-500.f, 500.f, -500.f, 500.f, -500.f, 500.f)), Matrix4(1.f), ranges);
    // Neighbouring visible clusters must be joined, so a mesh fully in view costs one draw range
    // instead of one per cluster.
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].firstIndex, 0u);
    EXPECT_EQ(ranges[0].indexCount, ground.indices.size());
}

TEST(MeshClusters, ModelMatrixCarriesClustersIntoTheWorld) {
    Mesh ground = Ground();
    const auto clusters = MeshClusters::Build(ground.positions, ground.indices);
    // A view of the area around (1000, 0, 0): nothing of the ground at the origin, all of it moved there.
    const Frustum f(glm::ortho(800.f, 1200.f, -300.f, 300.f, -300.f, 300.f));
    std::vector<SubMesh> ranges;
    MeshClusters::Visible(clusters, f, Matrix4(1.f), ranges);
    EXPECT_TRUE(ranges.empty());
    MeshClusters::Visible(clusters, f, glm::translate(Matrix4(1.f), Vector3(1000.f, 0.f, 0.f)), ranges);
    EXPECT_EQ(IndexCount(ranges), ground.indices.size());
}

} // namespace
} // namespace tv
