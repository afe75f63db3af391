/*
 * Checks the test that tells whether a mesh is a closed solid with its faces turned outwards.
 * Built shapes, solid and open, are tried next to boxes that the helpers damage on purpose. The
 * helpers take their mesh by value, so each case works on its own copy.
 */
#include <gtest/gtest.h>

#include "platform/render/MeshBuilder.h"
#include "platform/render/desktop/MeshTopology.h"

namespace tv {
namespace {

Mesh InsideOut(Mesh m) {
    // Swapping two corners turns (a, b, c) into (a, c, b), which reverses the winding and so the
    // side the triangle faces.
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) std::swap(m.indices[i + 1], m.indices[i + 2]);
    return m;
}

Mesh WithoutLastTriangle(Mesh m) {
    // The mesh must have at least one triangle, as the unsigned size would wrap around below 3.
    m.indices.resize(m.indices.size() - 3);
    return m;
}

// The boxes span x from -2.5 to -1.5 and from 1.5 to 2.5. They share no vertices, so the mesh
// holds two separate closed shells.
Mesh TwoBoxes() {
    Mesh m;
    m.Append(MeshBuilder::Box({1.f, 1.f, 1.f}), glm::translate(Matrix4(1.f), Vector3(-2.f, 0.f, 0.f)));
    // Mirrored: Append turns the triangles so the box still faces out.
    m.Append(MeshBuilder::Box({1.f, 2.f, 1.f}), glm::scale(glm::translate(Matrix4(1.f), Vector3(2.f, 0.f, 0.f)),
                                                            Vector3(-1.f, 1.f, 1.f)));
    return m;
}

TEST(MeshTopology, SolidShapesAreClosedAndOpenOnesAreNot) {
    // The box turned inside out has no holes and its triangles still agree with each other, so
    // matching edges alone cannot reject it; the facing has to be checked too.
    const struct {
        const char* what;
        Mesh mesh;
        bool closed;
    } cases[] = {
        {"box", MeshBuilder::Box({2.f, 3.f, 4.f}), true},
        {"cylinder (seam and caps weld)", MeshBuilder::Cylinder(2.3f, 17.f, 48), true},
        {"thin cylinder", MeshBuilder::Cylinder(0.38f, 0.3f, 16), true},
        {"sphere (pole triangles collapse)", MeshBuilder::Sphere(1.f), true},
        {"capsule", MeshBuilder::Capsule(0.5f, 2.f), true},
        {"extruded outline", MeshBuilder::Extrusion({{0.f, 0.f}, {2.f, 0.f}, {2.f, 1.f}, {1.f, 2.f}, {0.f, 1.f}}, 1.f), true},
        {"two boxes in one mesh, one mirrored", TwoBoxes(), true},
        {"plane", MeshBuilder::Plane(4.f, 4.f, 2, 2), false},
        {"strip", MeshBuilder::Strip({{0.f, 0.f, 0.f}, {5.f, 0.f, 0.f}, {5.f, 0.f, 5.f}}, 2.f), false},
        {"box with a hole", WithoutLastTriangle(MeshBuilder::Box({1.f, 1.f, 1.f})), false},
        {"box turned inside out", InsideOut(MeshBuilder::Box({1.f, 1.f, 1.f})), false},
        {"empty mesh", Mesh{}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(MeshTopology::IsClosed(c.mesh), c.closed) << c.what;
}

TEST(MeshTopology, TriangleUsedTwiceIsNotClosed) {
    Mesh m = MeshBuilder::Box({1.f, 1.f, 1.f});
    m.indices.insert(m.indices.end(), m.indices.begin(), m.indices.begin() + 3);
    EXPECT_FALSE(MeshTopology::IsClosed(m));
}

TEST(MeshTopology, IndexPastTheVerticesIsNotClosed) {
    Mesh m = MeshBuilder::Box({1.f, 1.f, 1.f});
    // Far beyond the few vertices of a box. The check has to answer false for such an index
    // instead of reading a position with it.
    m.indices[4] = 1000;
    EXPECT_FALSE(MeshTopology::IsClosed(m));
}

} // namespace
} // namespace tv
