/*
 * Checks that action values reach methods named "On" plus the action's name on a component. A fed
 * value is processed by engine.RunFrame, the action fires, and PlayerInputRouter calls the handler
 * before the component's Update runs. PadListener records handlers and Update in one list, so a
 * single comparison covers values and order. Routes are made first and the map is then enabled.
 * The last tests cover PlayerInput, which does the loading, routing and enabling by itself.
 */
#include "platform/input/PlayerInputRouter.h"

#include "platform/core/AssetLocator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/input/Input.h"
#include "platform/input/InputActionAsset.h"
#include "platform/input/PlayerInput.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace tv {
namespace {

/// Has handlers for a few of the game's actions, as the driving component does, and notes
/// each call in order with the per-frame Update.
class PadListener : public Component {
    TV_COMPONENT(PadListener, Component)
public:
    std::vector<std::string> heard;

    void OnAcceleration(float v) { Note("OnAcceleration", v); }
    void OnNitro(float v) { Note("OnNitro", v); }
    // Takes a Vector2 where the others take a float, so the router has to pass the kind of value
    // that the handler declares.
    void OnSteer(Vector2 v) {
        char t[64];
        std::snprintf(t, sizeof t, "OnSteer (%.2f,%.2f)", v.x, v.y);
        heard.emplace_back(t);
    }
    void OnFire(float v) { Note("OnFire", v); }
    void Update() override { heard.emplace_back("Update"); }

    // C++ cannot look up a method by its name at run time, so the handlers are registered here. A
    // new handler needs an entry as well as a definition.
    static void Reflect(TypeBuilder<PadListener>& t) {
        t.Method("OnAcceleration", &PadListener::OnAcceleration)
            .Method("OnNitro", &PadListener::OnNitro)
            .Method("OnSteer", &PadListener::OnSteer)
            .Method("OnFire", &PadListener::OnFire);
    }

private:
    void Note(const char* what, float v) {
        char t[64];
        std::snprintf(t, sizeof t, "%s %.2f", what, v);
        heard.emplace_back(t);
    }
};
TV_DEFINE_COMPONENT(PadListener)

using Lines = std::vector<std::string>;

class Routing : public ::testing::Test {
protected:
    void SetUp() override {
        asset = InputActionAsset::Load(AssetLocator::Find("input/GamePadControll.json"));
        ASSERT_NE(asset, nullptr);
        input.Attach(*asset);
        // The listener belongs to its game object; this is a plain pointer and dangles once that
        // object is destroyed.
        listener = &engine.CreateGameObject("Car").AddComponent<PadListener>();
        // Gets the component's first frame out of the way; the Update it notes is then cleared so
        // that tests start with an empty list.
        engine.RunFrame(1.0 / 60.0);  // Start
        listener->heard.clear();
    }
    // Unlike a bare Input, this one is not processed by hand: RunFrame does that and runs Update,
    // and the notes are taken afterwards.
    template <class F> Lines Frame(F&& feed) {
        input.BeginFrame();
        feed();
        engine.RunFrame(1.0 / 60.0);
        return std::exchange(listener->heard, {});
    }

    Engine engine;
    // Initialised from engine, so it must be declared after it. It is the engine's own module,
    // which is why RunFrame picks up what is fed here.
    Input& input = Input::Of(engine);
    std::unique_ptr<InputActionAsset> asset;
    PadListener* listener = nullptr;
    PlayerInputRouter router;
};

TEST_F(Routing, DeliversFloatAndVectorValuesBeforeUpdate) {
    ASSERT_TRUE(router.Route(*asset, "Gameplay", *listener));
    asset->FindActionMap("Gameplay")->Enable();
    // Each value arrives once, although leaving rest fires both started and performed: the router
    // does not deliver the start as a second call.
    EXPECT_EQ(Frame([&] {
                  input.FeedGamepadAxis("rightTrigger", 0.75f);
                  input.FeedGamepadAxis("leftStick/x", 1.f);
              }),
              (Lines{"OnAcceleration 0.75", "OnSteer (1.00,0.00)", "Update"}));
    EXPECT_EQ(Frame([&] { input.FeedGamepadAxis("rightTrigger", 1.f); }), (Lines{"OnAcceleration 1.00", "Update"}));
    EXPECT_EQ(Frame([] {}), (Lines{"Update"}));
}

TEST_F(Routing, ReturnToRestIsDeliveredAsZero) {
    router.Route(*asset, "Gameplay", *listener);
    asset->Enable();
    Frame([&] {
        input.FeedGamepadButton("leftShoulder", 1.f);
        input.FeedGamepadAxis("leftStick/y", -1.f);
    });
    // A Value action that returns to rest fires canceled and not performed, so the router must
    // pass that on as zero or the handler would keep its last value. Steer comes before Nitro as
    // in the map's action list, whatever the order of feeding.
    EXPECT_EQ(Frame([&] {
                  input.FeedGamepadButton("leftShoulder", 0.f);
                  input.FeedGamepadAxis("leftStick/y", 0.f);
              }),
              (Lines{"OnSteer (0.00,0.00)", "OnNitro 0.00", "Update"}));
}

TEST_F(Routing, ActionsWithoutAHandlerAreSkippedQuietly) {
    router.Route(*asset, "Gameplay", *listener);
    asset->Enable();
    LogCapture log;
    // The left trigger drives Brake, for which PadListener has no handler.
    EXPECT_EQ(Frame([&] { input.FeedGamepadAxis("leftTrigger", 1.f); }), (Lines{"Update"}));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(Routing, MissingMapOrActionIsReportedByName) {
    LogCapture log;
    EXPECT_FALSE(router.Route(*asset, "Driving", *listener));
    EXPECT_TRUE(log.contains("no action map 'Driving'"));
    EXPECT_EQ(router.routeCount(), 0u);

    // The return value is false if any name is missing, but that does not undo the routes that
    // could be made.
    EXPECT_FALSE(router.Route(*asset, "Gameplay", {"Acceleration", "Horn"}, *listener));
    EXPECT_TRUE(log.contains("no action 'Horn' in map 'Gameplay'"));
    EXPECT_EQ(router.routeCount(), 1u) << "the actions that exist are still routed";
    asset->Enable();
    EXPECT_EQ(Frame([&] {
                  input.FeedGamepadAxis("rightTrigger", 0.5f);
                  // Nitro has a handler but was not in the list of names, so pressing it must stay
                  // silent.
                  input.FeedGamepadButton("leftShoulder", 1.f);
              }),
              (Lines{"OnAcceleration 0.50", "Update"}));
}

// For a Button action the cancel is not delivered, in contrast to a Value action, whose return to
// rest arrives as zero. Fire is therefore heard once per press.
TEST_F(Routing, ButtonReleaseIsNotAValueChange) {
    auto buttons = InputActionAsset::FromJson(
        R"({"maps": [{"name": "M", "actions": [{"name": "Fire", "type": "Button"}],
            "bindings": [{"path": "<Gamepad>/buttonSouth", "action": "Fire"}]}]})",
        "buttons");
    ASSERT_NE(buttons, nullptr);
    input.Attach(*buttons);
    router.Route(*buttons, "M", *listener);
    buttons->Enable();
    EXPECT_EQ(Frame([&] { input.FeedGamepadButton("buttonSouth", 1.f); }), (Lines{"OnFire 1.00", "Update"}));
    EXPECT_EQ(Frame([&] { input.FeedGamepadButton("buttonSouth", 0.f); }), (Lines{"Update"}));
}

