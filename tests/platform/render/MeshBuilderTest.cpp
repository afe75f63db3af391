/*
 * Builds meshes of several shapes and checks their geometry against figures worked out by hand.
 * FaceNormal derives a triangle's direction from its winding, and ExpectWellFormed compares it
 * with the stored vertex normals, so the shape, terrain, extrusion and append tests share one
 * definition of a sound mesh. The parameterised suite takes a ShapeCase, builds it and checks
 * counts, bounds and normals. The remaining tests cover single properties, bad input seen through
 * LogCapture, and Mesh itself: validation, version counting, appending and recalculated normals.
 */
#include "platform/render/MeshBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/core/Log.h"

namespace tv {
namespace {

// The cross product of two edges points along the triangle's winding direction, and its length is
// twice the area. It is left unnormalised because callers use both: area checks need the length,
// direction checks the sign. The caller must pass a tri below triangleCount(), as nothing is
// checked here.
Vector3 FaceNormal(const Mesh& m, std::size_t tri) {
    const Vector3 a = m.positions[m.indices[tri * 3]], b = m.positions[m.indices[tri * 3 + 1]],
                  c = m.positions[m.indices[tri * 3 + 2]];
    return glm::cross(b - a, c - a);
}

// Every shape must hold together and face the way its normals say: the renderer culls
// back faces by winding, so a wrongly wound triangle would vanish on screen.
void ExpectWellFormed(const Mesh& m, const std::string& what) {
    EXPECT_EQ("", m.Validate()) << what;
    // This has to leave the function instead of just recording a failure, since the loop below
    // reads normals with position indices.
    ASSERT_EQ(m.positions.size(), m.normals.size()) << what;
    EXPECT_EQ(m.positions.size(), m.colors.size()) << what;
    EXPECT_EQ(m.positions.size(), m.uvs.size()) << what;
    for (const Vector3& n : m.normals) EXPECT_NEAR(1.f, glm::length(n), 1e-4f) << what;
    for (std::size_t t = 0; t < m.triangleCount(); ++t) {
        const Vector3 face = FaceNormal(m, t);
        // A triangle without area has a zero cross product, which would fail the winding check
        // below with a misleading message.
        ASSERT_GT(glm::length(face), 0.f) << what << " triangle " << t << " has no area";
        for (int k = 0; k < 3; ++k)
            EXPECT_GT(glm::dot(face, m.normals[m.indices[t * 3 + k]]), 0.f)
                << what << " triangle " << t << " winds against its vertex normal";
    }
}

struct ShapeCase {
    std::string name;
    std::function<Mesh()> build;
    std::size_t vertices;
    std::size_t triangles;
    Vector3 boundsSize;
    bool closed;  // normals point away from the centre
};

class MeshBuilderShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(MeshBuilderShapes, CountsBoundsAndWindingMatchTheShape) {
    const ShapeCase& c = GetParam();
    const Mesh m = c.build();
    EXPECT_EQ(c.vertices, m.vertexCount()) << c.name;
    EXPECT_EQ(c.triangles, m.triangleCount()) << c.name;
    const Bounds b = m.bounds();
    // Without valid bounds the size and centre used below would mean nothing, so the test stops
    // here.
    ASSERT_TRUE(b.valid);
    EXPECT_NEAR(c.boundsSize.x, b.size().x, 1e-4f) << c.name;
    EXPECT_NEAR(c.boundsSize.y, b.size().y, 1e-4f) << c.name;
    EXPECT_NEAR(c.boundsSize.z, b.size().z, 1e-4f) << c.name;
    ExpectWellFormed(m, c.name);
    // Skipped for shapes where the rule need not hold. In the L extrusion the inner wall at y = 1
    // faces +y while the bounds centre is at y = 1.5, so the dot product there is 1 x (1 - 1.5) =
    // -0.5 on a correct mesh.
    if (c.closed) {
        for (std::size_t i = 0; i < m.vertexCount(); ++i)
            EXPECT_GE(glm::dot(m.normals[i], m.positions[i] - b.center()), -1e-5f) << c.name << " vertex " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    AllShapes, MeshBuilderShapes,
    ::testing::Values(
        ShapeCase{"Box", [] { return MeshBuilder::Box(Vector3(2.f, 1.f, 4.f)); }, 24, 12, {2.f, 1.f, 4.f}, true},
        // 16 segments: side rings 2 x 17, caps 2 x (1 + 17); 32 side + 32 cap triangles.
        ShapeCase{"Cylinder", [] { return MeshBuilder::Cylinder(0.5f, 2.f, 16); }, 70, 64, {1.f, 2.f, 1.f}, true},
        // 12 segments x 8 rings: 9 rings of 13; the pole quads lose one triangle each.
        ShapeCase{"Sphere", [] { return MeshBuilder::Sphere(1.f, 12, 8); }, 117, 12 * 8 * 2 - 24, {2.f, 2.f, 2.f},
                  true},
        // Two caps of 4 rings (5 ring lines each) joined by the straight part.
        ShapeCase{"Capsule", [] { return MeshBuilder::Capsule(0.5f, 3.f, 12, 4); }, 10 * 13, 9 * 12 * 2 - 24,
                  {1.f, 3.f, 1.f}, true},
        ShapeCase{"Plane", [] { return MeshBuilder::Plane(10.f, 4.f, 5, 2); }, 18, 20, {10.f, 0.f, 4.f}, false},
        // An L: 6 corners, 6 side quads, two caps of 4 triangles.
        ShapeCase{"Extrusion",
                  [] {
                      // The outline spans 2 in x and 3 in y, and the depth of 0.5 lies along z,
                      // which gives the expected bounds.
                      return MeshBuilder::Extrusion({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, 0.5f);
                  },
                  6 * 4 + 2 * 6, 6 * 2 + 2 * 4, {2.f, 3.f, 0.5f}, false},
        ShapeCase{"Strip", [] { return MeshBuilder::Strip({{0, 0, 0}, {0, 0, 5}, {0, 0, 10}}, 2.f); }, 6, 4,
                  {2.f, 0.f, 10.f}, false}),
    [](const ::testing::TestParamInfo<ShapeCase>& p) { return p.param.name; });

TEST(MeshBuilder, BoxFacesPointAlongTheSixAxes) {
    const Mesh m = MeshBuilder::Box(Vector3(1.f));
    // Two slots per axis, the positive side first: +x is 0, -x is 1, +y is 2, and so on up to -z
    // at 5.
    int counts[6] = {};
    for (const Vector3& n : m.normals) {
        const Vector3 a = glm::abs(n);
        const int axis = a.x > 0.5f ? 0 : (a.y > 0.5f ? 1 : 2);
        const float s = axis == 0 ? n.x : (axis == 1 ? n.y : n.z);
        // A normal of (0, -1, 0) gives axis 1 and s = -1, so it is counted in slot 1 * 2 + 1 = 3.
        ++counts[axis * 2 + (s > 0.f ? 0 : 1)];
    }
    // The 24 vertices spread over six faces leave 4 per slot. Neighbouring faces cannot share a
    // corner vertex, because a vertex carries a single normal.
    for (int c : counts) EXPECT_EQ(4, c);
}

TEST(MeshBuilder, PlaneAndStripFaceUp) {
    // The strip turns by 45 degrees at its middle point, so the upward check covers a bend as well
    // as a straight run. The winding is tested here, not the stored normals.
    for (const Mesh& m : {MeshBuilder::Plane(3.f, 3.f, 2, 2), MeshBuilder::Strip({{0, 0, 0}, {4, 0, 4}, {8, 0, 4}}, 1.f)})
        for (std::size_t t = 0; t < m.triangleCount(); ++t) EXPECT_GT(FaceNormal(m, t).y, 0.f);
}

TEST(MeshBuilder, StripKeepsItsWidthAcrossAMitredCorner) {
    // A right-angle turn: the corner vertices sit on the bisector, sqrt(2) x half-width out.
    const Mesh m = MeshBuilder::Strip({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}}, 2.f);
    ASSERT_EQ(6u, m.vertexCount());
    EXPECT_NEAR(std::sqrt(2.f), glm::distance(m.positions[2], Vector3(0, 0, 10)), 1e-4f);
    // An end point has no second section to mitre with, so its vertices lie the plain half-width
    // of 2 / 2 = 1 away.
    EXPECT_NEAR(1.f, glm::distance(m.positions[0], Vector3(0, 0, 0)), 1e-5f);
    // The strip's v runs along its length in widths.
    EXPECT_NEAR(10.f, m.uvs[5].y, 1e-4f);
}

TEST(MeshBuilder, TerrainFollowsTheHeightFunctionAndItsSlope) {
    const auto slope = [](float x, float) { return 0.5f * x + 2.f; };
    // The colour callback receives the finished vertex position, height included. At x = 5 the
    // height is 4.5, so red becomes 0.45.
    const Mesh m = MeshBuilder::TerrainGrid(10.f, 6.f, 5, 3, slope, [](const Vector3& p) {
        return Color{p.y / 10.f, 0.f, 0.f, 1.f};
    });
    // Five by three cells need one more grid line each way, and a cell is split into two
    // triangles.
    EXPECT_EQ(6u * 4u, m.vertexCount());
    EXPECT_EQ(5u * 3u * 2u, m.triangleCount());
    ExpectWellFormed(m, "terrain");
    // The upward normal of a height field is (-dh/dx, 1, -dh/dz) scaled to unit length. The slope
    // here is 0.5 along x and 0 along z. As the surface is a flat ramp, one normal holds for every
    // vertex, those on the border included.
    const Vector3 expected = glm::normalize(Vector3(-0.5f, 1.f, 0.f));
    for (std::size_t i = 0; i < m.vertexCount(); ++i) {
        EXPECT_NEAR(slope(m.positions[i].x, m.positions[i].z), m.positions[i].y, 1e-5f);
        EXPECT_NEAR(0.f, glm::distance(expected, m.normals[i]), 1e-4f);
        EXPECT_NEAR(m.positions[i].y / 10.f, m.colors[i].r, 1e-6f);
    }
    // The grid is centred on the origin: a width of 10 starts at x = -5 and a depth of 6 ends at z
    // = 3.
    EXPECT_NEAR(-5.f, m.bounds().min.x, 1e-5f);
    EXPECT_NEAR(3.f, m.bounds().max.z, 1e-5f);
}

TEST(MeshBuilder, ExtrusionCapsCoverTheOutlineOfEitherWinding) {
    // The area is the foot of 2 x 1 plus the upright of 1 x 2.
    const std::vector<Vector2> l = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};  // area 4
    std::vector<Vector2> reversed(l.rbegin(), l.rend());
    for (const auto& outline : {l, reversed}) {
        const Mesh m = MeshBuilder::Extrusion(outline, 1.f);
        float frontArea = 0.f;
        for (std::size_t t = 0; t < m.triangleCount(); ++t) {
            const Vector3 n = FaceNormal(m, t);
            // Side walls have no z part in their normal and the back cap faces -z, so this
            // condition picks out the front cap. Summing its triangles finds gaps or overlaps that
            // a triangle count would miss.
            if (n.z > 0.f && std::abs(n.x) < 1e-6f && std::abs(n.y) < 1e-6f) frontArea += 0.5f * glm::length(n);
        }
        EXPECT_NEAR(4.f, frontArea, 1e-4f);
        ExpectWellFormed(m, "extrusion");
    }
}

TEST(MeshBuilder, VertexColourIsApplied) {
    const Color red{1.f, 0.f, 0.f, 1.f};
    // Every vertex is compared, so a builder that coloured its sides but left out its caps or
    // poles would fail here.
    for (const Mesh& m : {MeshBuilder::Box(Vector3(1.f), red), MeshBuilder::Sphere(1.f, 8, 4, red),
                          MeshBuilder::Cylinder(1.f, 1.f, 8, red), MeshBuilder::Capsule(0.5f, 2.f, 8, 2, red)})
        for (const Color& c : m.colors) EXPECT_EQ(red, c);
}

TEST(MeshBuilder, BadInputIsReportedByShapeAndClamped) {
    struct Case {
        std::function<Mesh()> build;
        std::string message;
        std::size_t triangles;
    };
    // The cylinder is raised from 2 to 3 segments: 3 side quads give 6 triangles and two caps of 3
    // give 6 more, 12 in all. A triangle count of 0 in a row means that the count is not checked,
    // not that the mesh must be empty.
    const std::vector<Case> cases = {
        {[] { return MeshBuilder::Cylinder(0.5f, 1.f, 2); }, "MeshBuilder::Cylinder: segments 2", 3 * 4},
        {[] { return MeshBuilder::Box(Vector3(1.f, -2.f, 1.f)); }, "MeshBuilder::Box: size.y", 12},
        {[] { return MeshBuilder::Capsule(1.f, 1.f); }, "MeshBuilder::Capsule: height", 0},
        {[] { return MeshBuilder::Extrusion({{0, 0}, {1, 0}}, 1.f); }, "outline has 2 points", 0},
        {[] { return MeshBuilder::Extrusion({{0, 0}, {1, 1}, {1, 0}, {0, 1}}, 1.f); }, "not a simple polygon", 0},
        {[] { return MeshBuilder::Strip({{1, 0, 1}, {1, 0, 1}}, 1.f); }, "1 distinct points", 0},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps the message of one shape from satisfying the check of
        // the next.
        LogCapture log;
        const Mesh m = c.build();
        EXPECT_TRUE(log.contains(c.message)) << c.message;
        if (c.triangles > 0) {
            EXPECT_EQ(c.triangles, m.triangleCount()) << c.message;
        }
        // Whatever was wrong with the input, the mesh that comes back still has to pass
        // validation.
        EXPECT_EQ("", m.Validate());
    }
}

TEST(MeshBuilder, TriangulateRejectsACrossedOutline) {
    // The edge from (0, 0) to (1, 1) crosses the one from (1, 0) to (0, 1) at (0.5, 0.5). An empty
    // result stands for failure.
    EXPECT_TRUE(MeshBuilder::Triangulate({{0, 0}, {1, 1}, {1, 0}, {0, 1}}).empty());
    // The result is a flat list of indices, three to a triangle. An outline of n corners gives n -
    // 2 triangles, so the square gives 2.
    EXPECT_EQ(3u * 2u, MeshBuilder::Triangulate({{0, 0}, {1, 0}, {1, 1}, {0, 1}}).size());
}

TEST(Mesh, ValidateNamesTheMeshAndTheProblem) {
    Mesh m("Skid marks");
    m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    // Three positions allow the indices 0 to 2, so the 3 in the last slot is one too far.
    m.indices = {0, 1, 3};
    EXPECT_NE(std::string::npos, m.Validate().find("mesh 'Skid marks': index 2 is 3"));
    m.indices = {0, 1};
    EXPECT_NE(std::string::npos, m.Validate().find("not a whole number of triangles"));
    // The indices are made valid again first, so that the colour count is the fault left to
    // report.
    m.indices = {0, 1, 2};
    m.colors = {Color{}};
    EXPECT_NE(std::string::npos, m.Validate().find("1 colours for 3 positions"));
}

TEST(Mesh, EditsBumpTheVersionSoTheRendererUploadsAgain) {
    Mesh m = MeshBuilder::Box(Vector3(1.f));
    const auto v = m.version();
    // positions is a plain member that can change without Mesh noticing, so an edit like this has
    // to be followed by MarkChanged. RecalculateNormals below moves the version on by itself.
    m.positions[0].x += 1.f;
    m.MarkChanged();
    EXPECT_GT(m.version(), v);
    const auto v2 = m.version();
    m.RecalculateNormals();
    EXPECT_GT(m.version(), v2);
}

TEST(Mesh, AppendCarriesTransformAndKeepsWindingUnderAMirror) {
    Mesh m;
    m.Append(MeshBuilder::Box(Vector3(1.f)), glm::translate(Matrix4(1.f), Vector3(5, 0, 0)));
    // A scale of -1 on one axis reverses the turning direction of every triangle. Append has to
    // swap the index order to match, or the transformed normals would oppose the winding and
    // ExpectWellFormed would fail.
    m.Append(MeshBuilder::Box(Vector3(1.f)), glm::scale(Matrix4(1.f), Vector3(-1, 1, 1)));
    EXPECT_EQ(48u, m.vertexCount());
    // The first box is 1 wide and moved by 5, so it reaches 5 + 0.5. The mirrored one stays around
    // the origin.
    EXPECT_NEAR(5.5f, m.bounds().max.x, 1e-5f);
    ExpectWellFormed(m, "appended");
}

TEST(Mesh, RecalculateNormalsMatchesTheWinding) {
    Mesh m = MeshBuilder::Sphere(2.f, 10, 6);
    const auto before = m.normals;
    m.RecalculateNormals();
    // Normals rebuilt from flat triangles differ a little from the exact sphere normals. With unit
    // vectors, 0.9 allows about 25 degrees of difference but still catches a flipped normal.
    for (std::size_t i = 0; i < m.vertexCount(); ++i) EXPECT_GT(glm::dot(before[i], m.normals[i]), 0.9f) << i;
}

} // namespace
} // namespace tv
