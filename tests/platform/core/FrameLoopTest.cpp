#include <gtest/gtest.h>

#include <algorithm>

#include "CallRecorder.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"

namespace tv::test {
namespace {

CallRecorder& AddRecorder(Engine& e, const std::string& label, std::vector<std::string>& journal,
                          bool enabled = true) {
    GameObject& go = e.CreateGameObject(label);
    return go.AddComponent<CallRecorder>([&](CallRecorder& r) {
        r.label = label;
        r.journal = &journal;
        r.SetEnabled(enabled);
    });
}

TEST(FrameLoop, CallsGoInCreationOrderAndStartComesBeforeTheFirstFixedUpdate) {
    std::vector<std::string> j;  // outlives the engine, which reports OnDestroy into it
    Engine e;
    AddRecorder(e, "A", j);
    AddRecorder(e, "B", j);
    EXPECT_EQ(j, (std::vector<std::string>{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));
    j.clear();
    e.RunFrame(0.02);  // exactly one physics step
    EXPECT_EQ(j, (std::vector<std::string>{"A.Start", "B.Start", "A.FixedUpdate", "B.FixedUpdate", "A.Update",
                                           "B.Update", "A.LateUpdate", "B.LateUpdate"}));
}

TEST(FrameLoop, StartRunsBeforeUpdateWhenAFrameHasNoPhysicsStep) {
    std::vector<std::string> j;  // outlives the engine, which reports OnDestroy into it
    Engine e;
    AddRecorder(e, "A", j);
    j.clear();
    e.RunFrame(0.01);  // below one step
    EXPECT_EQ(j, (std::vector<std::string>{"A.Start", "A.Update", "A.LateUpdate"}));
}

TEST(FrameLoop, AwakeRunsForADisabledComponentButNothingElseUntilItIsEnabled) {
    std::vector<std::string> j;  // outlives the engine, which reports OnDestroy into it
    Engine e;
    CallRecorder& r = AddRecorder(e, "A", j, /*enabled=*/false);
    // The configure hook disables before Awake, so Awake still runs but OnEnable does not.
    EXPECT_EQ(j, (std::vector<std::string>{"A.Awake"}));
    e.RunFrame(0.02);
    EXPECT_EQ(j.size(), 1u);
    r.SetEnabled(true);
    e.RunFrame(0.02);
    EXPECT_EQ(j, (std::vector<std::string>{"A.Awake", "A.OnEnable", "A.Start", "A.FixedUpdate", "A.Update",
                                           "A.LateUpdate"}));
}

TEST(FrameLoop, ObjectsCreatedEnabledDisabledOrDestroyedMidFrame) {
    std::vector<std::string> j;  // outlives the engine, which reports OnDestroy into it
    Engine e;
    CallRecorder& a = AddRecorder(e, "A", j);
    CallRecorder& b = AddRecorder(e, "B", j);
    CallRecorder& c = AddRecorder(e, "C", j);
    e.RunFrame(0.02);
    j.clear();

    // A, in its Update: disables B (later in the order), destroys C, creates D.
    a.onUpdate = [&](CallRecorder&) {
        b.SetEnabled(false);
        e.Destroy(c.gameObject());
        AddRecorder(e, "D", j);
        a.onUpdate = nullptr;
    };
    e.RunFrame(0.02);
    EXPECT_EQ(j, (std::vector<std::string>{
                     "A.FixedUpdate", "B.FixedUpdate", "C.FixedUpdate",  // fixed steps come first
                     "A.Update", "B.OnDisable", "D.Awake", "D.OnEnable",
                     "C.Update",                           // destroy takes effect at the end of the frame
                     "A.LateUpdate", "C.LateUpdate",       // D has not started: no LateUpdate yet
                     "C.OnDisable", "C.OnDestroy"}));
    j.clear();
    e.RunFrame(0.02);
    EXPECT_EQ(j, (std::vector<std::string>{"D.Start", "A.FixedUpdate", "D.FixedUpdate", "A.Update", "D.Update",
                                           "A.LateUpdate", "D.LateUpdate"}));
}

TEST(FrameLoop, AComponentLeftWaitingStartsAsSoonAsItCanHoweverItBecomesReady) {
    std::vector<std::string> j;  // outlives the engine, which reports OnDestroy into it
    Engine e;
    // Waiting under an inactive parent for many frames, then the parent is activated.
    GameObject& parent = e.CreateGameObject("P");
    parent.SetActive(false);
    GameObject& child = e.CreateGameObject("C", &parent.transform());
    child.AddComponent<CallRecorder>([&](CallRecorder& r) {
        r.label = "C";
        r.journal = &j;
    });
    // Disabled, and enabled by a Start that comes later in the same pass.
    CallRecorder& early = AddRecorder(e, "E", j, /*enabled=*/false);
    CallRecorder& enabler = AddRecorder(e, "N", j);
    enabler.onStart = [&](CallRecorder&) { early.SetEnabled(true); };
    e.RunFrame(0.02);
    EXPECT_NE(std::find(j.begin(), j.end(), "E.Start"), j.end());
    for (int i = 0; i < 5; ++i) e.RunFrame(0.02);
    EXPECT_EQ(std::find(j.begin(), j.end(), "C.Start"), j.end());
    parent.SetActive(true);
    j.clear();
    e.RunFrame(0.02);
    ASSERT_FALSE(j.empty());
    EXPECT_EQ(j.front(), "C.Start");

    // One waiting component destroyed and another created in the same frame.
    CallRecorder& doomed = AddRecorder(e, "X", j, /*enabled=*/false);
    e.RunFrame(0.02);
    e.Destroy(doomed.gameObject());
    AddRecorder(e, "Y", j);
    j.clear();
    e.RunFrame(0.02);
    e.RunFrame(0.02);
    EXPECT_NE(std::find(j.begin(), j.end(), "Y.Start"), j.end());
}

TEST(FrameLoop, DeactivatingAParentSilencesItsChildren) {
    std::vector<std::string> j;  // outlives the engine, which reports OnDestroy into it
    Engine e;
    GameObject& parent = e.CreateGameObject("P");
    GameObject& child = e.CreateGameObject("C", &parent.transform());
    child.AddComponent<CallRecorder>([&](CallRecorder& r) {
        r.label = "C";
        r.journal = &j;
    });
    e.RunFrame(0.02);
    j.clear();
    parent.SetActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    e.RunFrame(0.02);
    EXPECT_EQ(j, (std::vector<std::string>{"C.OnDisable"}));
    parent.SetActive(true);
    EXPECT_EQ(j.back(), "C.OnEnable");
}

} // namespace

// Throws a MissingReference from Update through a handle to a destroyed object.
class Dereferencer : public Component {
    TV_COMPONENT(Dereferencer, Component)
public:
    Ref<GameObject> target;
    int before = 0, after = 0;
    void Update() override {
        ++before;
        target->name = "touched";  // throws once the target is gone
        ++after;
    }
};
TV_DEFINE_COMPONENT(Dereferencer)

namespace {

TEST(FrameLoop, AMissingReferenceEndsOnlyTheRoutineItHappensIn) {
    LogCapture log;
    std::vector<std::string> j;  // outlives the engine, which reports OnDestroy into it
    Engine e;
    GameObject& victim = e.CreateGameObject("victim");
    Dereferencer& d = e.CreateGameObject("D").AddComponent<Dereferencer>([&](Dereferencer& x) { x.target = &victim; });
    AddRecorder(e, "Later", j);
    e.RunFrame(0.02);
    EXPECT_EQ(d.after, 1);
    e.Destroy(victim);
    EXPECT_FALSE(d.target);  // destroyed outside a frame: at once
    j.clear();
    e.RunFrame(0.02);
    e.RunFrame(0.02);
    EXPECT_EQ(d.before, 3);
    EXPECT_EQ(d.after, 1);
    // The component after it still runs, each frame.
    EXPECT_EQ(std::count(j.begin(), j.end(), "Later.Update"), 2);
    // Logged once, naming the place.
    EXPECT_EQ(log.count("MissingReference in Dereferencer.Update"), 1);
}

struct StepCase {
    double timeScale;
    int frames;
    long long expectedSteps;
};

class FixedStepsPerFrame : public ::testing::TestWithParam<StepCase> {};

TEST_P(FixedStepsPerFrame, MatchTheScaledTime) {
    const StepCase c = GetParam();
    Engine e;
    e.SetTimeScale(c.timeScale);
    for (int i = 0; i < c.frames; ++i) e.RunFrame(1.0 / 60.0);
    EXPECT_EQ(e.time().fixedStepCount, c.expectedSteps);
}

INSTANTIATE_TEST_SUITE_P(TimeScales, FixedStepsPerFrame,
                         ::testing::Values(StepCase{1.0, 60, 50},      // 1 s at 0.02 s
                                           StepCase{0.75, 60, 37},     // 0.75 s -> 37 whole steps
                                           StepCase{0.0001, 600, 0},   // 0.001 s: not one step yet
                                           StepCase{0.0, 600, 0}));    // paused: no step, no hang

TEST(FrameLoop, TinyStepLengthsAreClampedSoPausedLikeScalesStillAdvance) {
    Engine e;
    e.SetFixedDeltaTime(0.02 * 0.0001);  // what a time master sets in photo mode
    e.SetTimeScale(0.0001);
    for (int i = 0; i < 120; ++i) e.RunFrame(1.0 / 60.0);
    // 120 frames * 1/60 s * 0.0001 = 0.0002 s of game time, at the 0.0001 s minimum step.
    EXPECT_EQ(e.time().fixedStepCount, 2);
}

} // namespace

// Changes the step length inside a step and records what each step saw.
class StepChanger : public Component {
    TV_COMPONENT(StepChanger, Component)
public:
    std::vector<double> seen;
    void FixedUpdate() override {
        seen.push_back(time().deltaTime);
        engine().SetFixedDeltaTime(0.01);
    }
};
TV_DEFINE_COMPONENT(StepChanger)

namespace {

TEST(FrameLoop, AStepLengthChangedInsideAStepAppliesFromTheNextOne) {
    Engine e;
    auto& c = e.CreateGameObject("c").AddComponent<StepChanger>();
    e.RunFrame(0.04);  // 0.02 latched, then 0.01, 0.01
    ASSERT_EQ(c.seen.size(), 3u);
    EXPECT_DOUBLE_EQ(c.seen[0], 0.02);
    EXPECT_DOUBLE_EQ(c.seen[1], 0.01);
    EXPECT_DOUBLE_EQ(c.seen[2], 0.01);
}

} // namespace

// Records the clocks seen in FixedUpdate and Update.
class ClockReader : public Component {
    TV_COMPONENT(ClockReader, Component)
public:
    std::vector<double> fixedTimes, frameTimes;
    void FixedUpdate() override { fixedTimes.push_back(time().time); }
    void Update() override { frameTimes.push_back(time().time); }
};
TV_DEFINE_COMPONENT(ClockReader)

namespace {

TEST(FrameLoop, FixedUpdateReadsTheFixedClockAndUpdateTheFrameClock) {
    Engine e;
    auto& c = e.CreateGameObject("c").AddComponent<ClockReader>();
    e.RunFrame(0.05);  // steps at 0.00 and 0.02; frame clock 0.05
    ASSERT_EQ(c.fixedTimes.size(), 2u);
    EXPECT_DOUBLE_EQ(c.fixedTimes[0], 0.0);
    EXPECT_DOUBLE_EQ(c.fixedTimes[1], 0.02);
    ASSERT_EQ(c.frameTimes.size(), 1u);
    EXPECT_DOUBLE_EQ(c.frameTimes[0], 0.05);
}

TEST(FrameLoop, ASlowFrameIsCappedSoItCannotSpiral) {
    Engine e;
    e.RunFrame(5.0);
    EXPECT_EQ(e.time().fixedStepCount, 5);  // 0.1 s worth
    EXPECT_DOUBLE_EQ(e.time().time, 0.1);
}

} // namespace

} // namespace tv::test

namespace tv::test {
namespace {

/// Destroys its helper object (kept outside its own tree) when it is destroyed itself.
class HelperOwner : public Component {
    TV_COMPONENT(HelperOwner, Component)
public:
    Ref<GameObject> helper;
    void OnDestroy() override {
        if (GameObject* h = helper.get()) engine().Destroy(*h);
    }
};
TV_DEFINE_COMPONENT(HelperOwner)

/// Destroys its target from Update, inside the frame (the destroy waits for the frame's end).
class Destroyer : public Component {
    TV_COMPONENT(Destroyer, Component)
public:
    Ref<GameObject> target;
    void Update() override {
        if (GameObject* t = target.get()) engine().Destroy(*t);
    }
};
TV_DEFINE_COMPONENT(Destroyer)

TEST(FrameLoop, AHelperDestroyedFromItsOwnersOnDestroyGetsItsOwnCallbacksAndIsFreedOnce) {
    std::vector<std::string> j;  // outlives the engine, which reports OnDestroy into it
    Engine e;
    CallRecorder& helper = AddRecorder(e, "Helper", j);
    GameObject& owner = e.CreateGameObject("Owner");
    owner.AddComponent<HelperOwner>().helper = &helper.gameObject();
    Ref<GameObject> h = &helper.gameObject();
    e.RunFrame(0.02);
    j.clear();
    e.CreateGameObject("Destroyer").AddComponent<Destroyer>().target = &owner;
    e.RunFrame(0.02);  // the owner goes at the frame's end; its helper is queued meanwhile
    e.RunFrame(0.02);
    EXPECT_EQ(std::count(j.begin(), j.end(), "Helper.OnDestroy"), 1);
    EXPECT_FALSE(h);
    for (int i = 0; i < 3; ++i) e.RunFrame(0.02);  // nothing left queued that points at a freed object
    EXPECT_EQ(std::count(j.begin(), j.end(), "Helper.OnDestroy"), 1);
}

} // namespace
} // namespace tv::test