TEST_F(Routing, DisabledOrDestroyedTargetsGetNothing) {
    router.Route(*asset, "Gameplay", *listener);
    asset->Enable();
    listener->SetEnabled(false);
    // Even "Update" is missing, because the disabled component is not updated either.
    EXPECT_EQ(Frame([&] { input.FeedGamepadAxis("rightTrigger", 1.f); }), Lines{});
    engine.DestroyImmediate(listener->gameObject());
    // The pointer has to be replaced, since Frame reads its list and the old component is gone.
    // The new listener was never routed, so it hears Update alone, while the old route must not
    // call into the destroyed one.
    listener = &engine.CreateGameObject("Other").AddComponent<PadListener>();
    engine.RunFrame(1.0 / 60.0);
    listener->heard.clear();
    EXPECT_EQ(Frame([&] { input.FeedGamepadAxis("rightTrigger", 0.5f); }), (Lines{"Update"}));
}

TEST_F(Routing, ClearingOrLosingTheAssetDropsTheSubscriptions) {
    router.Route(*asset, "Gameplay", *listener);
    InputAction* steer = asset->FindAction("Steer");
    // A route takes two subscriptions on its action, one for changes and one for the return to
    // rest, and Clear must remove both.
    EXPECT_EQ(steer->callbackCount(InputActionPhase::Performed), 1u);
    EXPECT_EQ(steer->callbackCount(InputActionPhase::Canceled), 1u);
    router.Clear();
    EXPECT_EQ(steer->callbackCount(InputActionPhase::Performed), 0u);
    EXPECT_EQ(steer->callbackCount(InputActionPhase::Canceled), 0u);

    router.Route(*asset, "Gameplay", *listener);
    // Destroys the actions while the router still has routes to them.
    asset.reset();
    router.Clear();  // must not touch the gone actions
    EXPECT_EQ(router.routeCount(), 0u);
}

TEST(PlayerInputComponent, RoutesTheGameAssetToHandlersOnItsObject) {
    Engine engine;
    Input& input = Input::Of(engine);
    EXPECT_EQ(&Input::Of(engine), &input) << "one input module per engine";
    GameObject& car = engine.CreateGameObject("Player");
    PadListener& listener = car.AddComponent<PadListener>();
    // Loading, routing and enabling are complete when AddComponent returns, before the first
    // frame. The listener was added earlier, so its handlers are already there.
    PlayerInput& player = car.AddComponent<PlayerInput>();
    ASSERT_NE(player.actions(), nullptr);
    EXPECT_TRUE(player.actions()->FindActionMap("Gameplay")->enabled());
    engine.RunFrame(1.0 / 60.0);
    listener.heard.clear();

    input.BeginFrame();
    input.FeedGamepadAxis("rightTrigger", 0.5f);
    engine.RunFrame(1.0 / 60.0);
    EXPECT_EQ(listener.heard, (Lines{"OnAcceleration 0.50", "Update"}));

    // Deactivating the object switches the map off with it; no frame is needed in between.
    car.SetActive(false);
    EXPECT_FALSE(player.actions()->FindActionMap("Gameplay")->enabled());
}

TEST(PlayerInputComponent, MissingAssetFileIsReportedAndHarmless) {
    Engine engine;
    LogCapture log;
    GameObject& car = engine.CreateGameObject("Player");
    // The file name is set inside the initialiser, early enough for the load to use it, as the
    // report naming NoSuch.json shows.
    car.AddComponent<PlayerInput>([](PlayerInput& p) { p.actionsFile = "input/NoSuch.json"; });
    EXPECT_TRUE(log.contains("NoSuch.json"));
    // Has no expectation of its own: the frame must simply run through with no asset loaded.
    engine.RunFrame(1.0 / 60.0);
}

} // namespace
} // namespace tv
