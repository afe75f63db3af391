// Desktop play through the input module: the keyboard's steering ramp, the look-back key,
// the driving pads that step aside while the keyboard or a gamepad drives, and the mouse
// wheel's zoom of the photo-mode orbit.
#include <gtest/gtest.h>

#include "controls/DriveScene.h"
#include "controls/KeyboardControls.h"
#include "controls/MenuCamera.h"
#include "controls/MobileInput.h"
#include "controls/PadAutoHide.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/VehicleParent.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "race/PauseSelector.h"

namespace tv {
namespace {

constexpr float kFrame = 1.f / 60.f;

bool Shown(DriveScene& s, const char* pad) {
    GameObject* go = s.engine.Find(std::string("Canvas/TouchControls/") + pad);
    return go && go->activeInHierarchy();
}

TEST(DesktopPlay, SteeringKeysRampToFullLockAndBack) {
    DriveScene s(0);
    s.Frame();
    const float ramp = s.engine.FindObjectOfType<KeyboardControls>()->steerRampSeconds;
    ASSERT_GE(ramp, 0.15f);
    ASSERT_LE(ramp, 0.25f);
    s.Frame([](Input& in) { in.FeedKey(KeyCode::RightArrow, true); });
    EXPECT_NEAR(s.wish->steer, kFrame / ramp, 1e-4f);
    const int framesToLock = static_cast<int>(ramp / kFrame + 0.5f);
    for (int i = 1; i < framesToLock - 1; ++i) s.Frame();
    EXPECT_GT(s.wish->steer, 0.8f);
    EXPECT_LT(s.wish->steer, 1.f);
    s.Frame();
    s.Frame();
    EXPECT_EQ(s.wish->steer, 1.f);

    // Let go: it comes back to the centre as smoothly, then leaves the wish alone.
    s.Frame([](Input& in) { in.FeedKey(KeyCode::RightArrow, false); });
    EXPECT_NEAR(s.wish->steer, 1.f - kFrame / ramp, 1e-4f);
    for (int i = 0; i < framesToLock + 1; ++i) s.Frame();
    EXPECT_EQ(s.wish->steer, 0.f);
    s.wish->SetSteer(-1.f);  // an on-screen pad held now
    s.Frame();
    EXPECT_EQ(s.wish->steer, -1.f);
    s.wish->SetSteer(0.f);

    // Left from full right lock passes through the centre at the same rate.
    s.Frame([](Input& in) { in.FeedKey(KeyCode::D, true); });
    for (int i = 0; i < framesToLock + 1; ++i) s.Frame();
    s.Frame([](Input& in) {
        in.FeedKey(KeyCode::D, false);
        in.FeedKey(KeyCode::A, true);
    });
    EXPECT_GT(s.wish->steer, 0.8f);
    for (int i = 0; i < 2 * framesToLock + 1; ++i) s.Frame();
    EXPECT_EQ(s.wish->steer, -1.f);
}

// I/K, J/L and U/O hold pitch, yaw and roll (opposite keys cancel); let go, the car's air
// control is 0 again and stays free for a drive script. Thrown into the air, a held nose-down
// key tips the nose down.
TEST(DesktopPlay, AirControlKeysHoldPitchYawAndRollOnTheCar) {
    DriveScene s(0);
    s.RunUntil(6.0);
    struct Case {
        KeyCode key;
        float pitch, yaw, roll;
    };
    for (const Case& c : {Case{KeyCode::I, 1.f, 0.f, 0.f}, Case{KeyCode::K, -1.f, 0.f, 0.f},
                          Case{KeyCode::L, 0.f, 1.f, 0.f}, Case{KeyCode::J, 0.f, -1.f, 0.f},
                          Case{KeyCode::U, 0.f, 0.f, 1.f}, Case{KeyCode::O, 0.f, 0.f, -1.f}}) {
        SCOPED_TRACE(KeyControlName(c.key));
        s.Frame([&](Input& in) { in.FeedKey(c.key, true); });
        s.Frame();
        EXPECT_EQ(s.vp->pitchInput, c.pitch);
        EXPECT_EQ(s.vp->yawInput, c.yaw);
        EXPECT_EQ(s.vp->rollInput, c.roll);
        s.Frame([&](Input& in) { in.FeedKey(c.key, false); });
        s.Frame();
        EXPECT_EQ(s.vp->pitchInput, 0.f);
        EXPECT_EQ(s.vp->yawInput, 0.f);
        EXPECT_EQ(s.vp->rollInput, 0.f);
    }
    s.Frame([](Input& in) {
        in.FeedKey(KeyCode::I, true);
        in.FeedKey(KeyCode::K, true);
    });
    s.Frame();
    EXPECT_EQ(s.vp->pitchInput, 0.f) << "both pitch keys cancel";
    s.Frame([](Input& in) {
        in.FeedKey(KeyCode::I, false);
        in.FeedKey(KeyCode::K, false);
    });

    // 40 m up, level and still, nose-down key held: well above the 20 m air control needs.
    s.car->transform().SetPositionAndRotation(s.car->transform().position() + Vector3(0.f, 40.f, 0.f), kQuatIdentity);
    s.vp->rb->SetVelocity(Vector3(0.f));
    s.vp->rb->SetAngularVelocity(Vector3(0.f));
    s.Frame([](Input& in) { in.FeedKey(KeyCode::I, true); });
    for (int i = 0; i < 30; ++i) s.Frame();
    EXPECT_LT(s.car->transform().forward().y, -0.1f) << "the nose went down";
}

TEST(DesktopPlay, CLooksBackWhileHeld) {
    DriveScene s(0);
    s.RunUntil(1.0);
    ASSERT_TRUE(s.wish->cam);
    s.Frame([](Input& in) { in.FeedKey(KeyCode::C, true); });
    EXPECT_TRUE(s.wish->cameraLooksBack);
    EXPECT_NEAR(s.wish->cam->transform().localEulerAngles().y, 180.f, 0.01f);
    s.Frame();
    EXPECT_TRUE(s.wish->cameraLooksBack);
    s.Frame([](Input& in) { in.FeedKey(KeyCode::C, false); });
    EXPECT_FALSE(s.wish->cameraLooksBack);
    EXPECT_NEAR(s.wish->cam->transform().localEulerAngles().y, 0.f, 0.01f);
}

TEST(DesktopPlay, PadsHideWhileTheKeyboardOrAGamepadDrivesAndShowAtAPress) {
    struct Case {
        const char* what;
        std::function<void(Input&)> drive;
    };
    const Case cases[] = {
        {"throttle key", [](Input& in) { in.FeedKey(KeyCode::W, true); }},
        {"steering key", [](Input& in) { in.FeedKey(KeyCode::LeftArrow, true); }},
        {"handbrake key", [](Input& in) { in.FeedKey(KeyCode::Space, true); }},
        {"gamepad trigger",
         [](Input& in) {
             in.GamepadConnected(true);
             in.FeedGamepadButton("rightTrigger", 1.f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DriveScene s(0);
        s.RunUntil(1.0);
        ASSERT_TRUE(Shown(s, "Accelerate"));
        s.Frame(c.drive);
        for (const char* pad : {"SteerLeft", "SteerRight", "Accelerate", "Brake", "Handbrake"})
            EXPECT_FALSE(Shown(s, pad)) << pad;
        // The setting's layer is untouched, and the race's other controls stay on screen.
        EXPECT_NE(s.engine.Find("Canvas/TouchControls"), nullptr);
        EXPECT_NE(s.engine.Find("Canvas/RestartButton"), nullptr);
        s.RunUntil(2.0);
        EXPECT_FALSE(Shown(s, "Accelerate"));
        // A mouse press anywhere brings them back; a later key hides them again.
        s.Frame([](Input& in) { in.FeedMouse({640.f, 500.f}, Input::kMouseLeft); });
        EXPECT_TRUE(Shown(s, "Accelerate"));
        s.Frame([](Input& in) { in.FeedMouse({640.f, 500.f}, 0); });
        s.Frame([](Input& in) { in.FeedKey(KeyCode::S, true); });
        EXPECT_FALSE(Shown(s, "Brake"));
        s.Frame([](Input& in) { in.FeedTouch(4, TouchPhase::Began, {300.f, 300.f}); });
        EXPECT_TRUE(Shown(s, "Brake"));
    }
}

TEST(DesktopPlay, PadsStayOnATouchScreenAndTheGamepadSettingKeepsThemHidden) {
    DriveScene touch(0);
    touch.input.SetTouchScreenAvailable(true);
    touch.RunUntil(1.0);
    touch.Frame([](Input& in) { in.FeedKey(KeyCode::W, true); });
    EXPECT_TRUE(Shown(touch, "Accelerate"));

    DriveScene pad(1);
    pad.RunUntil(1.0);
    pad.Frame([](Input& in) { in.FeedMouse({640.f, 500.f}, Input::kMouseLeft); });
    EXPECT_EQ(pad.engine.Find("Canvas/TouchControls"), nullptr);
}

TEST(DesktopPlay, TheMouseWheelZoomsThePhotoOrbitWithinItsRange) {
    DriveScene::Setup setup;
    setup.scene = "GAME";
    DriveScene s(setup);
    s.RunUntil(8.0);
    PauseSelector& selector = *s.engine.Find("Main Camera")->GetComponent<PauseSelector>();
    selector.pauseClick();
    selector.photomodeClick();
    s.Frame();
    s.Frame();
    Ref<MenuCamera> orbit = s.engine.FindObjectOfType<MenuCamera>();
    ASSERT_TRUE(orbit && orbit->enabled());
    const float before = orbit->distance;
    s.Frame([](Input& in) { in.FeedMouseWheel(1.f); });
    EXPECT_FLOAT_EQ(orbit->distance, std::max(4.f, before - 0.5f));
    s.Frame([](Input& in) { in.FeedMouseWheel(-2.f); });
    EXPECT_FLOAT_EQ(orbit->distance, std::min(8.f, std::max(4.f, before - 0.5f) + 1.f));
    s.Frame();  // no notch, no change
    EXPECT_FLOAT_EQ(orbit->distance, std::min(8.f, std::max(4.f, before - 0.5f) + 1.f));
    for (int i = 0; i < 20; ++i) s.Frame([](Input& in) { in.FeedMouseWheel(-1.f); });
    EXPECT_FLOAT_EQ(orbit->distance, 8.f);
    for (int i = 0; i < 20; ++i) s.Frame([](Input& in) { in.FeedMouseWheel(3.f); });
    EXPECT_FLOAT_EQ(orbit->distance, 4.f);
}

} // namespace
} // namespace tv
