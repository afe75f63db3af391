/*
 * Checks what the driver reads on screen: first the text helpers as plain functions, then the
 * widgets in a running scene. HudRig wires a car, its stunt detector and the HUD together and runs
 * one frame, so the HUD has found the detector before a test begins. From there a test writes a
 * source value, runs a frame and reads the text or fill that results. The popup case follows the
 * longest path, from the detector's text and score through the HUD's hold time to the popup's
 * label.
 */
#include "race/VehicleHud.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "race/StuntDetect.h"
#include "race/StuntPopup.h"
#include "race/boostbar.h"
#include "vehicle/VehicleParent.h"

namespace tv {
namespace {

constexpr double kFrame = 1.0 / 60.0;

struct SpeedCase {
    float metresPerSecond;
    const char* shown;
};

TEST(VehicleHud, SpeedReadsInWholeMilesPerHour) {
    // One metre per second is about 2.237 mph: 27.78 gives 62.1, shown as 62, and 44.704 gives
    // 100. The slight negative speed checks that no minus sign appears.
    for (const SpeedCase& c : {SpeedCase{0.f, "0"}, SpeedCase{27.78f, "62"}, SpeedCase{-0.1f, "0"},
                               SpeedCase{44.704f, "100"}})
        EXPECT_EQ(VehicleHud::SpeedText(c.metresPerSecond), c.shown) << c.metresPerSecond;
}

// The argument is an index with reverse and neutral in front, so forward gears read one lower:
// index 7 is gear 6.
TEST(VehicleHud, GearboxShowsReverseNeutralAndGearsCountedFromOne) {
    EXPECT_EQ(VehicleHud::GearText(0), "Gear: R");
    EXPECT_EQ(VehicleHud::GearText(1), "Gear: N");
    EXPECT_EQ(VehicleHud::GearText(2), "Gear: 1");
    EXPECT_EQ(VehicleHud::GearText(7), "Gear: 6");
}

TEST(VehicleHud, ContinuousTransmissionShowsTheRatioWithTwoDecimals) {
    EXPECT_EQ(VehicleHud::RatioText(2.5f), "Ratio: 2.50");
    EXPECT_EQ(VehicleHud::RatioText(0.333f), "Ratio: 0.33");
}

TEST(VehicleHud, SteeringModeNamesThePreset) {
    EXPECT_EQ(VehicleHud::SteeringModeText(0), "Normal Steering");
    EXPECT_EQ(VehicleHud::SteeringModeText(1), "Skid Steering");
    EXPECT_EQ(VehicleHud::SteeringModeText(2), "Crab Steering");
    // A value outside the presets falls back to the same text as preset 2.
    EXPECT_EQ(VehicleHud::SteeringModeText(-1), "Crab Steering");
}

struct HudRig {
    // Must stay the first member: the references below are initialised from it in declaration
    // order.
    Engine engine;
    GameObject& car = engine.CreateGameObject("Car");
    Text& stunt = engine.CreateGameObject("Stunt").AddComponent<Text>();
    Text& score = engine.CreateGameObject("Score").AddComponent<Text>();
    StuntDetect* detector = nullptr;
    VehicleHud* hud = nullptr;
    explicit HudRig(bool stuntMode) {
        PhysicsWorld::Of(engine);
        // There is no ground in the scene, so gravity would make the car fall during the frames.
        car.AddComponent<Rigidbody>().useGravity = false;
        // The car's own per-step work is not needed to read its values.
        car.AddComponent<VehicleParent>().SetEnabled(false);
        detector = &car.AddComponent<StuntDetect>();
        hud = &engine.CreateGameObject("Hud").AddComponent<VehicleHud>([&](VehicleHud& h) {
            h.targetVehicle = &car;
            h.stuntText = &stunt;
            h.scoreText = &score;
            h.stuntMode = stuntMode;
        });
        engine.RunFrame(kFrame);
    }
};

TEST(VehicleHud, WithoutStuntModeTheStuntWidgetsAreHiddenAndTheDetectorIsNotLookedUp) {
    HudRig rig(false);
    EXPECT_FALSE(rig.stunt.gameObject().activeSelf());
    EXPECT_FALSE(rig.score.gameObject().activeSelf());
    // The car does carry a detector, so an empty reference means that the HUD did not search for
    // it.
    EXPECT_FALSE(rig.hud->stunter);
}

TEST(VehicleHud, InStuntModeTheScoreOfTheCarsDetectorShowsWithThousandsSeparators) {
    HudRig rig(true);
    EXPECT_TRUE(rig.stunt.gameObject().activeSelf());
    EXPECT_TRUE(rig.score.gameObject().activeSelf());
    // The rig never assigns `stunter`; the HUD finds the detector through its target vehicle.
    EXPECT_EQ(rig.hud->stunter.get(), rig.detector);
    rig.detector->score = 1234.6f;
    rig.engine.RunFrame(kFrame);
    EXPECT_EQ(rig.score.text, "Score: 1,235");
}

TEST(StuntPopup, ShowsTheStuntThenItsPointsUntilTheHudLetsTheTextGo) {
    HudRig rig(true);
    rig.detector->SetEnabled(false);  // the test writes what the detector would
    auto& popup = rig.stunt.gameObject().AddComponent<StuntPopup>();
    popup.hud = rig.hud;
    popup.text = &rig.stunt;
    // This is the score before the jump is banked. The popup shows the gain, 240 - 100 = 140, and
    // not the total.
    rig.detector->score = 100.f;
    rig.detector->stuntString = "Jump: 12 m";
    rig.engine.RunFrame(kFrame);
    EXPECT_EQ(rig.stunt.text, "Jump: 12 m");
    // Landing banks the jump and empties the detector's text in the same step.
    rig.detector->stuntString.clear();
    rig.detector->score = 240.f;
    rig.engine.RunFrame(kFrame);
    EXPECT_EQ(rig.stunt.text, "Jump: 12 m  +140");
    // 150 frames are 2.5 s.
    for (int i = 0; i < 150; ++i) rig.engine.RunFrame(kFrame);  // past the HUD's 2 s hold
    EXPECT_EQ(rig.stunt.text, "");
    // A crash scores nothing and shows no points.
    rig.detector->stuntString = "Crashed";
    rig.engine.RunFrame(kFrame);
    rig.detector->stuntString.clear();
    rig.engine.RunFrame(kFrame);
    // The score stayed at 240 between the two frames, so no points are appended.
    EXPECT_EQ(rig.stunt.text, "Crashed");
}

TEST(boostbar, TheGaugeFillsHalfTheRingWhenFull) {
    Engine engine;
    GameObject& go = engine.CreateGameObject("BoostGauge");
    Image& ring = go.AddComponent<Image>();
    ring.type = ImageType::Filled;
    auto& gauge = go.AddComponent<boostbar>();
    gauge._bar = &ring;
    // Fill is value / 100 * 0.5, so 50 gives 0.25 and a full gauge stops at half the ring.
    for (const auto& [value, fill] : {std::pair{0.f, 0.f}, std::pair{50.f, 0.25f}, std::pair{100.f, 0.5f}}) {
        gauge._boostValue = value;
        engine.RunFrame(kFrame);
        EXPECT_FLOAT_EQ(ring.fillAmount(), fill) << value;
    }
}

} // namespace
} // namespace tv
