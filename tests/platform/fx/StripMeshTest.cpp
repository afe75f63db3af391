/*
 * Builds a strip from left and right edge points and checks its vertices, triangles and index
 * validation.
 */
#include "platform/fx/StripMesh.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(StripMesh, SectionsJoinIntoQuadsAndValidateCatchesBadIndices) {
    StripMesh mesh;
    const auto v0 = mesh.version();
    mesh.AddSection({-1.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, {}, 0.f);
    mesh.AddSection({-1.f, 0.f, 1.f}, {1.f, 0.f, 1.f}, {}, 1.f);
    mesh.AddSection({-1.f, 0.f, 2.f}, {1.f, 0.f, 2.f}, {}, 2.f);
    mesh.BreakStrip();
    mesh.AddSection({5.f, 0.f, 0.f}, {6.f, 0.f, 0.f}, {}, 0.f);
    EXPECT_EQ(mesh.vertices.size(), 8u);
    // Three joined sections make two quads of two triangles each; the lone section after the break
    // adds vertices but no triangle.
    EXPECT_EQ(mesh.triangleCount(), 4u);
    EXPECT_NE(mesh.version(), v0);
    EXPECT_EQ(mesh.Validate(), "");
    // The first triangle faces up.
    const Vector3 a = mesh.vertices[mesh.indices[0]], b = mesh.vertices[mesh.indices[1]],
                  c = mesh.vertices[mesh.indices[2]];
    EXPECT_GT(glm::cross(b - a, c - a).y, 0.f);

    // Only indices 0 to 7 exist.
    mesh.indices.push_back(99);
    EXPECT_NE(mesh.Validate(), "");
    mesh.Clear();
    EXPECT_EQ(mesh.Validate(), "");
}

} // namespace
} // namespace tv
