/*
 * Feeds device values into Input and checks which phase callbacks the actions fire, in what order
 * and with what value. PhaseJournal subscribes to the actions and turns each callback into a line
 * of text; a frame runs BeginFrame, the feeding and Process, then empties the journal, so a test
 * compares one frame at a time. GamepadPhases does this with the game's asset and leaves its map
 * off until the test enables it. Rig does it with inline JSON and enables the asset at once. Both
 * subscribe before enabling, so that no early callback is missed.
 */
#include "platform/input/Input.h"
#include "platform/input/InputActionAsset.h"

#include "platform/core/AssetLocator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace tv {
namespace {

/// Writes "<phase> <value>" for every callback of the watched actions.
class PhaseJournal {
public:
    // The callbacks keep a pointer to this journal, so it must stay at the same address for as
    // long as the action can fire; a moved or copied journal would not receive the lines.
    void Watch(InputAction& action) {
        for (auto phase : {InputActionPhase::Started, InputActionPhase::Performed, InputActionPhase::Canceled})
            action.AddCallback(phase, [this](const InputActionContext& c) { Note(c); });
    }
    // Hands over the lines and leaves the journal empty in one step, so the next frame's
    // expectation starts from nothing.
    std::vector<std::string> Take() { return std::exchange(lines_, {}); }

private:
    // Values are rounded to two decimals, which lets tests compare text exactly: 0.7071 is written
    // as 0.71.
    void Note(const InputActionContext& c) {
        const char* phase = c.started() ? "started" : c.performed() ? "performed" : "canceled";
        char text[96];
        // A scalar travels in the x component, so the other branch prints x alone.
        if (c.value.isVector)
            std::snprintf(text, sizeof text, "%s %s (%.2f,%.2f)", c.action->name().c_str(), phase, c.value.value.x,
                          c.value.value.y);
        else
            std::snprintf(text, sizeof text, "%s %s %.2f", c.action->name().c_str(), phase, c.value.value.x);
        lines_.emplace_back(text);
    }
    std::vector<std::string> lines_;
};

using Lines = std::vector<std::string>;

class GamepadPhases : public ::testing::Test {
protected:
    void SetUp() override {
        asset = InputActionAsset::Load(AssetLocator::Find("input/GamePadControll.json"));
        ASSERT_NE(asset, nullptr);
        input.Attach(*asset);
        map = asset->FindActionMap("Gameplay");
        for (const auto& a : map->actions()) journal.Watch(*a);
    }
    // Feeding has to fall between BeginFrame and Process. The journal is read last, because the
    // reports for the fed values are there once Process has returned.
    template <class F> Lines Frame(F&& feed) {
        input.BeginFrame();
        feed();
        input.Process(1.0 / 60.0);
        return journal.Take();
    }
    Lines Frame() {
        return Frame([] {});
    }

