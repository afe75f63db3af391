#include "content/ProvingGround.h"

#include <vector>

#include "content/CarCatalog.h"
#include "content/SceneKit.h"
#include "content/ScriptedDriver.h"
#include "content/TelemetryRecorder.h"
#include "controls/KeyboardControls.h"
#include "controls/MobileInput.h"
#include "controls/MobileInputGet.h"
#include "controls/SmoothFollow.h"
#include "controls/TiltSteeringCheck.h"
#include "controls/TouchControl.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/core/Rotation.h"
#include "platform/input/InputActionAsset.h"
#include "platform/input/PlayerInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "race/RaceScreen.h"
#include "race/Restart.h"
#include "shell/PrefKeys.h"
#include "vehicle/GlobalControl.h"
#include "vehicle/GroundSurfaceInstance.h"
#include "vehicle/GroundSurfaceMaster.h"
#include "vehicle/TimeMaster.h"
#include "vehicle/VehicleParent.h"

namespace tv {

namespace {

const Color kRoad{0.36f, 0.37f, 0.40f, 1.f};
const Color kMud{0.36f, 0.25f, 0.14f, 1.f};
const Color kGrass{0.33f, 0.55f, 0.24f, 1.f};
const Color kRamp{0.85f, 0.62f, 0.18f, 1.f};
const Color kBump{0.55f, 0.55f, 0.58f, 1.f};
const Color kPop{0.8f, 0.1f, 0.1f, 1.f};

GameObject& Surface(Engine& e, const std::string& name, const Vector3& center, const Vector3& size, const Color& c,
                    int row, float friction) {
    // Patches stand 1 mm proud of the road so a wheel's ray meets them first.
    GameObject& go = SceneKit::StaticBox(e, name, center + Vector3(0.f, 0.001f - size.y * 0.5f, 0.f), size, c);
    go.AddComponent<GroundSurfaceInstance>([&](GroundSurfaceInstance& g) {
        g.surfaceType = row;
        g.friction = friction;
    });
    return go;
}

std::string ChosenCar(Engine& engine, const ContentOptions& options) {
    if (!options.car.empty()) return options.car;
    const int index = engine.prefs().GetInt(prefkeys::kPlayerCar, 0);
    if (index < 0 || index >= static_cast<int>(std::size(CarCatalog::kCarNames))) {
        Log::error("PlayerCar " + std::to_string(index) + " names no car; using TrophyTruck");
        return std::string(CarCatalog::kCarNames[0]);
    }
    return std::string(CarCatalog::kCarNames[index]);
}


// ---- driving controls ----

const Color kPadColor{1.f, 1.f, 1.f, 0.35f};
const Color kPadPressed{1.f, 1.f, 1.f, 0.7f};
const Color kNitroColor{0.2f, 0.6f, 1.f, 0.45f};
const Color kNitroPressed{0.2f, 0.6f, 1.f, 0.85f};

RectTransform& Panel(Engine& e, GameObject& parent, const std::string& name, const Vector2& anchor,
                     const Vector2& size, const Vector2& position) {
    GameObject& go = e.CreateGameObject(name, &parent.transform());
    go.SetLayer(Layers::kUI);
    auto& rt = go.AddComponent<RectTransform>();
    rt.SetAnchoredRect(anchor, size, position);
    return rt;
}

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
    GameObject& go = Panel(e, parent, name, anchor, size, position).gameObject();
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
    GameObject& root = Panel(e, canvas, "TouchControls", {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f}).gameObject();
    root.GetComponent<RectTransform>()->StretchToParent();
    const Vector2 bottomLeft{0.f, 0.f}, bottomRight{1.f, 0.f};
    Pedal(e, root, setter, "SteerLeft", "<", bottomLeft, {230.f, 230.f}, {175.f, 175.f}, "SetSteer", -1.f, 0.f);
    Pedal(e, root, setter, "SteerRight", ">", bottomLeft, {230.f, 230.f}, {440.f, 175.f}, "SetSteer", 1.f, 0.f);
    Pedal(e, root, setter, "Accelerate", "GAS", bottomRight, {230.f, 320.f}, {-175.f, 220.f}, "SetAccel", 1.f, 0.f);
    Pedal(e, root, setter, "Brake", "BRAKE", bottomRight, {230.f, 200.f}, {-440.f, 160.f}, "SetBrake", 1.f, 0.f);
    Pedal(e, root, setter, "Handbrake", "HAND", bottomRight, {230.f, 150.f}, {-440.f, 380.f}, "SetEbrake", 1.f, 0.f);
}

/// The nitro control fills the nitro panel that shows once the nitro may be used.
void NitroControl(Engine& e, GameObject& panel, MobileInput& setter, bool touchPads) {
    TouchControl& nitro = Pedal(e, panel, setter, "Nitro", "NITRO", {0.5f, 0.5f}, {230.f, 150.f}, {0.f, 0.f},
                                "SetBoost", true, false, true);
    if (!touchPads) nitro.gameObject().SetActive(false);
}

/// Reset points every 100 m down the middle of the road, in driving order; the respawn
/// controller on the restart control turns each towards the next.
std::vector<Ref<GameObject>> ResetPoints(Engine& e) {
    GameObject& root = e.CreateGameObject("ResetPoints");
    std::vector<Ref<GameObject>> points;
    for (int i = 0; i <= 20; ++i) {
        GameObject& p = e.CreateGameObject("ResetPoint " + std::to_string(i), &root.transform());
        p.transform().SetPosition(Vector3(0.f, 0.6f, 100.f * static_cast<float>(i)));
        points.emplace_back(&p);
    }
    return points;
}

/// The restart control: a click asks the input component, which calls the respawn
/// controller on this object by name (as the gamepad restart does).
void RestartControl(Engine& e, GameObject& canvas, MobileInput& setter) {
    GameObject& restart = Panel(e, canvas, "RestartButton", {0.f, 1.f}, {220.f, 100.f}, {150.f, -90.f}).gameObject();
    restart.AddComponent<Image>().color = kPadColor;
    restart.AddComponent<Button>().onClick.AddBinding(setter, "RestartCar");
    Caption(e, restart, "RESET", 40.f);
    restart.AddComponent<Restart>().allResetsPositions = ResetPoints(e);
}

/// Look pivot "CamPlayer" on the car with the followed point "Cam" above its centre, so
/// turning the pivot swings the chase camera around the car.
void LookPivot(Engine& e, GameObject& car) {
    GameObject& pivot = e.CreateGameObject("CamPlayer", &car.transform());
    pivot.SetTag("CamPlayer");
    pivot.transform().SetLocalPositionAndRotation(Vector3(0.f), kQuatIdentity);
    GameObject& cam = e.CreateGameObject("Cam", &pivot.transform());
    cam.transform().SetLocalPositionAndRotation(Vector3(0.f, 1.2f, 0.f), kQuatIdentity);
}

} // namespace

