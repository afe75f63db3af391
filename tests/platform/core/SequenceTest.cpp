/*
 * Runs component sequences, coroutines that wait for a delay, a frame, a physics step or another
 * sequence, and calls made by name after a delay. The sequences append a word to a list as they
 * pass each stage, and the tests advance the engine by fixed frames and compare that list with the
 * expected order. Stopping by name, deactivating, destroying and hitting a destroyed reference are
 * each checked as ways for a sequence to end.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"

namespace tv::test {

/// Sequences that write their progress into `steps`.
class Sequencer : public Component {
    TV_COMPONENT(Sequencer, Component)
public:
    std::vector<std::string> steps;
    Ref<GameObject> target;
    bool stopSelf = false;

    Sequence Countdown() {
        steps.push_back("ready");
        co_await WaitSeconds{1.0};
        steps.push_back("go");
    }
    Sequence Ticker(std::string tag) {
        // Has no end of its own, so it runs until it is stopped by name or its object is
        // deactivated or destroyed.
        for (;;) {
            steps.push_back(tag);
            co_await NextFrame{};
        }
    }
    Sequence Physics() {
        steps.push_back("p0@" + std::to_string(time().fixedStepCount));
        co_await NextPhysicsStep{};
        steps.push_back("p1@" + std::to_string(time().fixedStepCount));
    }
    Sequence SelfStopper() {
        steps.push_back("before");
        // Matches only because the test starts this sequence under the name "self".
        StopSequence("self");
        steps.push_back("same resume");  // the current resume finishes
        co_await NextFrame{};
        steps.push_back("never");
    }
    Sequence Touch() {
        co_await NextFrame{};
        // Reaching through the reference to a destroyed object ends the sequence here, so the step
        // below is not written.
        target->name = "x";  // target destroyed by then
        steps.push_back("unreachable");
    }
    Sequence Child() {
        steps.push_back("child start");
        co_await WaitSeconds{0.5};
        steps.push_back("child end");
    }
    Sequence Parent() {
        steps.push_back("parent start");
        co_await Child();
        steps.push_back("parent end");
    }
    // Only Countdown is registered, so it is the one sequence here that can be started by its name
    // alone; the others are passed in as a call.
    static void Reflect(TypeBuilder<Sequencer>& t) { t.Sequence("Countdown", &Sequencer::Countdown); }
};
TV_DEFINE_COMPONENT(Sequencer)

namespace {

struct SequenceFixture : ::testing::Test {
    Engine e;
    // Must stay below the engine, since members are built in declaration order. The reference
    // dangles once its object has been destroyed.
    Sequencer& s = e.CreateGameObject("s").AddComponent<Sequencer>();
    void Frames(int n) {
        for (int i = 0; i < n; ++i) e.RunFrame(0.1);
    }
};

TEST_F(SequenceFixture, RunsAtOnceToItsFirstWaitThenResumesAfterTheDelay) {
    s.StartSequence(s.Countdown(), "Countdown");
    EXPECT_EQ(s.steps, (std::vector<std::string>{"ready"}));
    Frames(9);  // 0.9 s
    EXPECT_EQ(s.steps.size(), 1u);
    Frames(1);  // 1.0 s
    EXPECT_EQ(s.steps, (std::vector<std::string>{"ready", "go"}));
    EXPECT_EQ(s.RunningSequenceCount(), 0);
}

TEST_F(SequenceFixture, FreezesAtTimeScaleZeroAndResumesWhenTimeRunsAgain) {
    ASSERT_TRUE(s.StartSequence("Countdown"));  // by name, from the reflection table
    // Half of the 1 s delay passes here, the 100 frozen frames add nothing, and the 5 frames after
    // the thaw supply the other half.
    Frames(5);
    e.SetTimeScale(0.0);
    Frames(100);
    EXPECT_EQ(s.steps.size(), 1u);
    e.SetTimeScale(1.0);
    Frames(5);
    EXPECT_EQ(s.steps.back(), "go");
}

TEST_F(SequenceFixture, StoppingANameStopsEveryInstanceOfIt) {
    s.StartSequence(s.Ticker("a"), "tick");
    s.StartSequence(s.Ticker("b"), "tick");
    s.StartSequence(s.Ticker("c"), "other");
    EXPECT_EQ(s.RunningSequenceCount("tick"), 2);
    s.StopSequence("tick");
    // Each ticker wrote its tag once when it started, so the list is emptied to leave only what
    // the two frames add.
    s.steps.clear();
    Frames(2);
    EXPECT_EQ(s.steps, (std::vector<std::string>{"c", "c"}));
}

TEST_F(SequenceFixture, ASequenceThatStopsItsOwnNameFinishesItsCurrentResumeAndEnds) {
    s.StartSequence(s.SelfStopper(), "self");
    Frames(3);
    EXPECT_EQ(s.steps, (std::vector<std::string>{"before", "same resume"}));
    EXPECT_EQ(s.RunningSequenceCount(), 0);
}

TEST_F(SequenceFixture, PhysicsStepWaitsResumeAfterTheStepInProgress) {
    s.StartSequence(s.Physics(), "p");  // outside a step: resumes after the next one
    e.RunFrame(0.02);
    EXPECT_EQ(s.steps, (std::vector<std::string>{"p0@0", "p1@0"}));  // resumed before the count moves on
}

TEST_F(SequenceFixture, DeactivatingTheObjectEndsItsSequences) {
    s.StartSequence(s.Ticker("t"), "tick");
    s.gameObject().SetActive(false);
    EXPECT_EQ(s.RunningSequenceCount(), 0);
    // Switching the object back on must not revive the sequence that ended with it.
    s.gameObject().SetActive(true);
    s.steps.clear();
    Frames(2);
    EXPECT_TRUE(s.steps.empty());
}

TEST_F(SequenceFixture, AMissingReferenceEndsTheSequenceAndIsLoggedOnce) {
    LogCapture log;
    GameObject& victim = e.CreateGameObject("victim");
    s.target = &victim;
    s.StartSequence(s.Touch(), "touch");
    // The sequence is already waiting for the next frame, so the object is gone by the time it
    // resumes.
    e.Destroy(victim);
    Frames(3);
    EXPECT_TRUE(s.steps.empty());
    EXPECT_EQ(s.RunningSequenceCount(), 0);
    // Three frames ran, but the sequence ended at the first failure and could not log again.
    EXPECT_EQ(log.count("MissingReference in Sequencer sequence touch"), 1);
}

TEST_F(SequenceFixture, AwaitingAnotherSequenceRunsItToTheEndFirst) {
    s.StartSequence(s.Parent(), "parent");
    EXPECT_EQ(s.steps, (std::vector<std::string>{"parent start", "child start"}));
    Frames(5);
    EXPECT_EQ(s.steps, (std::vector<std::string>{"parent start", "child start", "child end", "parent end"}));
}

TEST_F(SequenceFixture, DestroyingTheComponentEndsItsSequences) {
    s.StartSequence(s.Ticker("t"), "tick");
    e.Destroy(s.gameObject());
    Frames(2);  // nothing left to resume, and nothing crashes
    // The component reference is no longer usable here, so the check goes through the engine's
    // object list.
    EXPECT_EQ(e.objects().size(), 0u);
}

/// Counts calls made by name through Invoke/InvokeRepeating.
class Invoked : public Component {
    TV_COMPONENT(Invoked, Component)
public:
    int pings = 0;
    std::vector<double> at;
    void Ping() {
        ++pings;
        at.push_back(time().time);
    }
    // Registers the name that Invoke and InvokeRepeating look up; "Pong" is left out, which the
    // last test relies on.
    static void Reflect(TypeBuilder<Invoked>& t) { t.Method("Ping", &Invoked::Ping); }
};

} // namespace
TV_DEFINE_COMPONENT(Invoked)
namespace {

TEST(DelayedCalls, InvokeRepeatingAndCancelRunOnScaledTime) {
    Engine e;
    auto& c = e.CreateGameObject("c").AddComponent<Invoked>();
    c.Invoke("Ping", 0.25);
    c.InvokeRepeating("Ping", 1.0, 0.5);
    for (int i = 0; i < 20; ++i) e.RunFrame(0.1);  // 2 s
    // 0.3 (first frame past 0.25), then 1.0, 1.5, 2.0
    ASSERT_EQ(c.pings, 4);
    // Frames end at 0.1, 0.2 and 0.3 s, so a delay of 0.25 s is first seen as over at 0.3.
    EXPECT_NEAR(c.at[0], 0.3, 1e-9);
    EXPECT_NEAR(c.at[1], 1.0, 1e-9);
    // The single call is spent by now, so it is the repeating one that still counts as pending.
    EXPECT_TRUE(c.IsInvoking("Ping"));
    c.CancelInvoke("Ping");
    e.SetTimeScale(1.0);
    // Without the cancel, these 2 s would bring four more calls, at about 2.5, 3.0, 3.5 and 4.0.
    for (int i = 0; i < 20; ++i) e.RunFrame(0.1);
    EXPECT_EQ(c.pings, 4);
    EXPECT_FALSE(c.IsInvoking());
}

TEST(DelayedCalls, AnUnknownOperationNameIsLoggedAndIgnored) {
    LogCapture log;
    Engine e;
    auto& c = e.CreateGameObject("obj").AddComponent<Invoked>();
    c.Invoke("Pong", 0.1);
    // The 0.2 s frame goes past the 0.1 s delay, so a call that had been accepted would have been
    // due.
    e.RunFrame(0.2);
    EXPECT_TRUE(log.contains("has no operation named 'Pong'"));
    EXPECT_EQ(c.pings, 0);
}

} // namespace
} // namespace tv::test