    Input input;
    std::unique_ptr<InputActionAsset> asset;
    InputActionMap* map = nullptr;
    PhaseJournal journal;
};

// Follows a Value action through 0.25, no change, 1 and 0. Leaving rest gives started and
// performed in the same frame, a further change gives performed alone, and reaching zero gives
// canceled without a performed.
TEST_F(GamepadPhases, TriggerStartsPerformsOnEachChangeAndCancelsAtRest) {
    map->Enable();
    // These actions check their initial state, but nothing is held, so enabling reports nothing.
    EXPECT_EQ(Frame(), Lines{});
    EXPECT_EQ(Frame([&] { input.FeedGamepadAxis("rightTrigger", 0.25f); }),
              (Lines{"Acceleration started 0.25", "Acceleration performed 0.25"}));
    // The phase stays at Performed between changes while the trigger is held; it is not a
    // one-frame state.
    EXPECT_EQ(asset->FindAction("Acceleration")->phase(), InputActionPhase::Performed);
    EXPECT_EQ(Frame(), Lines{}) << "no change, no report";
    EXPECT_EQ(Frame([&] { input.FeedGamepadAxis("rightTrigger", 1.f); }), (Lines{"Acceleration performed 1.00"}));
    EXPECT_FLOAT_EQ(asset->FindAction("Acceleration")->ReadValue<float>(), 1.f);
    EXPECT_EQ(Frame([&] { input.FeedGamepadAxis("rightTrigger", 0.f); }), (Lines{"Acceleration canceled 0.00"}));
    // The map is still enabled, so a finished action goes back to Waiting and not to Disabled.
    EXPECT_EQ(asset->FindAction("Acceleration")->phase(), InputActionPhase::Waiting);
}

TEST_F(GamepadPhases, StickReportsTwoVectorsPastTheDeadZone) {
    map->Enable();
    // Raw 0.1 lies below the lower bound and reads as zero, so the action never leaves rest.
    EXPECT_EQ(Frame([&] { input.FeedGamepadAxis("leftStick/x", 0.1f); }), Lines{}) << "inside the dead zone";
    EXPECT_EQ(Frame([&] { input.FeedGamepadAxis("leftStick/x", -1.f); }),
              (Lines{"Steer started (-1.00,0.00)", "Steer performed (-1.00,0.00)"}));
    // Half-way between the dead-zone bounds reads half.
    const float mid = (GamepadState::kStickDeadzoneMin + GamepadState::kStickDeadzoneMax) / 2.f;
    // The reading is rescaled as (raw - min) / (max - min), so the midpoint gives 0.5 whatever the
    // two bounds are.
    EXPECT_EQ(Frame([&] { input.FeedGamepadAxis("leftStick/x", mid); }), (Lines{"Steer performed (0.50,0.00)"}));
    // The raw axis is not zero here, yet 0.05 is inside the dead zone, so this counts as a return
    // to rest and cancels.
    EXPECT_EQ(Frame([&] { input.FeedGamepadAxis("leftStick/x", 0.05f); }), (Lines{"Steer canceled (0.00,0.00)"}));
    EXPECT_EQ(asset->FindAction("Steer")->ReadValue<Vector2>(), Vector2(0.f, 0.f));
}

TEST_F(GamepadPhases, ButtonsOfTheGameAssetReportPressAndRelease) {
    map->Enable();
    // The press uses the full control path and the release the bare name; both must reach the same
    // control.
    EXPECT_EQ(Frame([&] { input.FeedGamepadButton("<Gamepad>/start", 1.f); }),
              (Lines{"CarRestart started 1.00", "CarRestart performed 1.00"}));
    EXPECT_EQ(Frame([&] { input.FeedGamepadButton("start", 0.f); }), (Lines{"CarRestart canceled 0.00"}));
}

TEST_F(GamepadPhases, InitialStateCheckReportsWhatIsHeldWhenTheMapComesOn) {
    // Device state is kept while the map is off, which is what makes the later report possible.
    input.FeedGamepadButton("leftShoulder", 1.f);
    EXPECT_EQ(Frame(), Lines{}) << "map still off";
    map->Enable();
    // Nothing is fed in this frame; the report comes from the button state stored earlier.
    EXPECT_EQ(Frame(), (Lines{"Nitro started 1.00", "Nitro performed 1.00"}));
}

TEST_F(GamepadPhases, DisablingCancelsActionsUnderWayAndSilencesTheRest) {
    map->Enable();
    // The returned lines are dropped on purpose: this call empties the journal, so the next Take
    // shows what Disable alone caused.
    Frame([&] { input.FeedGamepadAxis("leftTrigger", 0.6f); });
    map->Disable();
    // Disable fires the cancel at once, outside a frame, so the journal is read directly. The
    // value is 0.00 although the trigger is still at 0.6.
    EXPECT_EQ(journal.Take(), (Lines{"Brake canceled 0.00"}));
    EXPECT_EQ(asset->FindAction("Brake")->phase(), InputActionPhase::Disabled);
    EXPECT_EQ(Frame([&] { input.FeedGamepadAxis("leftTrigger", 0.9f); }), Lines{});
}

TEST_F(GamepadPhases, UnpluggingTheGamepadReturnsEveryActionToRest) {
    map->Enable();
    Frame([&] {
        input.FeedGamepadAxis("rightTrigger", 1.f);
        input.FeedGamepadAxis("rightStick/y", 1.f);
    });
    // Only the two actions that had left rest are canceled. Their order is that of the map's
    // action list, in which Acceleration precedes Camera.
    EXPECT_EQ(Frame([&] { input.GamepadConnected(false); }),
              (Lines{"Acceleration canceled 0.00", "Camera canceled (0.00,0.00)"}));
}

// Small hand-written assets for the other action types and for composites.
std::unique_ptr<InputActionAsset> Parse(const char* json) {
    // ASSERT_NE cannot be used in a function that returns a value, so a parse failure is recorded
    // here and the null pointer still goes back to the caller.
    auto a = InputActionAsset::FromJson(json, "test");
    EXPECT_NE(a, nullptr);
    return a;
}

// Stand-alone counterpart of the fixture for tests that bring their own JSON. It watches the
// actions of all maps and is enabled with every control at rest.
struct Rig {
    explicit Rig(const char* json) : asset(Parse(json)) {
        input.Attach(*asset);
        for (const auto& m : asset->maps())
            for (const auto& a : m->actions()) journal.Watch(*a);
        asset->Enable();
    }
    template <class F> Lines Frame(F&& feed) {
        input.BeginFrame();
        feed();
        input.Process(1.0 / 60.0);
        return journal.Take();
    }
    Input input;
    std::unique_ptr<InputActionAsset> asset;
    PhaseJournal journal;
};

// Two thresholds keep a trigger that hovers near one value from firing repeatedly. 0.4 lies
// between them, so it neither presses on the way up nor releases on the way down; 0.5 presses and
// 0.3 releases.
TEST(InputActionTypes, ButtonPressesPastHalfAndReleasesBelowThreeEighths) {
    Rig rig(R"({"maps": [{"name": "M", "actions": [{"name": "Fire", "type": "Button"}],
                "bindings": [{"path": "<Gamepad>/rightTrigger", "action": "Fire"}]}]})");
    auto feed = [&](float v) { return rig.Frame([&] { rig.input.FeedGamepadAxis("rightTrigger", v); }); };
    EXPECT_EQ(feed(0.4f), Lines{}) << "actuated, but not pressed";
    EXPECT_EQ(feed(0.5f), (Lines{"Fire started 0.50", "Fire performed 0.50"}));
    EXPECT_EQ(feed(0.9f), Lines{}) << "a held button reports once";
    EXPECT_EQ(feed(0.4f), Lines{}) << "above the release point";
    // The cancel carries 0.00, not the 0.3 the trigger still reads.
    EXPECT_EQ(feed(0.3f), (Lines{"Fire canceled 0.00"}));
}

