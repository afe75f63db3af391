/*
 * Follows a driver's intent from its source to the car: setters, on-screen controls, keys, gamepad
 * actions or a drive script fill the wish collector, and the car's relay carries those wishes into
 * the vehicle's inputs. The wish tests feed events into one frame of a DriveScene and read the
 * fields straight after it. The driving tests first run past the start hold, then look at the car
 * and the chase camera as well. The control type given to the scene, 0 for touch or 1 for gamepad,
 * decides whether gamepad values count.
 */
#include "controls/MobileInput.h"

#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "content/ContentOptions.h"
#include "content/DriveScript.h"
#include "content/SceneCatalog.h"
#include "controls/DriveScene.h"
#include "controls/KeyboardControls.h"
#include "controls/MobileInputGet.h"
#include "controls/PlayerControlls.h"
#include "controls/SmoothFollow.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/ui/RectTransform.h"
#include "race/PauseSelector.h"
#include "vehicle/VehicleParent.h"

namespace tv {
namespace {

constexpr double kGo = 5.0;  // the start hold ends and "GO" shows

// A script that DriveScript rejects fails the test and gives null, which a scene setup takes as no
// script. Malformed JSON never gets that far, because the JSON parser throws first.
std::shared_ptr<const DriveScript> Script(const char* json) {
    std::string error;
    auto script = DriveScript::Parse(nlohmann::json::parse(json), "test", error);
    EXPECT_TRUE(script) << error;
    return script ? std::make_shared<const DriveScript>(*script) : nullptr;
}

// Pedals are held to 0..1 and steering to -1..1, so -0.5 on the throttle stores 0 and 3 on the
// steering stores 1. Values inside the range, such as -0.25, must pass unchanged.
TEST(MobileInput, SettersClampTheirWishes) {
    Engine e;
    auto& m = e.CreateGameObject("MobileInput").AddComponent<MobileInput>();
    // Pairing a setter with its field through member pointers lets one loop check them all, and a
    // new wish needs only a new row.
    struct Case {
        void (MobileInput::*set)(float);
        float MobileInput::*field;
        float in, stored;
    };
    const Case cases[] = {
        {&MobileInput::SetAccel, &MobileInput::accel, -0.5f, 0.f},  {&MobileInput::SetAccel, &MobileInput::accel, 0.6f, 0.6f},
        {&MobileInput::SetBrake, &MobileInput::brake, 2.f, 1.f},     {&MobileInput::SetEbrake, &MobileInput::ebrake, 7.f, 1.f},
        {&MobileInput::SetSteer, &MobileInput::steer, 3.f, 1.f},     {&MobileInput::SetSteer, &MobileInput::steer, -3.f, -1.f},
        {&MobileInput::SetSteer, &MobileInput::steer, -0.25f, -0.25f},
    };
    for (const Case& c : cases) {
        (m.*c.set)(c.in);
        EXPECT_FLOAT_EQ(m.*c.field, c.stored) << c.in;
    }
    m.SetBoost(true);
    EXPECT_TRUE(m.boost);
}

TEST(MobileInput, StartsWithTheGamepadMapAndKeepsItEnabled) {
    DriveScene s(1);
    s.Frame();
    ASSERT_TRUE(s.wish && s.wish->controls);
    EXPECT_TRUE(s.wish->controls->complete());
    EXPECT_TRUE(s.wish->controls->Gameplay().enabled());
    // Switching the map off by hand and finding it on a frame later shows that it is enabled again
    // while running, not just once at the start.
    s.wish->controls->Gameplay().Disable();
    s.Frame();
    EXPECT_TRUE(s.wish->controls->Gameplay().enabled());
    EXPECT_EQ(s.wish->autorotate, OrientationPermissions::For(ScreenRotation::LandscapeLeft));
    EXPECT_TRUE(s.wish->autorotate.landscapeLeft && s.wish->autorotate.landscapeRight);
    EXPECT_FALSE(s.wish->autorotate.portrait);
}

// Only the gamepad's route is closed under control type 0. The setters stay open because the
// on-screen controls and the keyboard write through them.
TEST(MobileInput, WithTouchControlTypeGamepadValuesChangeNothingButTheSettersWork) {
    DriveScene s(0);
    s.Frame();
    s.Frame([](Input& in) {
        in.FeedGamepadButton("rightTrigger", 1.f);
        in.FeedGamepadButton("leftTrigger", 1.f);
        in.FeedGamepadAxis("leftStick/x", 1.f);
        in.FeedGamepadButton("leftShoulder", 1.f);
        in.FeedGamepadButton("rightShoulder", 1.f);
    });
    // A second frame without new events would reveal a gamepad value that arrives late.
    s.Frame();
    EXPECT_EQ(s.wish->accel, 0.f);
    EXPECT_EQ(s.wish->brake, 0.f);
    EXPECT_EQ(s.wish->steer, 0.f);
    EXPECT_EQ(s.wish->ebrake, 0.f);
    EXPECT_FALSE(s.wish->boost);

    s.wish->SetAccel(1.f);
    s.wish->SetSteer(-1.f);
    EXPECT_EQ(s.wish->accel, 1.f);
    EXPECT_EQ(s.wish->steer, -1.f);
}

TEST(MobileInput, WithGamepadControlTypeTheActionsSetTheWishes) {
    DriveScene s(1);
    s.Frame();
    // The amounts differ on purpose: 0.8 and 0.3 would show up swapped if the two triggers were
    // crossed.
    s.Frame([](Input& in) {
        in.FeedGamepadButton("rightTrigger", 0.8f);
        in.FeedGamepadButton("leftTrigger", 0.3f);
        in.FeedGamepadAxis("leftStick/x", -1.f);
        in.FeedGamepadButton("leftShoulder", 1.f);
        in.FeedGamepadButton("rightShoulder", 1.f);
    });
    EXPECT_FLOAT_EQ(s.wish->accel, 0.8f);
    EXPECT_FLOAT_EQ(s.wish->brake, 0.3f);
    EXPECT_FLOAT_EQ(s.wish->steer, -1.f);
    EXPECT_EQ(s.wish->ebrake, 1.f);
    EXPECT_TRUE(s.wish->boost);
    // Released sticks and triggers report their rest value.
    s.Frame([](Input& in) {
        in.FeedGamepadButton("rightTrigger", 0.f);
        in.FeedGamepadAxis("leftStick/x", 0.f);
        // Only the right shoulder is let go here, so the handbrake falling to 0 ties it to that
        // button and not to the left one, which is still held.
        in.FeedGamepadButton("rightShoulder", 0.f);
    });
    EXPECT_EQ(s.wish->accel, 0.f);
    EXPECT_EQ(s.wish->steer, 0.f);
    EXPECT_EQ(s.wish->ebrake, 0.f);
}

TEST(MobileInput, KeyboardFeedsTheSettersOnlyWhenAKeyChanges) {
    DriveScene s(0);
    s.Frame();
    // Without the ramp, one frame is enough for a steering key to reach its full value, so the
    // checks below can be exact.
    s.engine.FindObjectOfType<KeyboardControls>()->steerRampSeconds = 0.f;  // steering keys jump
    s.Frame([](Input& in) {
        in.FeedKey(KeyCode::W, true);
        in.FeedKey(KeyCode::D, true);
        in.FeedKey(KeyCode::Space, true);
        in.FeedKey(KeyCode::LeftShift, true);
    });
    EXPECT_EQ(s.wish->accel, 1.f);
    EXPECT_EQ(s.wish->steer, 1.f);
    EXPECT_EQ(s.wish->ebrake, 1.f);
    EXPECT_TRUE(s.wish->boost);

    // Both steering keys cancel; letting go of one steers to the other.
    s.Frame([](Input& in) { in.FeedKey(KeyCode::LeftArrow, true); });
    // D asks for 1 and the left arrow for -1, which add up to 0. The letter and arrow keys
    // therefore count together, not as separate controls.
    EXPECT_EQ(s.wish->steer, 0.f);
    s.Frame([](Input& in) { in.FeedKey(KeyCode::D, false); });
    EXPECT_EQ(s.wish->steer, -1.f);

    // A held key does not fight an on-screen pedal every frame.
    s.wish->SetAccel(0.5f);
    // W is still down in this frame but has not changed. A keyboard that wrote its state each
    // frame would put the throttle back to 1.
    s.Frame();
    EXPECT_EQ(s.wish->accel, 0.5f);
    s.Frame([](Input& in) {
        in.FeedKey(KeyCode::W, false);
        in.FeedKey(KeyCode::Space, false);
        in.FeedKey(KeyCode::LeftShift, false);
        in.FeedKey(KeyCode::S, true);
    });
    // Letting go of W is a change, so it writes 0 even over the 0.5 that came from elsewhere.
    EXPECT_EQ(s.wish->accel, 0.f);
    EXPECT_EQ(s.wish->ebrake, 0.f);
    EXPECT_FALSE(s.wish->boost);
    EXPECT_EQ(s.wish->brake, 1.f);
}

TEST(MobileInput, OnScreenPedalsSetOnPressAndZeroOnRelease) {
    DriveScene s(0);
    s.Frame();
    struct Case {
        const char* control;
        float MobileInput::*field;
        float pressed;
    };
    const Case cases[] = {
        {"Accelerate", &MobileInput::accel, 1.f}, {"Brake", &MobileInput::brake, 1.f},
        {"Handbrake", &MobileInput::ebrake, 1.f}, {"SteerLeft", &MobileInput::steer, -1.f},
        {"SteerRight", &MobileInput::steer, 1.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        const Vector2 at = s.ControlCentre(c.control);
        // ControlCentre gives -1 for a missing control. Stopping here keeps that from turning into
        // a press at a meaningless place.
        ASSERT_GE(at.x, 0.f);
        s.Frame([&](Input& in) { in.FeedMouse(at, Input::kMouseLeft); });
        EXPECT_EQ(s.wish.get()->*c.field, c.pressed);
        // The pointer stays on the control and only the button mask drops to 0, so this tests a
        // release and not a drag off the pad.
        s.Frame([&](Input& in) { in.FeedMouse(at, 0); });
        EXPECT_EQ(s.wish.get()->*c.field, 0.f);
    }
    // The nitro control sits in the panel that shows once the nitro may be used.
    GameObject* view = s.engine.Find("Main Camera");
    ASSERT_TRUE(view);
    // The panel has to be opened before the lookup below, since Find does not return inactive
    // objects.
    view->GetComponent<PauseSelector>()->startBoost();
    s.Frame();
    GameObject* control = s.engine.Find("Nitro");
    ASSERT_TRUE(control);
    const Vector2 nitro = control->GetComponent<RectTransform>()->GetWorldRect().center();
    // This control is pressed by touch, where the pedals above used the mouse. The Ended event
    // must carry the same finger id, 3, to finish this press.
    s.Frame([&](Input& in) { in.FeedTouch(3, TouchPhase::Began, nitro); });
    EXPECT_TRUE(s.wish->boost);
    s.Frame([&](Input& in) { in.FeedTouch(3, TouchPhase::Ended, nitro); });
    EXPECT_FALSE(s.wish->boost);
}

TEST(MobileInput, GamepadStartRespawnsAtTheNearestResetPointAndSelectPauses) {
    DriveScene s(1);
    s.RunUntil(kGo + 1.0);
    // Put the car off the road's middle line; the nearest reset point is at z = 300.
    s.car->transform().SetPosition(Vector3(30.f, 1.f, 260.f));
    // Press and release are fed in separate frames, so the button is seen going down and then up.
    // From z = 260 the car must land at x = 0, z = 300, not merely back on the middle line.
    s.Frame([](Input& in) { in.FeedGamepadButton("start", 1.f); });
    s.Frame([](Input& in) { in.FeedGamepadButton("start", 0.f); });
    const Vector3 p = s.car->transform().position();
    EXPECT_NEAR(p.x, 0.f, 0.01f);
    EXPECT_NEAR(p.z, 300.f, 0.01f);
    // Checked before select is pressed, so that a pause found below can only come from select.
    EXPECT_FALSE(PauseSelector::isPaused(s.engine));
    s.Frame([](Input& in) { in.FeedGamepadButton("select", 1.f); });
    EXPECT_TRUE(PauseSelector::isPaused(s.engine));
    EXPECT_EQ(s.engine.time().timeScale, 0.0);
}

TEST(DrivingScene, ScriptedGamepadEventsDriveTheCarForwardAndRightWithTheCameraBehind) {
    DriveScene s(1);
    ASSERT_TRUE(s.vp && s.follow && s.camera);
    // Movement is measured from a position taken after the hold has ended, so settling during the
    // hold does not count.
    s.RunUntil(kGo + 0.2);
    const Vector3 start = s.car->transform().position();
    // Full throttle, then steer right as well.
    s.Frame([](Input& in) { in.FeedGamepadButton("rightTrigger", 1.f); });
    // No feed is passed, so the trigger keeps its last value of 1 while these frames run. The
    // stick does the same in the next stretch.
    s.RunUntil(kGo + 2.0);
    s.Frame([](Input& in) { in.FeedGamepadAxis("leftStick/x", 0.7f); });
    s.RunUntil(kGo + 4.0);

    const Transform& car = s.car->transform();
    EXPECT_GT(s.vp->accelInput, 0.99f);
    EXPECT_GT(s.vp->steerInput, 0.5f);  // the stick steers: no accelerometer here
    EXPECT_GT(s.vp->speed, 20.f);       // km/h
    EXPECT_GT(car.position().z - start.z, 10.f);
    EXPECT_GT(car.position().x - start.x, 0.5f);  // turned right (+X)
    // The two bounds together rule out a left turn however the angle is expressed: -10 fails the
    // first and 350 fails the second.
    EXPECT_GT(car.eulerAngles().y, 5.f);
    EXPECT_LT(car.eulerAngles().y, 180.f);

    // The camera is behind the car (against its heading), above it, looking at it.
    Vector3 heading = car.forward();
    // Flattening the heading and scaling it back to length 1 makes the dot product below a
    // distance in metres along the ground, whatever the car's pitch. Less than -3 thus means more
    // than 3 m behind.
    heading.y = 0.f;
    heading = math::Normalized(heading);
    const Vector3 toCamera = s.camera->transform().position() - car.position();
    EXPECT_LT(math::Dot(toCamera, heading), -3.f);
    EXPECT_GT(toCamera.y, 1.f);
    const Vector3 toCar = math::Normalized(car.position() - s.camera->transform().position());
    // A dot product of 0.95 allows the view to be about 18 degrees off the car.
    EXPECT_GT(math::Dot(s.camera->transform().forward(), toCar), 0.95f);
}

TEST(DrivingScene, ADriveScriptPlaysThePlayerThroughTheWishesAndTheCarsRelay) {
    DriveScene::Setup setup;
    setup.drive = Script(R"([{"t": 0, "accel": 1, "steer": -0.5}])");
    DriveScene s(std::move(setup));
    ASSERT_TRUE(s.car && s.vp);
    EXPECT_TRUE(s.car->GetComponent<MobileInputGet>());
    // The script asks for throttle from t = 0, but the car is read only once the start hold is
    // over.
    s.RunUntil(kGo + 1.0);
    EXPECT_EQ(s.wish->accel, 1.f);
    EXPECT_GT(s.vp->accelInput, 0.99f);
    // Half left lock arrives unchanged, which shows that the relay passes the steering wish on
    // here and does not replace it with tilt.
    EXPECT_FLOAT_EQ(s.vp->steerInput, -0.5f);
}

TEST(DrivingScene, TheGamepadControlTypeHidesTheTouchControls) {
    // Both scenes are searched by the same path. The touch scene proves the path is right, so null
    // in the other one means hidden and not misspelt.
    DriveScene touch(0), pad(1);
    EXPECT_NE(touch.engine.Find("Canvas/TouchControls"), nullptr);
    EXPECT_EQ(pad.engine.Find("Canvas/TouchControls"), nullptr);  // inactive objects are not found
}

} // namespace
} // namespace tv
