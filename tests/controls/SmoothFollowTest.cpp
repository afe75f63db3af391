/*
 * Checks a camera that trails a target with damping, first with a bare target and then through the
 * look controls of a full scene. The target is found by name in one frame and followed from the
 * next, so rigs run a frame before they measure. Frame length is part of the expected numbers,
 * because the share of a turn made in one frame is damping times frame time. The look controls
 * turn a pivot and raise that damping for a while, then put the old value back.
 */
#include "controls/SmoothFollow.h"

#include <gtest/gtest.h>

#include "controls/DriveScene.h"
#include "controls/MobileInput.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Rotation.h"

namespace tv {
namespace {

/// A camera following a bare target object named "Cam".
struct FollowRig {
    // Must come first, as the objects below are created from it in declaration order.
    Engine engine;
    GameObject& target = engine.CreateGameObject("Cam");
    GameObject& camera = engine.CreateGameObject("Main Camera");
    SmoothFollow& follow = camera.AddComponent<SmoothFollow>();

    FollowRig() {
        engine.RunFrame(0.01);  // finds "Cam"
    }
    // Turns 0..360 into a signed angle, so a yaw of 355 reads as -5 and can be compared directly.
    float CameraYaw() const { return math::DeltaAngle(0.f, camera.transform().eulerAngles().y); }
};

TEST(SmoothFollow, FindsTheObjectNamedCamAndStartsFollowingInTheNextFrame) {
    Engine e;
    GameObject& cam = e.CreateGameObject("Cam");
    GameObject& view = e.CreateGameObject("Main Camera");
    auto& f = view.AddComponent<SmoothFollow>();
    e.RunFrame(0.01);
    EXPECT_EQ(f.target.get(), &cam);
    // The frame that finds the target does not move the camera yet, so it is still at the origin.
    EXPECT_EQ(view.transform().position(), Vector3(0.f));
    e.RunFrame(0.01);
    EXPECT_NE(view.transform().position(), Vector3(0.f));
}

TEST(SmoothFollow, AYawDifferenceOf350DegreesSwingsMinus10) {
    FollowRig r;
    r.follow.rotationDampingH = 50.f;  // factor 0.5 at 0.01 s
    r.follow.heightDamping = 100.f;
    r.target.transform().SetEulerAngles(Vector3(0.f, 350.f, 0.f));
    r.engine.RunFrame(0.01);
    // 50 x 0.01 = 0.5, so each frame covers half of what remains. From 0 the short way to 350 is
    // -10: the first frame reaches -5, and the second adds half of the remaining -5 to give -7.5.
    EXPECT_NEAR(r.CameraYaw(), -5.f, 1e-3f);  // half of -10, not half of +350
    r.engine.RunFrame(0.01);
    EXPECT_NEAR(r.CameraYaw(), -7.5f, 1e-3f);
}

TEST(SmoothFollow, KeepsTheHorizontalDistanceExactAndLooksAtTheTarget) {
    FollowRig r;
    r.target.transform().SetPosition(Vector3(3.f, 1.f, 4.f));
    r.target.transform().SetEulerAngles(Vector3(0.f, 90.f, 0.f));
    // Checked after every frame, not only the last, because distance and view direction must hold
    // while the turn is still settling.
    for (int i = 0; i < 5; ++i) {
        r.engine.RunFrame(0.02);
        Vector3 flat = r.camera.transform().position() - r.target.transform().position();
        flat.y = 0.f;
        EXPECT_NEAR(math::Magnitude(flat), r.follow.distance, 1e-3f);
        const Vector3 toTarget = math::Normalized(r.target.transform().position() - r.camera.transform().position());
        // A cosine of 0.9999 allows less than one degree of error.
        EXPECT_GT(math::Dot(r.camera.transform().forward(), toTarget), 0.9999f);
    }
}

TEST(SmoothFollow, DampingOf100IsInstantAtAFrameOfOneHundredthOrMore) {
    FollowRig r;
    r.follow.rotationDampingH = 100.f;
    r.target.transform().SetEulerAngles(Vector3(0.f, 180.f, 0.f));
    r.engine.RunFrame(0.01);
    // 100 x 0.01 = 1, so the whole half turn is done in one frame. The sign is dropped because
    // +180 and -180 are the same heading.
    EXPECT_NEAR(std::abs(r.CameraYaw()), 180.f, 1e-3f);
}

TEST(SmoothFollow, SetDistanceTogglesBetween7And70Only) {
    struct Case {
        float before, after;
    };
    // The third case holds a distance that is neither 7 nor 70, which the toggle must leave alone.
    for (const Case c : {Case{7.f, 70.f}, Case{70.f, 7.f}, Case{10.f, 10.f}}) {
        Engine e;
        auto& f = e.CreateGameObject("Main Camera").AddComponent<SmoothFollow>();
        f.distance = c.before;
        f.setDistance();
        EXPECT_EQ(f.distance, c.after) << c.before;
    }
}

// ---- the look controls of MobileInput, on the proving ground ----

struct LookScene : DriveScene {
    // Uses the gamepad control type, since the look controls do nothing with touch. The frames run
    // before the lookup so that the scene has started.
    LookScene() : DriveScene(1) {
        Frame();
        Frame();
        pivot = engine.FindWithTag("CamPlayer");
    }
    // Measured relative to the parent, so the car's own heading does not enter into it.
    float PivotYaw() const { return pivot->transform().localEulerAngles().y; }
    GameObject* pivot = nullptr;
};

TEST(LookControls, FindThePivotAndTheFollowCameraWithItsDamping) {
    LookScene s;
    ASSERT_NE(s.pivot, nullptr);
    EXPECT_EQ(s.wish->cam.get(), s.pivot);
    EXPECT_EQ(s.wish->smoothFollow.get(), s.follow.get());
    // This is the value the controls put back after a look, so it has to be read before they
    // change the damping.
    EXPECT_EQ(s.wish->originalCameraRotationDamping, 3.f);
}

TEST(LookControls, BackButtonLooksBackAtOnceAndRestoresTheDampingAfterRelease) {
    LookScene s;
    s.Frame([](Input& in) { in.FeedGamepadButton("buttonNorth", 1.f); });
    EXPECT_TRUE(s.wish->cameraLooksBack);
    EXPECT_NEAR(s.PivotYaw(), 180.f, 1e-3f);
    // With frames longer than 0.01 s, a damping of 100 makes the camera swing round in a single
    // frame.
    EXPECT_EQ(s.follow->rotationDampingH, 100.f);
    // While held, the stick does not turn the pivot.
    s.Frame([](Input& in) { in.FeedGamepadAxis("rightStick/x", 0.6f); });
    EXPECT_NEAR(s.PivotYaw(), 180.f, 1e-3f);

    // Both are released in the same frame. If the stick stayed at 0.6 it could turn the pivot as
    // soon as the button no longer held it.
    s.Frame([](Input& in) {
        in.FeedGamepadButton("buttonNorth", 0.f);
        in.FeedGamepadAxis("rightStick/x", 0.f);
    });
    EXPECT_FALSE(s.wish->cameraLooksBack);
    EXPECT_NEAR(s.PivotYaw(), 0.f, 1e-3f);
    // The 0.01 s restore ends inside the release frame, which is longer.
    EXPECT_EQ(s.follow->rotationDampingH, 3.f);
}

TEST(LookControls, FullStickTurnsThePivot180AtDamping8AndTheCentreRestoresIt) {
    LookScene s;
    s.Frame([](Input& in) { in.FeedGamepadAxis("rightStick/x", 1.f); });
    EXPECT_NEAR(s.PivotYaw(), 180.f, 1e-3f);
    EXPECT_EQ(s.follow->rotationDampingH, 8.f);
    // Back through the centre band: the restore waits 0.18 s of game time from the
    // input read at the start of that frame.
    const double t0 = s.engine.time().time;
    s.Frame([](Input& in) { in.FeedGamepadAxis("rightStick/x", 0.f); });
    EXPECT_NEAR(s.PivotYaw(), 0.f, 1e-3f);
    // The pivot is back at once, but the damping stays at 8 so that the camera's return swing is
    // eased as well.
    EXPECT_EQ(s.follow->rotationDampingH, 8.f);
    while (s.engine.time().time < t0 + 0.16) s.Frame();  // 0.167 s
    EXPECT_EQ(s.follow->rotationDampingH, 8.f);
    while (s.engine.time().time < t0 + 0.19) s.Frame();
    // The two loops bracket the 0.18 s wait: still 8 just after 0.16 s, and back to 3 once 0.19 s
    // has passed.
    EXPECT_EQ(s.follow->rotationDampingH, 3.f);
}

TEST(LookControls, DoNothingWithTheTouchControlType) {
    DriveScene s(0);
    s.Frame();
    s.Frame([](Input& in) {
        in.FeedGamepadButton("buttonNorth", 1.f);
        in.FeedGamepadAxis("rightStick/x", 1.f);
    });
    // The button and the stick are both fed, so neither path may turn the pivot or touch the
    // damping.
    EXPECT_FALSE(s.wish->cameraLooksBack);
    EXPECT_NEAR(s.engine.FindWithTag("CamPlayer")->transform().localEulerAngles().y, 0.f, 1e-3f);
    EXPECT_EQ(s.follow->rotationDampingH, 3.f);
}

} // namespace
} // namespace tv