TEST(InputActionTypes, ButtonHeldWhenEnabledWithoutStateCheckWaitsForARelease) {
    Rig rig(R"({"maps": [{"name": "M", "actions": [{"name": "Fire", "type": "Button"}],
                "bindings": [{"path": "<Gamepad>/buttonSouth", "action": "Fire"}]}]})");
    // Rig has already enabled the asset, so it is switched off first in order to have the button
    // down before enabling.
    rig.asset->Disable();
    rig.input.FeedGamepadButton("buttonSouth", 1.f);
    rig.asset->Enable();
    EXPECT_EQ(rig.Frame([] {}), Lines{});
    // Nothing was started, so this release has nothing to cancel; it just arms the action for the
    // next press.
    EXPECT_EQ(rig.Frame([&] { rig.input.FeedGamepadButton("buttonSouth", 0.f); }), Lines{});
    EXPECT_EQ(rig.Frame([&] { rig.input.FeedGamepadButton("buttonSouth", 1.f); }),
              (Lines{"Fire started 1.00", "Fire performed 1.00"}));
}

// This type has no started or canceled here: a return to zero is reported as one more performed,
// and feeding 0.2 twice reports once.
TEST(InputActionTypes, PassThroughPerformsOnEveryChangeIncludingRest) {
    Rig rig(R"({"maps": [{"name": "M", "actions": [{"name": "Raw", "type": "PassThrough"}],
                "bindings": [{"path": "<Gamepad>/leftTrigger", "action": "Raw"}]}]})");
    auto feed = [&](float v) { return rig.Frame([&] { rig.input.FeedGamepadAxis("leftTrigger", v); }); };
    EXPECT_EQ(feed(0.2f), (Lines{"Raw performed 0.20"}));
    EXPECT_EQ(feed(0.2f), Lines{});
    EXPECT_EQ(feed(0.f), (Lines{"Raw performed 0.00"}));
}

