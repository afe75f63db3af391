/*
 * Exercises small scene scripts: breakable stacks, a timed intro overlay, drifting and scrolling
 * props, a frame counter and the driver's hands. Apart from one test that reads rows of drive
 * telemetry, the tests build a fresh engine, wire the components by hand, step it in frames of a
 * sixtieth of a second and compare the scene before and after. State is set up before the frames
 * that should react to it, and many checks undo or disturb something first, so that a script
 * acting twice or too late would show.
 */
#include <gtest/gtest.h>

#include "content/DriveTelemetry.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "race/DeleteAfterTime.h"
#include "race/DestructObject.h"
#include "race/LeftHandIK.h"
#include "race/ObjectMove.h"
#include "race/Particle.h"
#include "race/PerformanceStats.h"
#include "race/RawImageOffset.h"

namespace tv {
namespace {

// Runs whole frames until the game clock reaches the target, so one second is 60 frames. The small
// tolerance in the loop keeps rounding in the summed steps from adding an extra frame. It only
// returns if the game clock advances.
void RunFor(Engine& e, double seconds) {
    const double end = e.time().time + seconds;
    while (e.time().time < end - 1e-9) e.RunFrame(1.0 / 60.0);
}

/// A crate resting on the ground, asleep until hit, and a board held up above it until
/// the stack breaks.
struct Crate {
    Engine e;
    Rigidbody* body;
    Rigidbody* board;
    DestructObject* prop;
    // The physics world is requested before any collider or body is added. The ground box is 1 m
    // thick and centred at y = -0.5, which puts its top at y = 0 under the crate.
    Crate() {
        PhysicsWorld::Of(e);
        GameObject& ground = e.CreateGameObject("Ground");
        ground.AddComponent<BoxCollider>().SetSize(Vector3(50.f, 1.f, 50.f));
        ground.transform().SetPosition(Vector3(0.f, -0.5f, 0.f));
        GameObject& crate = e.CreateGameObject("Crate");
        crate.transform().SetPosition(Vector3(0.f, 0.5f, 0.f));
        crate.AddComponent<BoxCollider>();
        body = &crate.AddComponent<Rigidbody>();
        GameObject& top = e.CreateGameObject("Board");
        top.transform().SetPosition(Vector3(0.f, 3.f, 0.f));
        top.AddComponent<BoxCollider>();
        board = &top.AddComponent<Rigidbody>();
        // Kinematic and without gravity, the board hangs at y = 3. Breaking the stack has to
        // reverse both settings, and that is what the test looks at.
        board->SetKinematic(true);
        board->useGravity = false;
        prop = &e.CreateGameObject("Stack").AddComponent<DestructObject>();
        // The two lists have different roles: the crate is the piece whose waking breaks the
        // stack, and the board is the one released by it.
        prop->rigidbodies = {body};
        prop->rigidbodiesToOn = {board};
    }
};

TEST(DestructObject, BreaksOnceWhenItsFirstPieceIsWokenAndNeverWithoutPieces) {
    Crate c;
    // A full second gives the resting crate time to show that settling on the ground does not
    // count as a hit.
    RunFor(c.e, 1.0);
    EXPECT_FALSE(c.prop->isDestroyed) << "asleep until something touches it";
    c.body->AddForce(Vector3(0.f, 0.f, 50.f));
    RunFor(c.e, 0.1);
    EXPECT_TRUE(c.prop->isDestroyed);
    EXPECT_FALSE(c.board->isKinematic());
    EXPECT_TRUE(c.board->useGravity);
    // The board is frozen again by hand, so a second break would be visible as the flag being
    // cleared. After another push it must still be kinematic.
    c.board->SetKinematic(true);
    c.body->AddForce(Vector3(0.f, 0.f, 50.f));
    RunFor(c.e, 0.1);
    EXPECT_TRUE(c.board->isKinematic()) << "a second hit changes nothing";

    // With no pieces there is no first body to watch, so the stack must run without failing and
    // never count as destroyed.
    Engine e;
    DestructObject& empty = e.CreateGameObject("Nothing").AddComponent<DestructObject>();
    RunFor(e, 0.5);
    EXPECT_FALSE(empty.isDestroyed);
}

TEST(DeleteAfterTime, WithoutPreloadingTheOverlayOnlyRemovesItselfAndWithItHandsOver) {
    for (bool preloading : {false, true}) {
        Engine e;
        GameObject& ui = e.CreateGameObject("Game Canvas");
        // Canvas and listener both start switched off, so finding them on afterwards can only come
        // from the handover.
        ui.SetActive(false);
        AudioListener& ears = e.CreateGameObject("Camera").AddComponent<AudioListener>();
        ears.SetEnabled(false);
        DeleteAfterTime& d = e.CreateGameObject("Intro").AddComponent<DeleteAfterTime>();
        d.isPreloading = preloading;
        d.gameCanvas = &ui;
        d.cameraSoundListener = &ears;
        // The overlay is still there after 3.4 s and gone after 3.6 s, which brackets its lifetime
        // without depending on the exact frame.
        RunFor(e, 3.4);
        EXPECT_TRUE(e.Find("Intro"));
        RunFor(e, 0.2);
        EXPECT_FALSE(e.Find("Intro"));
        EXPECT_EQ(ui.activeSelf(), preloading);
        EXPECT_EQ(ears.enabled(), preloading);
    }
    Engine e;  // missing parts are skipped
    DeleteAfterTime& d = e.CreateGameObject("Intro").AddComponent<DeleteAfterTime>();
    d.isPreloading = true;
    RunFor(e, 4.0);
    EXPECT_FALSE(e.Find("Intro"));
}

TEST(WorldProps, DriftScrollEmitAndCountFrames) {
    Engine e;
    GameObject& blimp = e.CreateGameObject("Blimp");
    blimp.AddComponent<ObjectMove>();
    ParticleSystem& smoke = e.CreateGameObject("Smoke").AddComponent<ParticleSystem>();
    e.CreateGameObject("Emitter").AddComponent<Particle>([&](Particle& p) {
        p.particle = &smoke;
        p.i = 42.f;
    });
    RawImage& banner = e.CreateGameObject("Banner").AddComponent<RawImage>();
    e.CreateGameObject("Scroll").AddComponent<RawImageOffset>([&](RawImageOffset& r) {
        r.image = &banner;
        r.speed = 2.f;
    });
    Text& fps = e.CreateGameObject("FPS").AddComponent<Text>();
    e.CreateGameObject("Stats").AddComponent<PerformanceStats>().fpsText = &fps;
    RunFor(e, 3.0);
    // Three seconds at 0.05 m/s give 0.15 m. One frame moves it by about 0.0008 m, so the
    // tolerance allows for roughly two frames.
    EXPECT_NEAR(blimp.transform().position().z, 0.15f, 0.002f) << "0.05 m/s along +Z";
    EXPECT_FLOAT_EQ(smoke.rateOverTime, 42.f);
    // The offset follows the clock: after 3 s at speed 2 it is -3 * 2 * 0.25 = -1.5. A frame is
    // worth about 0.008, so being a frame or two behind still passes.
    EXPECT_NEAR(banner.uvRect.x, -static_cast<float>(e.time().time) * 2.f * 0.25f, 0.02f);
    EXPECT_EQ(banner.uvRect.y, 0.f);
    EXPECT_EQ(banner.uvRect.width, 10.f);
    EXPECT_EQ(banner.uvRect.height, 0.5f);
    // A frame falling just on the edge of the counted second may land on either side, so both 59
    // and 60 are right.
    EXPECT_TRUE(fps.text == "FPS: 59" || fps.text == "FPS: 60") << fps.text << ": a second's frames";
}

} // namespace
} // namespace tv


