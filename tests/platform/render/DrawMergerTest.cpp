/*
 * Offers small quads to a DrawMerger and checks which of them end up in one draw and what the
 * merged mesh holds. Each pass runs from BeginPass through one Offer per strip to EndPass, after
 * which drawn() lists the looks to draw. The merger keeps its builds between passes, so the same
 * strips can be offered again to see whether it rebuilds.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/render/DrawMerger.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace tv {
namespace {

/// A strip as the renderer would offer it: a quad of two triangles, a look and a pose.
struct Strip {
    std::shared_ptr<Mesh> mesh;
    std::vector<std::shared_ptr<Material>> materials;
    Matrix4 model{1.f};
    int layer = 0;
    bool receiveShadows = true;

    // The candidate points at this strip's own members and uses its address as identity. A strip
    // must therefore stay alive and in place while its candidate is in use, and keep its address
    // to be recognised in the next pass.
    DrawMerger::Candidate Candidate() const {
        DrawMerger::Candidate c;
        c.id = this;
        c.mesh = &mesh;
        c.materials = &materials;
        c.model = model;
        c.layer = layer;
        c.castShadows = false;
        c.receiveShadows = receiveShadows;
        return c;
    }
};

// Four vertices span 0.4 by 1 in the ground plane. The two triangles share the diagonal from 0 to
// 3 and are wound to face up, like the normals.
std::shared_ptr<Mesh> Quad() {
    auto m = std::make_shared<Mesh>();
    m->dynamic = true;
    for (const Vector3 p : {Vector3(-0.2f, 0.f, 0.f), Vector3(0.2f, 0.f, 0.f), Vector3(-0.2f, 0.f, 1.f),
                            Vector3(0.2f, 0.f, 1.f)}) {
        m->positions.push_back(p);
        m->normals.push_back(kVectorUp);
        m->colors.push_back(Color{1.f, 1.f, 1.f, 0.9f});
        m->uvs.push_back(Vector2(0.f));
    }
    m->indices = {0, 3, 1, 0, 2, 3};
    return m;
}

// Each call makes a new material with the same values, so two looks differ only in name and
// object.
std::shared_ptr<Material> Look(const char* name) {
    auto m = std::make_shared<Material>(name, Color{0.04f, 0.04f, 0.045f, 0.85f});
    m->transparent = true;
    return m;
}

Matrix4 At(float x, float z) { return glm::translate(Matrix4(1.f), Vector3(x, 0.f, z)); }

TEST(DrawMerger, StripsOfOneLookShareADrawAndOthersKeepTheirOwn) {
    const auto rubber = Look("rubber"), mud = Look("mud");
    struct Case {
        const char* what;
        std::shared_ptr<Material> secondLook;
        int secondLayer;
        bool secondReceivesShadows;
        std::size_t looks;
    };
    // Each case changes one property of the second strip against the first, so a wrong number of
    // draws points at that property.
    const Case cases[] = {
        {"same look", rubber, 0, true, 1},
        {"another material", mud, 0, true, 2},
        {"another layer", rubber, 3, true, 2},
        {"other shadow flags", rubber, 0, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Strip a{Quad(), {rubber}, At(0.f, 0.f)};
        Strip b{Quad(), {c.secondLook}, At(5.f, 0.f), c.secondLayer, c.secondReceivesShadows};
        DrawMerger merger;
        merger.BeginPass();
        EXPECT_TRUE(merger.Offer(a.Candidate()));
        EXPECT_TRUE(merger.Offer(b.Candidate()));
        merger.EndPass();
        ASSERT_EQ(merger.drawn().size(), c.looks);
        std::size_t triangles = 0;
        for (const DrawMerger::Look* look : merger.drawn()) {
            triangles += look->mesh->triangleCount();
            // With one look both strips are its members, 2 / 1 = 2; with two looks each has one, 2
            // / 2 = 1.
            EXPECT_EQ(look->memberCount, 2u / c.looks);
        }
        EXPECT_EQ(triangles, 4u) << "every triangle of both strips, once";
    }
}

TEST(DrawMerger, MergedVerticesAreWhereTheStripsLieInTheWorld) {
    const auto rubber = Look("rubber");
    Strip a{Quad(), {rubber}, At(0.f, 0.f)};
    Strip b{Quad(), {rubber}, At(5.f, 2.f)};
    DrawMerger merger;
    merger.BeginPass();
    merger.Offer(a.Candidate());
    merger.Offer(b.Candidate());
    merger.EndPass();
    ASSERT_EQ(merger.drawn().size(), 1u);
    const DrawMerger::Look& look = *merger.drawn().front();
    // Strips are appended in the order offered: vertices 0 to 3 belong to the first, 4 to 7 to the
    // second. Vertex 4 is the second quad's corner (-0.2, 0, 0) moved by (5, 0, 2), giving (4.8,
    // 0, 2).
    ASSERT_EQ(look.mesh->positions.size(), 8u);
    EXPECT_EQ(look.mesh->positions[4], Vector3(4.8f, 0.f, 2.f));
    // Each quad has six indices, so entry 6 is the second's first: its local 0 plus the four
    // vertices before it.
    EXPECT_EQ(look.mesh->indices[6], 4u) << "the second strip's triangles point at its own vertices";
    EXPECT_FLOAT_EQ(look.mesh->colors[5].a, 0.9f) << "opacity per edge is kept";
    // The far corner (0.2, 0, 1) moved by (5, 0, 2) gives 5.2 and 3, so the bounds are in world
    // space too.
    EXPECT_FLOAT_EQ(look.bounds.max.x, 5.2f);
    EXPECT_FLOAT_EQ(look.bounds.max.z, 3.f);
}

TEST(DrawMerger, ALookFollowsMovesFadesAndStripsGoneAndRebuildsOnlyThen) {
    const auto rubber = Look("rubber");
    Strip onCar{Quad(), {rubber}, At(0.f, 0.f)};
    Strip onRoad{Quad(), {rubber}, At(5.f, 0.f)};
    DrawMerger merger;
    const auto pass = [&](const std::vector<const Strip*>& strips) {
        merger.BeginPass();
        for (const Strip* s : strips) merger.Offer(s->Candidate());
        merger.EndPass();
    };
    pass({&onCar, &onRoad});
    // Later counts are compared with this one, so the test does not depend on how many rebuilds
    // the first pass takes.
    const std::int64_t first = merger.rebuilds();
    pass({&onCar, &onRoad});
    EXPECT_EQ(merger.rebuilds(), first) << "nothing changed: the last build is drawn again";

    onCar.model = At(0.f, 3.f);  // the object it lies on moved
    pass({&onCar, &onRoad});
    EXPECT_EQ(merger.rebuilds(), first + 1);
    EXPECT_EQ(merger.drawn().front()->mesh->positions[0], Vector3(-0.2f, 0.f, 3.f)) << "the strip moved with it";

    for (Color& c : onRoad.mesh->colors) c.a -= 0.5f;  // fading
    // The colours are edited in place, so the mesh pointer and pose stay the same; MarkChanged is
    // what announces the edit. Vertex 4 is the road strip's first, and its opacity drops from 0.9
    // to 0.4.
    onRoad.mesh->MarkChanged();
    pass({&onCar, &onRoad});
    EXPECT_EQ(merger.rebuilds(), first + 2);
    EXPECT_FLOAT_EQ(merger.drawn().front()->mesh->colors[4].a, 0.4f);

    pass({&onCar});  // faded away: no longer drawn
    ASSERT_EQ(merger.drawn().size(), 1u);
    // A strip that is not offered leaves the look without being removed explicitly: two triangles
    // remain of four.
    EXPECT_EQ(merger.drawn().front()->memberCount, 1u);
    EXPECT_EQ(merger.drawn().front()->mesh->triangleCount(), 2u);

    pass({});
    EXPECT_TRUE(merger.drawn().empty()) << "a look without strips draws nothing";
}

TEST(DrawMerger, MeshesThatCannotBeMergedAreLeftToTheirOwnDraw) {
    const auto rubber = Look("rubber");
    struct Case {
        std::string what;
        // Each function breaks one condition of an otherwise mergeable quad. For example, index 4
        // is one past its vertices 0 to 3, and one colour fewer leaves three for four positions.
        void (*spoil)(Strip&);
    };
    const Case cases[] = {
        {"two materials", [](Strip& s) { s.materials.push_back(s.materials.front()); }},
        {"no triangles", [](Strip& s) { s.mesh->indices.clear(); }},
        {"an index past the vertices", [](Strip& s) { s.mesh->indices[2] = 4; }},
        {"colours that do not fit", [](Strip& s) { s.mesh->colors.pop_back(); }},
        {"too many vertices", [](Strip& s) {
             s.mesh->positions.resize(DrawMerger::kMaxMemberVertices + 1);
             // The other vertex arrays are emptied so that their lengths cannot be the reason for
             // the refusal.
             s.mesh->normals.clear();
             s.mesh->colors.clear();
             s.mesh->uvs.clear();
         }},
        {"two sub-meshes", [](Strip& s) { s.mesh->subMeshes = {{0, 3}, {3, 3}}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new strip for each case, since spoiling alters its mesh and materials for good.
        Strip s{Quad(), {rubber}};
        c.spoil(s);
        DrawMerger merger;
        merger.BeginPass();
        EXPECT_FALSE(merger.Offer(s.Candidate()));
        merger.EndPass();
        EXPECT_TRUE(merger.drawn().empty());
    }
}

} // namespace
} // namespace tv
