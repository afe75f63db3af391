#include <gtest/gtest.h>

#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "vehicle/CarRig.h"
#include "vehicle/GlobalControl.h"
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
        GlobalControl::tireMarkLengthStatic = length;
        GlobalControl::tireMarkGapStatic = 0.f;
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
            if (edge < 8 || edge > s.b->curEdge || edge >= TireMarkCreate::StripLength()) {
                EXPECT_EQ(col[i].a, 0.f) << c.slip << ": clear, vertex " << i;
            } else {
                EXPECT_GE(col[i].a, 0.9f * c.slide - 1e-6f) << c.slip << " vertex " << i;
                EXPECT_LE(col[i].a, c.slide + 1e-6f) << c.slip << " vertex " << i;
            }
        }
    }
    GlobalControl::tireMarkLengthStatic = 20;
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
            lastLeft = s.b->verts()[static_cast<std::size_t>(TireMarkCreate::StripLength())];
            lastRight = s.b->verts()[static_cast<std::size_t>(TireMarkCreate::StripLength()) + 1];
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
    GlobalControl::tireMarkLengthStatic = 20;
}

} // namespace
} // namespace tv
