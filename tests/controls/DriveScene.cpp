/*
 * Builds a headless driving scene and hands tests direct pointers into it. The constructor stores
 * the control type, registers and loads the scene, then looks up the car, the wish collector and
 * the camera. Tests then drive it through Frame, which RunUntil repeats until a game time.
 */
#include "controls/DriveScene.h"

#include <memory>

#include "content/ContentOptions.h"
#include "content/SceneCatalog.h"
#include "controls/MobileInput.h"
#include "controls/SmoothFollow.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiPointerRouter.h"
#include "shell/PrefKeys.h"
#include "vehicle/VehicleParent.h"

namespace tv {

DriveScene::DriveScene(int controlType, std::string carName) : DriveScene(Setup{controlType, std::move(carName), "ProvingGround", nullptr}) {}

DriveScene::DriveScene(Setup setup) {
    engine.AddModule(std::make_unique<UiPointerRouter>());
    engine.prefs().SetInt(prefkeys::kControlType, setup.controlType);
    ContentOptions options;
    options.car = std::move(setup.car);
    options.drive = std::move(setup.drive);
    // The options must be complete before the scenes are registered with them, and LoadScene can
    // only follow the registration.
    SceneCatalog::RegisterAll(engine, options);
    engine.LoadScene(setup.scene);
    car = engine.FindWithTag("Igrok");
    // The city's spawner creates the player's car at the scene's first frame.
    if (!car) {
        // A scene that needs this is already one frame old when the test gets it.
        Frame();
        car = engine.FindWithTag("Igrok");
    }
    if (car) vp = car->GetComponent<VehicleParent>();
    wish = engine.FindObjectOfType<MobileInput>();
    camera = engine.Find("Main Camera");
    if (camera) follow = camera->GetComponent<SmoothFollow>();
}

void DriveScene::Frame(const std::function<void(Input&)>& feed) {
    input.BeginFrame();
    if (feed) feed(input);
    engine.RunFrame(1.0 / 60.0);
}

// The 1e-9 slack keeps rounding in the summed 1/60 steps from adding a frame.
void DriveScene::RunUntil(double seconds, const std::function<void(Input&)>& feedEachFrame) {
    while (engine.time().timeSinceLevelLoad < seconds - 1e-9) Frame(feedEachFrame);
}

Vector2 DriveScene::ControlCentre(const std::string& name) const {
    GameObject* go = engine.Find(name.find('/') == std::string::npos ? "Canvas/TouchControls/" + name : name);
    // Negative coordinates mean "not found", so callers can test x >= 0.
    if (!go) return {-1.f, -1.f};
    return go->GetComponent<RectTransform>()->GetWorldRect().center();
}

} // namespace tv