void ProvingGround::Build(Engine& engine, const ContentOptions& options) {
    PhysicsWorld::Of(engine);
    GameObject& manager = engine.CreateGameObject("Scene Manager");
    manager.AddComponent<GlobalControl>([](GlobalControl& g) {
        g.wheelCastMask = ~((1u << Layers::kIgnoreWheelCast) | (1u << Layers::kIgnoreRaycast));
        g.groundMask = ~((1u << Layers::kIgnoreWheelCast) | (1u << Layers::kDetachablePart));
    });
    manager.AddComponent<TimeMaster>([](TimeMaster& t) { t.destroyOnLoad = true; });
    manager.AddComponent<GroundSurfaceMaster>([](GroundSurfaceMaster& m) {
        GroundSurface road, mud, grass;
        road.name = "Road";
        mud.name = "Mud";
        mud.friction = 0.5f;
        grass.name = "Grass";
        grass.friction = 0.75f;
        m.surfaceTypes = {road, mud, grass};
    });
    // Created before the car, so each step's scripted wishes reach the car in that step.
    if (options.drive) engine.CreateGameObject("Drive Script").AddComponent<ScriptedDriver>().script = options.drive;

    // Road: 600 m x 2400 m, top at y = 0; the car starts at the origin facing +Z.
    Surface(engine, "Road", Vector3(0.f, 0.f, 900.f), Vector3(600.f, 1.f, 2400.f), kRoad, 0, 1.f);
    Surface(engine, "Mud Patch", Vector3(-40.f, 0.f, 120.f), Vector3(24.f, 0.2f, 60.f), kMud, 1, 0.5f);
    GameObject& grass = Surface(engine, "Grass Field", Vector3(-120.f, 0.f, 150.f), Vector3(100.f, 0.2f, 200.f),
                                kGrass, 2, 1.f);
    PhysicsMaterial turf;
    turf.dynamicFriction = turf.staticFriction = 0.4f;  // grass grips at 2 x 0.4 = 0.8
    grass.GetComponent<BoxCollider>()->SetMaterial(turf);

    // Ramp on the +X lane: 15 degrees, 12 m long, lip about 3 m up.
    const float rampPitch = -15.f;
    GameObject& ramp = SceneKit::StaticBox(engine, "Ramp", Vector3(40.f, 1.3f, 200.f), Vector3(10.f, 0.5f, 12.f),
                                           kRamp, math::Euler(rampPitch, 0.f, 0.f));
    ramp.AddComponent<GroundSurfaceInstance>();
    // Bumpy strip: 0.12 m ridges every 2.5 m on the -X lane.
    for (int i = 0; i < 32; ++i) {
        GameObject& b = SceneKit::StaticBox(engine, "Bump " + std::to_string(i),
                                            Vector3(-80.f, 0.05f, 300.f + 2.5f * static_cast<float>(i)),
                                            Vector3(12.f, 0.12f, 0.6f), kBump);
        b.AddComponent<GroundSurfaceInstance>();
    }
    GameObject& pop = SceneKit::StaticBox(engine, "Pop Tire Strip", Vector3(80.f, 0.02f, 120.f),
                                          Vector3(10.f, 0.05f, 1.2f), kPop);
    pop.SetTag("Pop Tire");
    pop.AddComponent<GroundSurfaceInstance>();

    // The player's wishes: on-screen controls and keyboard call the setters, the per-player
    // input component hands gamepad actions to the "On" + action handlers.
    GameObject& driver = engine.CreateGameObject("MobileInput");
    MobileInput& setter = driver.AddComponent<MobileInput>();
    driver.AddComponent<PlayerInput>();
    driver.AddComponent<KeyboardControls>().setter = &setter;
    driver.AddComponent<TiltSteeringCheck>();
    engine.CreateGameObject("EventSystem").AddComponent<EventSystem>();

    // Countdown texts of the race start.
    GameObject& canvas = SceneKit::Canvas(engine);
    SceneKit::Label(engine, canvas, "Countdown", Vector2(0.5f, 0.62f), Vector2(600.f, 160.f), 120.f);
    SceneKit::Label(engine, canvas, "TimeCharging", Vector2(0.91f, 0.6f), Vector2(200.f, 100.f), 64.f);
    // The settings screen hides the touch controls while a gamepad is chosen.
    TouchControls(engine, canvas, setter);
    RestartControl(engine, canvas, setter);
    const bool touchPads = engine.prefs().GetInt(prefkeys::kControlType, prefkeys::kControlTypeDefault) != 1;
    if (!touchPads)
        if (GameObject* pads = engine.Find("Canvas/TouchControls")) pads->SetActive(false);

    GameObject& spawn = engine.CreateGameObject("PlayerSpawn");
    spawn.transform().SetPosition(Vector3(0.f, 0.6f, 0.f));

    CarCatalog cars(engine);
    const std::string carName = ChosenCar(engine, options);
    GameObject* car = nullptr;
    if (const ObjectTemplate* t = cars.Get(carName, CarCatalog::Variant::Player)) {
        car = &engine.Instantiate(*t, spawn.transform().position(), spawn.transform().rotation());
        LookPivot(engine, *car);
        // A drive script owns the car's inputs; the relay would overwrite them each step.
        if (!options.drive) car->AddComponent<MobileInputGet>();
    } else {
        Log::error("ProvingGround: no car '" + carName + "' to spawn");
    }

    GameObject& view = SceneKit::SunAndCamera(engine, Vector3(0.f, 4.f, -10.f), Vector3(0.f, 1.f, 0.f));
    view.AddComponent<SmoothFollow>([&](SmoothFollow& f) {
        const VehicleParent* vp = car ? car->GetComponent<VehicleParent>().get() : nullptr;
        f.distance = 7.f + (vp ? vp->cameraDistanceChange : 0.f);
        f.height = 2.2f + (vp ? vp->cameraHeightChange : 0.f);
    });
    // HUD, nitro panels, pause menu and photo mode; the pause controller goes on the camera.
    NitroControl(engine, RaceScreen::Build(engine, canvas, view, car), setter, touchPads);
    if (!options.telemetryFile.empty())
        engine.CreateGameObject("Telemetry").AddComponent<TelemetryRecorder>().file = options.telemetryFile;
}

} // namespace tv
