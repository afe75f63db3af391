/*
 * Steps an Animator through a real Engine and checks its triggers, playback time, typed parameters
 * and IK targets. Every test builds its own Engine and takes the same state table from MakeDancer,
 * so nothing carries over from one test to the next. Animation time moves only inside RunFrame and
 * RunFor, so the order of setter calls, frames and reads is part of what each test checks.
 */
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Wave lasts 1 s, does not loop and hands over to Idle. Idle and Dance loop, with lengths of 2 s
// and 4 s. The timings in the tests below are worked out from these numbers, so changing a length
// here breaks them.
Animator& MakeDancer(Engine& engine) {
    return engine.CreateGameObject("Driver").AddComponent<Animator>([](Animator& a) {
        a.states = {{"Idle", 2.f, true, ""}, {"Wave", 1.f, false, "Idle"}, {"Dance", 4.f, true, ""}};
        a.transitions = {{"", "Wave", "wave"}, {"Idle", "Dance", "dance"}};
    });
}

TEST(Animator, TriggerStaysSetUntilATransitionConsumesIt) {
    Engine engine;
    Animator& anim = MakeDancer(engine);
    engine.RunFrame(kFrame);
    EXPECT_EQ(anim.GetCurrentStateName(), "Idle");

    anim.SetTrigger("wave");
    EXPECT_TRUE(anim.GetTrigger("wave"));  // reading does not consume
    EXPECT_TRUE(anim.GetTrigger("wave"));
    engine.RunFrame(kFrame);
    EXPECT_EQ(anim.GetCurrentStateName(), "Wave");
    EXPECT_FALSE(anim.GetTrigger("wave"));

    // "dance" only leaves Idle: it waits, set, while Wave plays, then fires.
    anim.SetTrigger("dance");
    // Wave is 1 s long: 0.5 s leaves it half way, and the 0.6 s below brings the total to 1.1 s,
    // past its end.
    engine.RunFor(0.5);
    EXPECT_EQ(anim.GetCurrentStateName(), "Wave");
    EXPECT_TRUE(anim.GetTrigger("dance"));
    engine.RunFor(0.6);  // Wave ends into Idle, then the trigger fires
    EXPECT_EQ(anim.GetCurrentStateName(), "Dance");
    EXPECT_FALSE(anim.GetTrigger("dance"));

    anim.SetTrigger("x");
    anim.ResetTrigger("x");
    EXPECT_FALSE(anim.GetTrigger("x"));
    anim.SetTrigger("y");
    // ConsumeTrigger reads and clears in one call, so the second call finds nothing, unlike
    // GetTrigger.
    EXPECT_TRUE(anim.ConsumeTrigger("y"));
    EXPECT_FALSE(anim.ConsumeTrigger("y"));
}

TEST(Animator, NormalizedTimeAdvancesInGameTimeTimesSpeed) {
    Engine engine;
    Animator& anim = MakeDancer(engine);
    engine.RunFor(1.0);
    // Idle is 2 s long, so 1 s is 0.5 of it. At speed 2 the next second adds 2 / 2 = 1.0, and the
    // result 1.5 shows that the value counts whole loops instead of wrapping at 1.
    EXPECT_NEAR(anim.GetCurrentStateInfo().normalizedTime, 0.5f, 1e-4f);
    anim.speed = 2.f;
    engine.RunFor(1.0);
    EXPECT_NEAR(anim.GetCurrentStateInfo().normalizedTime, 1.5f, 1e-4f);
    engine.SetTimeScale(0.0);
    engine.RunFor(1.0);
    EXPECT_NEAR(anim.GetCurrentStateInfo().normalizedTime, 1.5f, 1e-4f);
    // Play takes its start point as a fraction of the state and shows in the state info at once,
    // with no frame run in between.
    anim.Play("Dance", 0.25f);
    EXPECT_TRUE(anim.IsInState("Dance"));
    EXPECT_FLOAT_EQ(anim.GetCurrentStateInfo().normalizedTime, 0.25f);
}

TEST(Animator, ParametersKeepTheirTypeAndMismatchesAreReported) {
    Engine engine;
    LogCapture log;
    Animator& anim = MakeDancer(engine);
    anim.SetFloat("Speed", 3.5f);
    anim.SetBool("Grounded", true);
    anim.SetInteger("Gear", 4);
    EXPECT_EQ(anim.GetFloat("Speed"), 3.5f);
    EXPECT_TRUE(anim.GetBool("Grounded"));
    EXPECT_EQ(anim.GetInteger("Gear"), 4);
    // Reading a parameter that was never set gives zero and logs nothing.
    EXPECT_EQ(anim.GetFloat("Unset"), 0.f);
    EXPECT_TRUE(log.lines().empty());

    anim.SetBool("Speed", true);
    EXPECT_EQ(anim.GetFloat("Speed"), 3.5f);
    EXPECT_TRUE(log.contains("Animator on 'Driver': SetBool of parameter 'Speed', which is a float"));
    anim.Play("Fly");
    EXPECT_TRUE(log.contains("Play of unknown state 'Fly'"));
}

TEST(Animator, IKTargetsAreStoredWithClampedWeights) {
    Engine engine;
    Animator& anim = MakeDancer(engine);
    anim.SetIKPosition(AvatarIKGoal::LeftHand, {1.f, 2.f, 3.f});
    // Weights are held to 0..1, so 1.5 is stored as 1 and -1 as 0. Each goal has its own entry:
    // setting the left hand leaves the right hand at the zero position.
    anim.SetIKPositionWeight(AvatarIKGoal::LeftHand, 1.5f);
    anim.SetIKRotationWeight(AvatarIKGoal::RightHand, -1.f);
    EXPECT_EQ(anim.GetIKPosition(AvatarIKGoal::LeftHand), Vector3(1.f, 2.f, 3.f));
    EXPECT_EQ(anim.GetIKPositionWeight(AvatarIKGoal::LeftHand), 1.f);
    EXPECT_EQ(anim.GetIKRotationWeight(AvatarIKGoal::RightHand), 0.f);
    EXPECT_EQ(anim.GetIKPosition(AvatarIKGoal::RightHand), Vector3(0.f));
}

} // namespace
} // namespace tv
