#include "content/DriverControls.h"

#include "content/CarCatalog.h"
#include "content/ScriptedDriver.h"
#include "controls/KeyboardControls.h"
#include "controls/MobileInput.h"
#include "controls/PadAutoHide.h"
#include "controls/TouchControl.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/input/InputActionAsset.h"
#include "platform/input/PlayerInput.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "race/RaceUiKit.h"
#include "race/Restart.h"
#include "shell/PrefKeys.h"

namespace tv {

namespace {

const Color kPadColor{1.f, 1.f, 1.f, 0.35f};
const Color kPadPressed{1.f, 1.f, 1.f, 0.7f};
const Color kNitroColor{0.2f, 0.6f, 1.f, 0.45f};
const Color kNitroPressed{0.2f, 0.6f, 1.f, 0.85f};

void Caption(Engine& e, GameObject& control, const std::string& text, float fontSize) {
    GameObject& go = e.CreateGameObject("Label", &control.transform());
    go.SetLayer(Layers::kUI);
    go.AddComponent<RectTransform>().StretchToParent();
    auto& t = go.AddComponent<Text>();
    t.text = text;
    t.fontSize = static_cast<int>(fontSize);
    t.bold = true;
    t.raycastTarget = false;
}

/// A held control: `method` gets `pressed` while a finger is on it and `released` after.
TouchControl& Pedal(Engine& e, GameObject& parent, MobileInput& setter, const std::string& name,
                    const std::string& label, const Vector2& anchor, const Vector2& size, const Vector2& position,
                    const std::string& method, MethodArg pressed, MethodArg released, bool nitro = false) {
    GameObject& go = RaceUiKit::Node(e, parent, name, anchor, size, position);
    go.AddComponent<Image>().color = nitro ? kNitroColor : kPadColor;
    auto& pad = go.AddComponent<TouchControl>();
    pad.normalColor = nitro ? kNitroColor : kPadColor;
    pad.pressedColor = nitro ? kNitroPressed : kPadPressed;
    pad.onPress.AddBinding(setter, method, std::move(pressed));
    pad.onRelease.AddBinding(setter, method, std::move(released));
    Caption(e, go, label, 44.f);
    return pad;
}

/// The landscape layout: steering under the left thumb, pedals and handbrake under the
/// right one (reference pixels of a 1920 x 1080 screen). The nitro control sits in the race
/// screen's nitro panel and the restart control on the race UI itself, so both stay
/// reachable when the touch pads are hidden for a gamepad.
void TouchControls(Engine& e, GameObject& canvas, MobileInput& setter) {
    GameObject& root = RaceUiKit::Node(e, canvas, "TouchControls", {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f});
    root.GetComponent<RectTransform>()->StretchToParent();
    const Vector2 bottomLeft{0.f, 0.f}, bottomRight{1.f, 0.f};
    auto& hide = root.AddComponent<PadAutoHide>();
    auto pad = [&](TouchControl& p) { hide.pads.emplace_back(&p.gameObject()); };
    pad(Pedal(e, root, setter, "SteerLeft", "<", bottomLeft, {230.f, 230.f}, {175.f, 175.f}, "SetSteer", -1.f, 0.f));
    pad(Pedal(e, root, setter, "SteerRight", ">", bottomLeft, {230.f, 230.f}, {440.f, 175.f}, "SetSteer", 1.f, 0.f));
    pad(Pedal(e, root, setter, "Accelerate", "GAS", bottomRight, {230.f, 320.f}, {-175.f, 220.f}, "SetAccel", 1.f,
              0.f));
    pad(Pedal(e, root, setter, "Brake", "BRAKE", bottomRight, {230.f, 200.f}, {-440.f, 160.f}, "SetBrake", 1.f, 0.f));
    pad(Pedal(e, root, setter, "Handbrake", "HAND", bottomRight, {230.f, 150.f}, {-440.f, 380.f}, "SetEbrake", 1.f,
              0.f));
}

} // namespace

bool DriverControls::TouchPads(Engine& engine) {
    return engine.prefs().GetInt(prefkeys::kControlType, prefkeys::kControlTypeDefault) != 1;
}

MobileInput& DriverControls::Build(Engine& engine, GameObject& canvas, const ContentOptions& options) {
    // On-screen controls and keyboard call the setters; the per-player input component
    // hands gamepad actions to the "On" + action handlers.
    GameObject& driver = engine.CreateGameObject("MobileInput");
    MobileInput& setter = driver.AddComponent<MobileInput>();
    driver.AddComponent<PlayerInput>();
    driver.AddComponent<KeyboardControls>().setter = &setter;
    // Before the car, so each step's scripted wishes reach the car in that step.
    if (options.drive) {
        auto& script = driver.AddComponent<ScriptedDriver>();
        script.script = options.drive;
        script.setter = &setter;
    }
    engine.CreateGameObject("EventSystem").AddComponent<EventSystem>();
    TouchControls(engine, canvas, setter);
    // The settings screen hides the touch controls while a gamepad is chosen.
    if (!TouchPads(engine))
        if (GameObject* pads = engine.Find("Canvas/TouchControls")) pads->SetActive(false);
    return setter;
}

void DriverControls::RestartControl(Engine& engine, GameObject& canvas, MobileInput& setter,
                                    std::vector<Ref<GameObject>> resetPoints) {
    // A click asks the input component, which calls the respawn controller on this object
    // by name (as the gamepad restart does).
    GameObject& restart = RaceUiKit::Node(engine, canvas, "RestartButton", {0.f, 1.f}, {220.f, 100.f}, {150.f, -90.f});
    restart.AddComponent<Image>().color = kPadColor;
    restart.AddComponent<Button>().onClick.AddBinding(setter, "RestartCar");
    Caption(engine, restart, "RESET", 40.f);
    restart.AddComponent<Restart>().allResetsPositions = std::move(resetPoints);
}

void DriverControls::NitroControl(Engine& engine, GameObject& panel, MobileInput& setter) {
    TouchControl& nitro = Pedal(engine, panel, setter, "Nitro", "NITRO", {0.5f, 0.5f}, {230.f, 150.f}, {0.f, 0.f},
                                "SetBoost", true, false, true);
    if (!TouchPads(engine)) nitro.gameObject().SetActive(false);
}

std::string DriverControls::ChosenCar(Engine& engine, const ContentOptions& options) {
    if (!options.car.empty()) return options.car;
    const int index = engine.prefs().GetInt(prefkeys::kPlayerCar, prefkeys::kPlayerCarDefault);
    if (index < 0 || index >= static_cast<int>(std::size(CarCatalog::kCarNames))) {
        Log::error("PlayerCar " + std::to_string(index) + " names no car; using TrophyTruck");
        return std::string(CarCatalog::kCarNames[0]);
    }
    return std::string(CarCatalog::kCarNames[index]);
}

} // namespace tv