namespace tv {
namespace {

// The proving ground's crates: passing one stack close by leaves it standing (nearby
// bounds wake a resting body without moving it); driving through the other breaks it, and
// a second pass through the pieces breaks nothing more.
TEST(DestructObject, ThePassedStackStandsTheStackDrivenThroughBreaksOnce) {
    const DriveTelemetry d("props", "Teshka", 17.0);
    for (std::size_t r : d.Rows(5.6)) {
        const double t = d.At(r, "t");
        // Rows between 9.0 and 12.5 are not checked, because the break may come anywhere in that
        // window. Before it the count has to be 0, which covers the stack passed close by; after
        // it the count has to stay at exactly 1, which covers the second pass.
        if (t < 9.0) {
            EXPECT_EQ(d.At(r, "props_broken"), 0.0) << "t " << t;
        } else if (t > 12.5) {
            EXPECT_EQ(d.At(r, "props_broken"), 1.0) << "t " << t;
        }
    }
}

// The driver's hands follow the steering wheel's markers exactly, at each pass of the
// figure's animator: where the wheel turns, the goals go.
TEST(LeftHandIK, TheHandsTakeTheMarkersPosesAtEveryAnimatorPass) {
    Engine e;
    GameObject& wheel = e.CreateGameObject("Steering Wheel");
    wheel.transform().SetPosition(Vector3(0.3f, 1.1f, 0.4f));
    GameObject& left = e.CreateGameObject("Left Grip", &wheel.transform());
    left.transform().SetLocalPosition(Vector3(-0.18f, 0.f, 0.f));
    GameObject& right = e.CreateGameObject("Right Grip", &wheel.transform());
    right.transform().SetLocalPosition(Vector3(0.18f, 0.f, 0.f));
    GameObject& driver = e.CreateGameObject("Driver");
    Animator& animator = driver.AddComponent<Animator>([](Animator& a) { a.states = {{"Drive", 1.f, true, ""}}; });
    driver.AddComponent<LeftHandIK>([&](LeftHandIK& ik) {
        ik.LeftHand = &left;
        ik.RightHand = &right;
        ik.ThisAnimator = &animator;
    });
    // The grips are children of the wheel, 0.18 m to either side of its hub, so turning the wheel
    // moves and turns both. At 90 degrees one is straight above the hub and the other straight
    // below.
    for (float steer : {0.f, 90.f, -45.f}) {
        wheel.transform().SetEulerAngles(Vector3(0.f, 0.f, steer));
        e.RunFrame(1.0 / 60.0);
        for (const auto& [goal, marker] :
             {std::pair{AvatarIKGoal::LeftHand, &left}, std::pair{AvatarIKGoal::RightHand, &right}}) {
            EXPECT_EQ(animator.GetIKPositionWeight(goal), 1.f) << steer;
            EXPECT_EQ(animator.GetIKRotationWeight(goal), 1.f) << steer;
            const Vector3 d = animator.GetIKPosition(goal) - marker->transform().position();
            EXPECT_LT(glm::length(d), 1e-5f) << steer << " " << marker->name;
            // A quaternion and its negative describe the same rotation, so the sign of the dot
            // product is dropped. A magnitude near 1 means equal orientations.
            EXPECT_GT(std::fabs(glm::dot(animator.GetIKRotation(goal), marker->transform().rotation())), 1.f - 1e-5f)
                << steer << " " << marker->name;
        }
    }
    // The feet are nobody's business here.
    EXPECT_EQ(animator.GetIKPositionWeight(AvatarIKGoal::LeftFoot), 0.f);
    // No IK pass while the animator is off: the goals keep where they were.
    const Vector3 before = animator.GetIKPosition(AvatarIKGoal::LeftHand);
    animator.SetEnabled(false);
    // The last pass left the goal at the -45 degree pose. Turning the wheel to 30 moves the grip
    // away from it, so an unchanged goal shows that no pass ran.
    wheel.transform().SetEulerAngles(Vector3(0.f, 0.f, 30.f));
    e.RunFrame(1.0 / 60.0);
    EXPECT_EQ(animator.GetIKPosition(AvatarIKGoal::LeftHand), before);
}

} // namespace
} // namespace tv
