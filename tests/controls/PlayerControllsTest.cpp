/*
 * Checks the gamepad actions from their embedded text to the calls a receiver gets. The
 * constructor parses the text into an asset with one map, and typed accessors point into that map.
 * A receiver is subscribed per action and phase, and hears device values once the map is enabled
 * and the input is processed. The other tests cover a text with a missing action, repeated
 * subscription and use after disposal. No engine is needed, since the one test with live input
 * steps an Input object by hand.
 */
#include "controls/PlayerControlls.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/AssetLocator.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/InputActionAsset.h"
#include "platform/input/InputActionMap.h"

namespace tv {
namespace {

// Subscriptions are counted separately for each phase, so checks on an action loop over all three.
constexpr InputActionPhase kPhases[] = {InputActionPhase::Started, InputActionPhase::Performed,
                                        InputActionPhase::Canceled};

// The order is the one of the action list in the map, with Camera before Nitro, because a test
// below compares the two by index. An accessor gives null for an action missing from the text, so
// callers that dereference the entries need a complete asset.
std::vector<InputAction*> AllActions(PlayerControlls& c) {
    auto g = c.Gameplay();
    return {g.Acceleration(), g.Brake(),      g.Steer(),      g.Camera(),   g.Nitro(),
            g.Ebrake(),       g.BackCamera(), g.CarRestart(), g.GamePause()};
}

/// Notes "<handler> <phase>" for every call.
struct Recorder : PlayerControlls::IGameplayActions {
    // Kept in the order of arrival, so a test can compare the sequence of phases and not just
    // their number.
    std::vector<std::string> heard;
    void Note(const char* what, const InputActionContext& c) {
        // A context in none of the three phases is noted as "?", which makes the comparison fail
        // visibly instead of dropping the call.
        const char* phase = c.started() ? "started" : c.performed() ? "performed" : c.canceled() ? "canceled" : "?";
        heard.push_back(std::string(what) + " " + phase);
    }
    // Each override passes its own name, so an action wired to the wrong handler shows up in the
    // text.
    void OnAcceleration(const InputActionContext& c) override { Note("OnAcceleration", c); }
    void OnBrake(const InputActionContext& c) override { Note("OnBrake", c); }
    void OnSteer(const InputActionContext& c) override { Note("OnSteer", c); }
    void OnCamera(const InputActionContext& c) override { Note("OnCamera", c); }
    void OnNitro(const InputActionContext& c) override { Note("OnNitro", c); }
    void OnEbrake(const InputActionContext& c) override { Note("OnEbrake", c); }
    void OnBackCamera(const InputActionContext& c) override { Note("OnBackCamera", c); }
    void OnCarRestart(const InputActionContext& c) override { Note("OnCarRestart", c); }
    void OnGamePause(const InputActionContext& c) override { Note("OnGamePause", c); }
};

TEST(PlayerControlls, EmbeddedTextParsesToTheGameplayMapWithItsActionsAndBindingsInOrder) {
    // Opened before the controls are built, so that complaints from parsing in the constructor are
    // captured too.
    LogCapture log;
    PlayerControlls controls;
    ASSERT_TRUE(controls.complete());
    EXPECT_TRUE(log.lines().empty());
    const InputActionAsset& asset = *controls.asset();
    EXPECT_EQ(asset.name(), "GamePadControll");
    EXPECT_TRUE(asset.controlSchemes().empty());
    ASSERT_EQ(asset.maps().size(), 1u);
    // The object returned by Gameplay() converts to a pointer to the underlying map, which gives
    // access to its name, id and action list.
    InputActionMap* map = controls.Gameplay();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->name(), "Gameplay");
    EXPECT_EQ(map->id(), "f3723a18-de52-4618-8105-97894b8224b5");
    // The map starts disabled. Whoever creates the controls has to enable it before any action
    // reports a value.
    EXPECT_FALSE(controls.Gameplay().enabled());