TEST(InputActionTypes, MostActuatedBindingDrivesTheAction) {
    Rig rig(R"({"maps": [{"name": "M", "actions": [{"name": "Gas"}],
                "bindings": [{"path": "<Gamepad>/rightTrigger", "action": "Gas"},
                             {"path": "<Keyboard>/w", "action": "Gas"}]}]})");
    EXPECT_EQ(rig.Frame([&] { rig.input.FeedGamepadAxis("rightTrigger", 0.3f); }),
              (Lines{"Gas started 0.30", "Gas performed 0.30"}));
    EXPECT_EQ(rig.Frame([&] { rig.input.FeedKey(KeyCode::W, true); }), (Lines{"Gas performed 1.00"}));
    // W's 1.00 had outweighed the trigger's 0.30. On release the trigger, never let go, takes over
    // again; the action was not at rest in between, so it performs and does not start anew.
    EXPECT_EQ(rig.Frame([&] { rig.input.FeedKey(KeyCode::W, false); }), (Lines{"Gas performed 0.30"}));
}

TEST(InputActionTypes, KeyboardCompositeMakesANormalisedVector) {
    Rig rig(R"({"maps": [{"name": "M", "actions": [{"name": "Move"}],
                "bindings": [{"name": "WASD", "path": "2DVector", "action": "Move", "isComposite": true},
                             {"name": "up", "path": "<Keyboard>/w", "action": "Move", "isPartOfComposite": true},
                             {"name": "down", "path": "<Keyboard>/s", "action": "Move", "isPartOfComposite": true},
                             {"name": "left", "path": "<Keyboard>/a", "action": "Move", "isPartOfComposite": true},
                             {"name": "right", "path": "<Keyboard>/d", "action": "Move", "isPartOfComposite": true}]}]})");
    EXPECT_EQ(rig.Frame([&] { rig.input.FeedKey(KeyCode::D, true); }),
              (Lines{"Move started (1.00,0.00)", "Move performed (1.00,0.00)"}));
    // D and W together give (1, 1), which is scaled to length 1: 1 / sqrt(2) is about 0.71 on both
    // axes.
    EXPECT_EQ(rig.Frame([&] { rig.input.FeedKey(KeyCode::W, true); }), (Lines{"Move performed (0.71,0.71)"}));
    // Both keys go up within one frame, so there is a single cancel. Released in separate frames,
    // D alone would first have given a performed (1.00,0.00).
    EXPECT_EQ(rig.Frame([&] {
                  rig.input.FeedKey(KeyCode::W, false);
                  rig.input.FeedKey(KeyCode::D, false);
              }),
              (Lines{"Move canceled (0.00,0.00)"}));
}

TEST(InputActionTypes, CallbackMayDisableItsOwnMap) {
    Rig rig(R"({"maps": [{"name": "M", "actions": [{"name": "A", "type": "Button"}, {"name": "B", "type": "Button"}],
                "bindings": [{"path": "<Gamepad>/start", "action": "A"}, {"path": "<Gamepad>/start", "action": "B"}]}]})");
    InputActionMap* map = rig.asset->FindActionMap("M");
    // Added after the journal's own Started callback, so the journal notes the start before the
    // map goes off. The cancel then comes from inside this callback, performed is never reached,
    // and B, bound to the same button, stays silent.
    map->FindAction("A")->AddCallback(InputActionPhase::Started, [&](const InputActionContext&) { map->Disable(); });
    EXPECT_EQ(rig.Frame([&] { rig.input.FeedGamepadButton("start", 1.f); }),
              (Lines{"A started 1.00", "A canceled 0.00"}));
    EXPECT_FALSE(map->enabled());
}

TEST(InputActionTypes, CallbacksCanBeRemoved) {
    Rig rig(R"({"maps": [{"name": "M", "actions": [{"name": "A", "type": "Button"}],
                "bindings": [{"path": "<Gamepad>/start", "action": "A"}]}]})");
    InputAction* a = rig.asset->FindAction("A");
    int calls = 0;
    auto id = a->AddCallback(InputActionPhase::Performed, [&](const InputActionContext&) { ++calls; });
    // Two, because the journal in Rig already listens to this phase; removing by id must leave
    // that one in place.
    EXPECT_EQ(a->callbackCount(InputActionPhase::Performed), 2u);
    a->RemoveCallback(id);
    EXPECT_EQ(a->callbackCount(InputActionPhase::Performed), 1u);
    rig.Frame([&] { rig.input.FeedGamepadButton("start", 1.f); });
    EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace tv
