/*
 * Drives the free ride car into a handbrake slide and checks both kinds of tyre mark: the sections
 * counted by the shared ring and the strips laid by each wheel's own builder.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "FreeRideScene.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "vehicle/Skidmarks.h"
#include "vehicle/TireMarkCreate.h"
#include "vehicle/VehicleParent.h"
#include "vehicle/Wheel.h"

namespace tv {
namespace {

int LiveStrips(const VehicleParent& vp) {
    int n = 0;
    // Empty wheel slots and wheels without a mark builder count as zero.
    for (const Ref<Wheel>& w : vp.wheels)
        if (w)
            if (auto t = w->GetComponent<TireMarkCreate>()) n += t->liveStrips();
    return n;
}

// Free ride in the city: up the street from the start, then a handbrake turn. The ring on
// "Skid" gains sections while the car slides and the wheels' builders lay strips.
TEST(CitySkidMarks, AHandbrakeTurnInFreeRideLaysSectionsAndStrips) {
    FreeRideScene s;
    ASSERT_TRUE(s.vp);
    GameObject* skid = s.engine.Find("Skid");
    ASSERT_TRUE(skid);
    const Ref<Skidmarks> ring = skid->GetComponent<Skidmarks>();
    ASSERT_TRUE(ring);
    s.RunUntil(5.0);  // "GO"
    s.Frame([](Input& in) { in.FeedKey(KeyCode::UpArrow, true); });
    s.RunUntil(8.0);
    // Taken after the straight run, so marks from pulling away do not count towards the slide.
    const long long before = ring->sectionsLaid();
    s.Frame([](Input& in) {
        in.FeedKey(KeyCode::UpArrow, false);
        in.FeedKey(KeyCode::RightArrow, true);
        in.FeedKey(KeyCode::Space, true);
    });
    // The peak over the slide, as the number of live strips can change from frame to frame.
    int mostStrips = 0;
    std::string look;
    while (s.engine.time().time < 9.5) {
        s.Frame();
        mostStrips = std::max(mostStrips, LiveStrips(*s.vp));
        // curMark may be null when a wheel lays nothing, so the material name is read during the
        // slide and the first one found is kept.
        for (const Ref<Wheel>& w : s.vp->wheels)
            if (auto t = w ? w->GetComponent<TireMarkCreate>() : nullptr; t && t->curMark && look.empty())
                look = t->curMark->GetComponent<MeshRenderer>()->material()->name;
    }
    EXPECT_GT(ring->sectionsLaid(), before + 8) << "sections under the sliding wheels";
    EXPECT_GE(mostStrips, 2) << "strips under at least two wheels";
    EXPECT_EQ(look, "Tire Mark Road") << "the road's strip look from the materials file";
}

} // namespace
} // namespace tv