    struct Action {
        const char* name;
        const char* id;
    };
    const Action actions[] = {
        {"Acceleration", "7fe391cf-4d17-404d-8aa3-46e644319ab3"}, {"Brake", "53408bfa-e5d5-4de4-a571-341c6bc1e4c6"},
        {"Steer", "a97a71ee-def5-4b6e-a5e7-a69bc9024968"},        {"Camera", "ef40a8e0-5c75-4c3a-8da1-e1242c756fac"},
        {"Nitro", "222a35d4-e901-4721-9330-4ff2780193db"},        {"Ebrake", "816c6703-07a6-487c-b26c-8577bb230a25"},
        {"BackCamera", "d713d28d-c92b-411a-95b0-48d03bfa979d"},   {"CarRestart", "c21c334e-e012-4260-8df0-4c6e9918d522"},
        {"GamePause", "b3eeeffb-549c-4fc5-97d2-e53d86f20384"},
    };
    const std::vector<InputAction*> typed = AllActions(controls);
    // Has to hold before the loop, which indexes the map, the typed list and the table with the
    // same i.
    ASSERT_EQ(map->actions().size(), std::size(actions));
    for (std::size_t i = 0; i < std::size(actions); ++i) {
        SCOPED_TRACE(actions[i].name);
        const InputAction& a = *map->actions()[i];
        EXPECT_EQ(a.name(), actions[i].name);
        // The id is compared as well as the name, because actions can be looked up by id.
        EXPECT_EQ(a.id(), actions[i].id);
        EXPECT_EQ(a.type(), InputActionType::Value);
        EXPECT_EQ(a.expectedControlType(), "");
        EXPECT_EQ(a.processors(), "");
        EXPECT_EQ(a.interactions(), "");
        EXPECT_TRUE(a.initialStateCheck());
        EXPECT_EQ(typed[i], &a);  // the typed accessors name the same action
        // Lookup by id must return the very object in the map, not an equal one, so addresses are
        // compared.
        EXPECT_EQ(controls.FindAction(actions[i].id), &a);
        EXPECT_TRUE(controls.Contains(a));
    }

