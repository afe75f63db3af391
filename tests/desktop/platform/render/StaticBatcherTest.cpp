/*
 * Feeds hand-made candidates to StaticBatcher and checks when it merges them, when it drops a
 * batch and which ones it refuses. A pass is BeginPass with a frame number, one Offer per
 * candidate, then EndPass; after that Covers tells whether a batch stands in for a candidate and
 * drawn lists the batches for this pass. Stillness is counted in frames, so most tests call
 * Settle, change one thing and run one more Pass. Things are identified by their address, so they
 * must stay in place between passes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "desktop/OffscreenWindow.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/desktop/GlMesh.h"
#include "platform/render/desktop/StaticBatcher.h"

namespace tv {
namespace {

/// Stand-ins for renderers: a mesh, materials and a pose, offered to the batcher pass by
/// pass as the renderer would.
struct Thing {
    std::shared_ptr<Mesh> mesh;
    std::vector<std::shared_ptr<Material>> materials;
    Matrix4 model{1.f};
    int layer = 0;
    bool castShadows = true;
    bool solid = true;

    // Packs the thing as it is at this moment. The id, mesh and materials are pointers into the
    // thing itself, while model and bounds are computed values, the bounds being moved into world
    // space. A changed field reaches the batcher with the next Offer.
    StaticBatcher::Candidate Candidate() const {
        StaticBatcher::Candidate c;
        c.id = this;
        c.mesh = &mesh;
        c.materials = &materials;
        c.model = model;
        c.bounds = mesh->bounds().Transformed(model);
        c.layer = layer;
        c.castShadows = castShadows;
        c.solid = solid;
        return c;
    }
};

class StaticBatching : public ::testing::Test {
protected:
    void SetUp() override {
        window = desktoptest::OpenWindow();
        if (!window) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
        stone = std::make_shared<Material>("Stone", Color{0.5f, 0.5f, 0.5f, 1.f});
        // Three unit boxes centred at x = 0, 3 and 6 that share one material and so qualify for a
        // single batch.
        for (int i = 0; i < 3; ++i) things.push_back(Box({static_cast<float>(i) * 3.f, 0.f, 0.f}, stone));
    }
    Thing Box(Vector3 at, std::shared_ptr<Material> material) {
        Thing t;
        t.mesh = std::make_shared<Mesh>(MeshBuilder::Box({1.f, 1.f, 1.f}));
        t.materials = {std::move(material)};
        t.model = glm::translate(Matrix4(1.f), at);
        return t;
    }
    /// One pass of a new frame over `offered` (all things when empty).
    void Pass(const std::vector<const Thing*>& offered = {}) {
        // Each call advances the frame number, so a Pass counts as one frame of stillness. An
        // empty list stands for all things; a pass that offers nothing cannot be expressed this
        // way.
        batcher->BeginPass(++frame);
        if (offered.empty())
            for (const Thing& t : things) batcher->Offer(t.Candidate());
        else
            for (const Thing* t : offered) batcher->Offer(t->Candidate());
        batcher->EndPass();
    }
    // Offers all things unchanged for kStableFrames + 1 frames, enough for those that qualify to
    // be batched by the last pass.
    void Settle() {
        for (int i = 0; i < StaticBatcher::kStableFrames + 1; ++i) Pass();
    }
    int Covered() const {
        int n = 0;
        for (const Thing& t : things) n += batcher->Covers(&t) ? 1 : 0;
        return n;
    }

    // Declared before the batcher, so the GL context outlives the batcher's GPU meshes.
    std::unique_ptr<DesktopWindow> window;
    std::shared_ptr<Material> stone;
    std::vector<Thing> things;
    // Built together with the fixture, before SetUp opens the window, so constructing a
    // StaticBatcher has to work without a GL context.
    std::unique_ptr<StaticBatcher> batcher = std::make_unique<StaticBatcher>();
    std::int64_t frame = 0;
};

TEST_F(StaticBatching, SettledRenderersOfOneMaterialBecomeOneBatch) {
    Pass();
    EXPECT_EQ(Covered(), 0) << "nothing is batched before it has settled";
    Settle();
    EXPECT_EQ(Covered(), 3);
    ASSERT_EQ(batcher->drawn().size(), 1u);
    const StaticBatcher::Batch& b = *batcher->drawn().front();
    // Three boxes of 12 triangles each.
    EXPECT_EQ(b.triangles, 36u);
    EXPECT_EQ(b.materials.front(), stone);
    EXPECT_TRUE(b.gpu->closed);
    // World bounds over all members: half a box left of x = 0 gives -0.5, and half a box right of
    // x = 6 gives 6.5.
    EXPECT_NEAR(b.bounds.min.x, -0.5f, 1e-5f);
    EXPECT_NEAR(b.bounds.max.x, 6.5f, 1e-5f);
}

TEST_F(StaticBatching, MovingOneMemberBreaksTheBatchInThatPass) {
    Settle();
    things[1].model = glm::translate(Matrix4(1.f), Vector3(3.f, 0.5f, 0.f));
    Pass();
    // The two boxes that stayed lose their cover as well: a batch is dropped as a whole, and its
    // members have to be drawn singly in this pass.
    EXPECT_EQ(Covered(), 0);
    EXPECT_TRUE(batcher->drawn().empty());
    // The two that stayed are batched again from the next frame; the one that moved must settle first.
    Pass();
    EXPECT_TRUE(batcher->Covers(&things[0]));
    EXPECT_FALSE(batcher->Covers(&things[1]));
    EXPECT_TRUE(batcher->Covers(&things[2]));
}

// Each row alters one property of a settled member, and the whole batch must be gone in the very
// next pass. An edited mesh keeps its pointer, so comparing pointers alone would miss that row.
TEST_F(StaticBatching, ChangesThatBreakABatch) {
    const struct {
        const char* what;
        void (*change)(Thing&);
    } cases[] = {
        {"mesh edited", [](Thing& t) { t.mesh->MarkChanged(); }},
        {"mesh replaced", [](Thing& t) { t.mesh = std::make_shared<Mesh>(MeshBuilder::Box({2.f, 1.f, 1.f})); }},
        {"material replaced", [](Thing& t) { t.materials = {std::make_shared<Material>("Other")}; }},
        {"material made transparent", [](Thing& t) { t.materials.front()->transparent = true; }},
        {"layer changed", [](Thing& t) { t.layer = 5; }},
        {"shadow casting turned off", [](Thing& t) { t.castShadows = false; }},
    };
    for (const auto& c : cases) {
        // A new batcher forgets the previous row. The flag is reset because one row makes the
        // shared stone material itself transparent, which would keep the later rows from batching.
        batcher = std::make_unique<StaticBatcher>();
        stone->transparent = false;
        for (int i = 0; i < 3; ++i) things[static_cast<std::size_t>(i)] = Box({static_cast<float>(i) * 3.f, 0.f, 0.f}, stone);
        Settle();
        ASSERT_EQ(Covered(), 3) << c.what;
        c.change(things[2]);
        Pass();
        EXPECT_EQ(Covered(), 0) << c.what;
    }
}

// Here some members are offered and one is not, so the batch would draw something that is gone. A
// pass that offers none of the members is a different case and keeps the batch.
TEST_F(StaticBatching, MemberMissingFromAPassBreaksTheBatch) {
    Settle();
    Pass({&things[0], &things[2]});  // things[1] was disabled or destroyed
    EXPECT_FALSE(batcher->Covers(&things[0]));
    EXPECT_TRUE(batcher->drawn().empty());
}

TEST_F(StaticBatching, PassThatOffersNoMemberKeepsTheBatchForLater) {
    Settle();
    Thing other = Box({0.f, 0.f, 50.f}, std::make_shared<Material>("Other"));
    Pass({&other});  // a camera that does not draw the batch's layer
    EXPECT_TRUE(batcher->drawn().empty());
    // A single pass brings back all three, which shows that the batch was kept and did not have to
    // settle again.
    Pass();
    EXPECT_EQ(Covered(), 3);
}

// Two boxes are offered and the second is given one disqualifying trait. The first then has no
// partner, so neither may be covered, even after settling.
TEST_F(StaticBatching, RenderersThatAreNotBatched) {
    const struct {
        const char* what;
        void (*change)(Thing&);
    } cases[] = {
        {"different materials", [](Thing& t) { t.materials = {std::make_shared<Material>("Mine")}; }},
        {"transparent", [](Thing& t) {
             t.materials = {std::make_shared<Material>("Glass")};
             t.materials.front()->transparent = true;
         }},
        {"two materials", [](Thing& t) { t.materials.push_back(t.materials.front()); }},
        {"dynamic mesh", [](Thing& t) { t.mesh->dynamic = true; }},
        {"sub-meshes", [](Thing& t) { t.mesh->subMeshes = {SubMesh{0, 18}, SubMesh{18, 18}}; }},
        {"large mesh", [](Thing& t) { *t.mesh = MeshBuilder::Plane(10.f, 10.f, 50, 50); }},
        {"another layer", [](Thing& t) { t.layer = 3; }},
        {"surface (open or flat)", [](Thing& t) { t.solid = false; }},
        {"far away", [](Thing& t) { t.model = glm::translate(Matrix4(1.f), Vector3(500.f, 0.f, 0.f)); }},
    };
    for (const auto& c : cases) {
        // The refilled vector can reuse the old addresses, which serve as ids, so a new batcher is
        // needed to keep the rows apart.
        batcher = std::make_unique<StaticBatcher>();
        things.clear();
        things.push_back(Box({0.f, 0.f, 0.f}, stone));
        things.push_back(Box({3.f, 0.f, 0.f}, stone));
        c.change(things[1]);
        Settle();
        EXPECT_FALSE(batcher->Covers(&things[1])) << c.what;
        EXPECT_FALSE(batcher->Covers(&things[0])) << c.what << ": a batch of one is no batch";
    }
}

TEST_F(StaticBatching, SeveralPassesInOneFrameCountAsOneFrameOfStillness) {
    for (int i = 0; i < StaticBatcher::kStableFrames + 1; ++i) {
        // The frame number stays at 1 while the number of passes equals that of Settle. Counting
        // passes instead of frames would batch everything here, as happens when several cameras
        // draw within one frame.
        batcher->BeginPass(1);
        for (const Thing& t : things) batcher->Offer(t.Candidate());
        batcher->EndPass();
    }
    EXPECT_EQ(Covered(), 0);
}

} // namespace
} // namespace tv
