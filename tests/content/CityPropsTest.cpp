#include <gtest/gtest.h>

#include <string>

#include "FreeRideScene.h"
#include "controls/DriveScene.h"
#include "platform/audio/AudioListener.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/ui/RawImage.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "race/DestructObject.h"
#include "vehicle/VehicleParent.h"

namespace tv {
namespace {

int Broken(Engine& e) {
    int n = 0;
    for (const auto& d : e.FindObjectsOfType<DestructObject>()) n += d->isDestroyed ? 1 : 0;
    return n;
}

// Free ride: the cone stacks behind the start stand untouched while the car drives away
// from them; backing into the first one breaks it and only it, once. Meanwhile the frame
// counter shows the frames of each second.
TEST(CityProps, TheConeStacksBehindTheStartBreakWhenTheCarBacksIntoOne) {
    FreeRideScene s;
    ASSERT_TRUE(s.vp);
    GameObject* first = s.engine.Find("Cone Stack 0");
    ASSERT_TRUE(first);
    ASSERT_EQ(s.engine.FindObjectsOfType<DestructObject>().size(), 3u);
    s.RunUntil(5.0);  // "GO"
    s.RunUntil(8.0, [](Input& in) { in.FeedKey(KeyCode::UpArrow, true); });
    EXPECT_EQ(Broken(s.engine), 0) << "driving away leaves them standing";

    // Put the car 8 m north of the first stack, facing north (its back to it), and reverse.
    const Vector3 at = first->transform().position();
    s.PutCar(Vector3(at.x, at.y + 0.6f, at.z + 8.f), 0.f);
    const double t = s.engine.time().time;
    s.RunUntil(t + 0.2, [](Input& in) { in.FeedKey(KeyCode::UpArrow, false); });
    s.RunUntil(t + 5.0, [](Input& in) { in.FeedKey(KeyCode::DownArrow, true); });
    EXPECT_EQ(Broken(s.engine), 1) << "the stack backed into";
    EXPECT_TRUE(first->GetComponent<DestructObject>()->isDestroyed);

    GameObject* fps = s.engine.Find("Canvas/FPS");
    ASSERT_TRUE(fps);
    const std::string shown = fps->GetComponent<Text>()->text;
    EXPECT_TRUE(shown == "FPS: 59" || shown == "FPS: 60") << shown << ": frames of 1/60 s, a second of them";
}

// The race opens under its title card, with the chequered banner scrolling along it; 3.5 s
// in the card is gone and the race screen and the camera's ear carry on. The plazas'
// fountains throw water all the while.
TEST(CityProps, TheRaceOpensUnderItsTitleCardForThreeAndAHalfSeconds) {
    DriveScene::Setup setup;
    setup.scene = "GAME";
    DriveScene s(std::move(setup));
    s.RunUntil(1.0);
    GameObject* card = s.engine.Find("Intro Card");
    ASSERT_TRUE(card);
    const RawImage* banner = s.engine.Find("Intro Card/Band/Banner")->GetComponent<RawImage>().get();
    ASSERT_TRUE(banner);
    const float x1 = banner->uvRect.x;
    EXPECT_EQ(banner->uvRect.width, 10.f);
    EXPECT_EQ(banner->uvRect.height, 0.5f);
    s.RunUntil(2.0);
    EXPECT_NEAR(banner->uvRect.x - x1, -0.8f * 0.25f, 0.02f) << "a fifth of a texture width a second";
    s.RunUntil(3.45);
    EXPECT_TRUE(s.engine.Find("Intro Card"));
    s.RunUntil(3.6);
    EXPECT_FALSE(s.engine.Find("Intro Card"));
    GameObject* canvas = s.engine.Find("Canvas");
    ASSERT_TRUE(canvas);
    EXPECT_TRUE(canvas->activeInHierarchy());
    ASSERT_TRUE(s.camera);
    EXPECT_TRUE(s.camera->GetComponent<AudioListener>()->enabled());
    int sprays = 0;
    for (const auto& p : s.engine.FindObjectsOfType<ParticleSystem>())
        if (p->gameObject().name == "Fountain Spray") {
            ++sprays;
            EXPECT_EQ(p->rateOverTime, 40.f);
            EXPECT_GT(p->particleCount(), 10);
        }
    EXPECT_EQ(sprays, 2) << "one on each plaza";
}

} // namespace
} // namespace tv