    // Bindings keep the asset's order, where Nitro and Ebrake come before Camera.
    struct Binding {
        const char* id;
        const char* path;
        const char* action;
    };
    const Binding bindings[] = {
        {"0d22cd20-93e0-4647-817f-3ba303b30d6c", "<Gamepad>/rightTrigger", "Acceleration"},
        {"81807186-0b4d-421a-a5ad-1cc9ea807a47", "<Gamepad>/leftTrigger", "Brake"},
        {"1a673136-f059-45ef-85e1-a75a7b7e7182", "<Gamepad>/leftStick", "Steer"},
        {"3e1e8916-f4dd-405b-9a34-d2386160fe7d", "<Gamepad>/leftShoulder", "Nitro"},
        {"27f10458-cfec-4e61-8da9-fcabe9d4914d", "<Gamepad>/rightShoulder", "Ebrake"},
        {"488cd371-9dcd-4c79-8e65-688ba820c93e", "<Gamepad>/rightStick", "Camera"},
        {"2a890c14-4e91-4130-abe1-f128418a5ddd", "<Gamepad>/buttonNorth", "BackCamera"},
        {"00542bb3-2403-4787-ba8f-99c8e90f2de4", "<Gamepad>/start", "CarRestart"},
        {"3598cac8-4068-4f9e-881f-b4dfa089d72c", "<Gamepad>/select", "GamePause"},
    };
    const auto all = controls.bindings();
    // Stops on a different count before the loop reads past the end of the shorter list.
    ASSERT_EQ(all.size(), std::size(bindings));
    for (std::size_t i = 0; i < std::size(bindings); ++i) {
        SCOPED_TRACE(bindings[i].path);
        EXPECT_EQ(all[i]->id, bindings[i].id);
        EXPECT_EQ(all[i]->path, bindings[i].path);
        // A binding refers to its action by name, so renaming an action in the text means changing
        // its binding too.
        EXPECT_EQ(all[i]->action, bindings[i].action);
        EXPECT_EQ(all[i]->name, "");
        EXPECT_EQ(all[i]->groups, "");
        // Each binding is a single control path on its own, with no composite built from several
        // parts.
        EXPECT_FALSE(all[i]->isComposite);
        EXPECT_FALSE(all[i]->isPartOfComposite);
    }
}

TEST(PlayerControlls, EmbeddedTextIsTheShippedAssetFileByteForByte) {
    // Binary mode keeps line endings as they are on disk. In text mode some platforms would
    // translate them and the comparison would no longer be byte for byte.
    std::ifstream file(AssetLocator::Find("input/GamePadControll.json"), std::ios::binary);
    ASSERT_TRUE(file);
    std::stringstream text;
    text << file.rdbuf();
    // A change to either copy of the text, even in white space, has to be made in the other as
    // well.
    EXPECT_EQ(text.str(), PlayerControlls::AssetJson());
}

TEST(PlayerControlls, TextWithoutAnActionLogsItsNameAndLeavesTheRestUsable) {
    // A copy, because the embedded text must stay intact for the other tests. The loop below
    // searches from the start each time and still ends, as "Pause" does not contain "GamePause",
    // whose length is the 9 being replaced.
    std::string json(PlayerControlls::AssetJson());
    // Renamed in the action and in its binding, so the text itself stays valid.
    for (std::size_t at = json.find("GamePause"); at != std::string::npos; at = json.find("GamePause"))
        json.replace(at, 9, "Pause");
    LogCapture log;
    // The null input is enough here, since only parsing and lookup are tested and no device values
    // are needed.
    PlayerControlls controls(nullptr, json);
    EXPECT_FALSE(controls.complete());
    // The missing action is null while its neighbours still resolve, so users of a partly complete
    // asset must check each accessor.
    EXPECT_EQ(controls.Gameplay().GamePause(), nullptr);
    EXPECT_NE(controls.Gameplay().Steer(), nullptr);
    ASSERT_FALSE(log.lines().empty());
    // Looks only for the action's name, leaving the rest of the message free to change.
    EXPECT_NE(log.lines().back().text.find("GamePause"), std::string::npos) << log.lines().back().text;
}

TEST(PlayerControlls, SettingTheSameReceiverTwiceLeavesOneSubscriptionPerActionAndPhase) {
    PlayerControlls controls;
    Recorder receiver;
    controls.Gameplay().SetCallbacks(&receiver);
    // The second call must replace the first subscription and not add to it. Otherwise each of the
    // 9 actions would call the receiver twice in every phase.
    controls.Gameplay().SetCallbacks(&receiver);
    for (InputAction* a : AllActions(controls))
        for (InputActionPhase p : kPhases) EXPECT_EQ(a->callbackCount(p), 1u) << a->name();

    // Passing null removes the receiver from all actions. This is the way to detach a receiver
    // that will be destroyed before the controls.
    controls.Gameplay().SetCallbacks(nullptr);
    for (InputAction* a : AllActions(controls))
        for (InputActionPhase p : kPhases) EXPECT_EQ(a->callbackCount(p), 0u) << a->name();
}

TEST(PlayerControlls, ReceiverHearsStartedPerformedAndCanceledOfAnAction) {
    // Declared before the controls that hold a pointer to it, so it is destroyed after them.
    Input input;
    PlayerControlls controls(&input);
    Recorder receiver;
    controls.Gameplay().SetCallbacks(&receiver);
    // Without this the map stays disabled and the receiver would hear nothing.
    controls.Gameplay().Enable();
    // Same order as in a running game: open the input frame, feed the device, then process, which
    // is where the actions are evaluated and the receiver is called.
    auto frame = [&](float trigger) {
        input.BeginFrame();
        input.FeedGamepadButton("rightTrigger", trigger);
        input.Process(1.0 / 60.0);
    };
    // A frame at rest comes first and must cause no call. The full pull then gives both "started"
    // and "performed" within one frame, and the release gives "canceled".
    frame(0.f);
    frame(1.f);
    frame(0.f);
    EXPECT_EQ(receiver.heard, (std::vector<std::string>{"OnAcceleration started", "OnAcceleration performed",
                                                        "OnAcceleration canceled"}));
}

TEST(PlayerControlls, DisposeDropsTheAssetAndLeavesCallsHarmless) {
    PlayerControlls controls;
    // Afterwards the asset is null, yet Gameplay() can still be called. Its map reports disabled,
    // Enable must not crash and a lookup by name gives null.
    controls.Dispose();
    EXPECT_EQ(controls.asset(), nullptr);
    EXPECT_FALSE(controls.Gameplay().enabled());
    controls.Gameplay().Enable();
    EXPECT_EQ(controls.FindAction("Steer"), nullptr);
}

} // namespace
} // namespace tv
