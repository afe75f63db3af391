#include <gtest/gtest.h>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "vehicle/CarRig.h"
#include "vehicle/GlobalControl.h"
#include "vehicle/TireMark.h"
#include "vehicle/TireMarkCreate.h"
#include "vehicle/Wheel.h"

namespace tv {
namespace {

// One strip builder on the rig's first wheel, resting on the road. Slips are written by hand
// and the builder updated directly (a 0.02 s frame each, no gap), so every update fixes an edge.
struct Strip {
    explicit Strip(int length) {
        rig.Run(0.1);
        b = &rig.wheels[0]->gameObject().AddComponent<TireMarkCreate>();
        b->slipThreshold = 1.f;
        rig.Run(0.04);
        GlobalControl::tireMarkLengthStatic(rig.engine) = length;
        GlobalControl::tireMarkGapStatic(rig.engine) = 0.f;
    }
    void Slide(float slip, int row = 0, int updates = 1) {
        for (int i = 0; i < updates; ++i) {
            Wheel& w = *rig.wheels[0];
            w.grounded = true;
            w.connected = true;
            w.sidewaysSlip = slip;
            w.forwardSlip = 0.f;
            w.contactPoint.surfaceType = row;
            b->Update();
        }
    }
    CarRig rig;
    TireMarkCreate* b = nullptr;
};

TEST(TireMarkCreate, EdgeOpacityStaysWithinTheSlideBand) {
    struct Case {
        float slip;   // over a threshold of 1
        float slide;  // clamp01(slip - threshold)
    };
    for (const Case c : {Case{1.2f, 0.2f}, Case{1.7f, 0.7f}, Case{2.f, 1.f}, Case{6.f, 1.f}}) {
        Strip s(20);
        s.Slide(c.slip, 0, 15);
        ASSERT_TRUE(s.b->creatingMark) << c.slip;
        const auto& col = s.b->colors();
        for (std::size_t i = 0; i < col.size(); ++i) {
            EXPECT_GE(col[i].a, 0.f) << c.slip << " vertex " << i;
            EXPECT_LE(col[i].a, 1.f) << c.slip << " vertex " << i;
            // The start, the first two edges fixed, the last edge and what is not laid yet are clear.
            const int edge = static_cast<int>(i) & ~1;
            if (edge < 8 || edge > s.b->curEdge || edge >= s.b->StripLength()) {
                EXPECT_EQ(col[i].a, 0.f) << c.slip << ": clear, vertex " << i;
            } else {
                EXPECT_GE(col[i].a, 0.9f * c.slide - 1e-6f) << c.slip << " vertex " << i;
                EXPECT_LE(col[i].a, c.slide + 1e-6f) << c.slip << " vertex " << i;
            }
        }
    }
}

TEST(TireMarkCreate, ARowChangeOrAFullStripStartsANewStripFromTheLastEdge) {
    struct Case {
        const char* what;
        int length;
        int firstUpdates;  // on row 0
        int nextRow;
    };
    const Case cases[] = {
        {"road to mud", 20, 5, 1},
        {"mud to grass", 20, 4, 2},
        {"a full strip goes on on the same row", 6, 2, 0},
    };
    for (const Case& c : cases) {
        Strip s(c.length);
        const int firstRow = c.nextRow == 2 ? 1 : 0;
        s.Slide(3.f, firstRow, c.firstUpdates);
        ASSERT_TRUE(s.b->creatingMark) << c.what;
        const Ref<GameObject> first = s.b->curMark;
        // Drive on until a new strip is open.
        int updates = 0;
        Vector3 lastLeft{0.f}, lastRight{0.f};
        while (s.b->curMark == first && updates < 20) {
            lastLeft = s.b->verts()[static_cast<std::size_t>(s.b->StripLength())];
            lastRight = s.b->verts()[static_cast<std::size_t>(s.b->StripLength()) + 1];
            s.Slide(3.f, c.nextRow);
            ++updates;
        }
        if (!s.b->creatingMark) s.Slide(3.f, c.nextRow);  // a row change closes; the next update opens
        ASSERT_TRUE(s.b->creatingMark) << c.what;
        ASSERT_TRUE(s.b->curMark) << c.what;
        EXPECT_NE(s.b->curMark.get(), first.get()) << c.what;
        EXPECT_TRUE(first) << c.what << ": the closed strip stays to fade";
        EXPECT_EQ(s.b->liveStrips(), 2) << c.what;
        EXPECT_EQ(s.b->verts()[0], lastLeft) << c.what << ": continued from the last edge";
        EXPECT_EQ(s.b->verts()[1], lastRight) << c.what;
        const auto& mats = s.b->tireMarkMaterials;
        ASSERT_GT(mats.size(), static_cast<std::size_t>(c.nextRow)) << c.what;
        EXPECT_EQ(s.b->curMark->GetComponent<MeshRenderer>()->material().get(),
                  mats[static_cast<std::size_t>(c.nextRow)].get())
            << c.what << ": the new row's material";
    }
}

// Strips that have faded are laid again: a second slide after the first one's strips are
// gone makes no new objects, and nothing faded is found or drawn as a strip.
TEST(TireMarkCreate, AFadedStripIsLaidAgainInsteadOfANewOne) {
    Strip s(6);
    GlobalControl::tireFadeTimeStatic(s.rig.engine) = 0.2f;
    auto stripObjects = [&] {
        int n = 0;
        for (const auto& o : s.rig.engine.objects())
            if (!o->destroyRequested() && o->GetComponent<TireMark>()) ++n;
        return n;
    };
    s.Slide(3.f, 0, 12);  // two full strips and a third under way
    s.Slide(0.f);         // the slide ends: the open strip closes
    ASSERT_FALSE(s.b->creatingMark);
    const int made = stripObjects();
    ASSERT_GE(made, 3);
    s.rig.Run(1.5);  // fade time, a second of fading and a little more
    EXPECT_EQ(s.b->liveStrips(), 0);
    EXPECT_EQ(s.b->spareStrips(), made);
    EXPECT_FALSE(s.rig.engine.Find("Tire Mark")) << "a faded strip is no strip";
    for (const auto& o : s.rig.engine.objects()) {
        if (auto f = o->GetComponent<MeshFilter>(); f && o->GetComponent<TireMark>()) {
            EXPECT_TRUE(f->mesh->indices.empty()) << "a spare draws nothing";
        }
    }

    s.Slide(3.f, 1, 11);  // again, on another row, ending with a strip under way
    EXPECT_TRUE(s.b->creatingMark);
    EXPECT_EQ(stripObjects(), made) << "the spares were laid again";
    EXPECT_EQ(s.b->liveStrips() + s.b->spareStrips(), made);
    ASSERT_TRUE(s.b->curMark);
    EXPECT_EQ(s.b->curMark->name, "Tire Mark");
    EXPECT_EQ(s.b->curMark->GetComponent<MeshRenderer>()->material().get(), s.b->tireMarkMaterials[1].get())
        << "a reused strip takes the new row's material";
    TireMark* tm = s.b->curMark->GetComponent<TireMark>().get();
    ASSERT_TRUE(tm);
    EXPECT_EQ(tm->fadeTime, -1.f) << "an open strip never fades";
    EXPECT_FALSE(tm->fading);
}

// A builder that goes (the wheel came off, the car was removed) takes its spares with it;
// its closed strips fade on their own and then go too.
TEST(TireMarkCreate, ABuilderThatGoesLeavesNoStripsBehind) {
    Strip s(6);
    GlobalControl::tireFadeTimeStatic(s.rig.engine) = 0.2f;
    s.Slide(3.f, 0, 12);
    s.Slide(0.f);
    s.rig.Run(1.5);  // all faded: spares now
    s.Slide(3.f, 0, 4);
    s.Slide(0.f);  // one closed strip fading, the rest spare
    ASSERT_GT(s.b->spareStrips(), 0);
    ASSERT_GT(s.b->liveStrips(), 0);
    s.rig.engine.Destroy(*s.b);
    s.b = nullptr;
    s.rig.Run(1.5);
    for (const auto& o : s.rig.engine.objects()) EXPECT_FALSE(o->GetComponent<TireMark>()) << o->name;
}

} // namespace
} // namespace tv
