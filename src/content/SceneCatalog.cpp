#include "content/SceneCatalog.h"

#include <functional>
#include <string>
#include <string_view>

#include "content/CityScene.h"
#include "content/ContentOptions.h"
#include "content/DemoScene.h"
#include "content/FrontDoorScenes.h"
#include "content/ProgressFill.h"
#include "content/SplashLook.h"
#include "content/MudLensLook.h"
#include "content/SpriteTint.h"
#include "content/ProvingGround.h"
#include "content/RaceResults.h"
#include "content/ScriptedDriver.h"
#include "content/TelemetryRecorder.h"
#include "content/TestScene.h"
#include "controls/RegisterControlsTypes.h"
#include "menus/RegisterMenusTypes.h"
#include "records/RegisterRecordsTypes.h"
#include "platform/anim/RegisterAnimTypes.h"
#include "platform/audio/RegisterAudioTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneRegistry.h"
#include "platform/fx/RegisterFxTypes.h"
#include "platform/input/RegisterInputTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/RegisterUiTypes.h"
#include "race/RegisterRaceTypes.h"
#include "online/RegisterOnlineTypes.h"
#include "race/Restart.h"
#include "shell/AchievementsScreen.h"
#include "shell/AppSettings.h"
#include "shell/SettingsScreen.h"
#include "shell/SceneFlow.h"
#include "content/RaceClockStart.h"
#include "startup/RegisterStartupTypes.h"
#include "vehicle/RegisterVehicleTypes.h"

namespace tv {

namespace {

/// What a scene does with the command line's driving flags.
enum class Drives { Nothing, Car, Race };

/// A flag the loaded scene has no use for says so, instead of doing nothing silently.
void NoteUnusedFlags(const ContentOptions& o, std::string_view scene, Drives drives) {
    auto unused = [&](bool given, const char* flag, const char* why) {
        if (given) Log::warning(std::string(flag) + " does nothing in " + std::string(scene) + ": " + why);
    };
    if (drives == Drives::Nothing) {
        const char* why = "no car drives there";
        unused(!o.car.empty(), "--car", why);
        unused(o.drive != nullptr, "--drive", why);
        unused(!o.telemetryFile.empty(), "--telemetry", why);
    }
    if (drives != Drives::Race) {
        unused(o.autopilot && !(o.online && scene == "FreeRide"), "--autopilot",
               "only the race (GAME, scene 4) and online play have one");
        unused(!o.resultsFile.empty(), "--results", "only the race (GAME, scene 4) has a result");
    }
}

/// A scene builder that first names the flags it ignores.
using SceneBuilder = std::function<void(Engine&)>;

SceneBuilder Noting(const ContentOptions& o, std::string scene, Drives drives, SceneBuilder build) {
    return [o, scene = std::move(scene), drives, build = std::move(build)](Engine& e) {
        NoteUnusedFlags(o, scene, drives);
        build(e);
    };
}

} // namespace

void SceneCatalog::RegisterTypes(Engine& engine) {
    RaceClockStart::Install(engine);
    TypeRegistry& t = engine.types();
    RegisterPhysicsTypes(t);
    RegisterRenderTypes(t);
    RegisterAudioTypes(t);
    RegisterAnimTypes(t);
    RegisterFxTypes(t);
    RegisterUiTypes(t);
    RegisterInputTypes(t);
    RegisterVehicleTypes(t);
    t.Register<Spinner>();
    RegisterControlsTypes(t);
    RegisterRaceTypes(t);
    RegisterOnlineTypes(t);
    t.Register<AppSettings>();
    t.Register<SettingsScreen>();
    t.Register<AchievementsScreen>();
    RegisterMenusTypes(t);
    RegisterRecordsTypes(t);
    RegisterStartupTypes(t);
    t.Register<ProgressFill>();
    t.Register<SplashLook>();
    t.Register<SpriteTint>();
    t.Register<MudLensLook>();
    t.Register<ScriptedDriver>();
    t.Register<TelemetryRecorder>();
    t.Register<RaceResults>();
}

void SceneCatalog::RegisterAll(Engine& engine) { RegisterAll(engine, ContentOptions{}); }

void SceneCatalog::RegisterAll(Engine& engine, const ContentOptions& options) {
    RegisterTypes(engine);
    // Whatever loads a scene (the shell, the restart control, F5, a script), it starts with
    // time running: a load from the pause menu must not leave the next scene frozen. (The
    // class-wide values of the old scene are reset by the engine, each class's by its own.)
    engine.AddSceneLoadReset([&engine] { engine.SetTimeScale(1.0); });
    const ContentOptions& o = options;
    SceneRegistry& scenes = engine.sceneRegistry();
    // The front door passes the driving flags on to the drive it leads to, so it names none
    // of them as unused.
    scenes.Add({FrontDoorScenes::kStartupIndex, "Startup", {}, FrontDoorScenes::BuildStartup});
    scenes.Add({FrontDoorScenes::kMenuIndex, "Menu", {}, FrontDoorScenes::BuildMenu});
    scenes.Add({CityScene::kFreeRideIndex, "FreeRide", {},
                Noting(o, "FreeRide", Drives::Car, [o](Engine& e) { CityScene::BuildFreeRide(e, o); })});
    scenes.Add({FrontDoorScenes::kCarChooseIndex, "CarChoose", {}, FrontDoorScenes::BuildCarChoose});
    scenes.Add({CityScene::kRaceIndex, "GAME", {Restart::kRaceScenePath},
                [o](Engine& e) { CityScene::BuildRace(e, o); }});
    scenes.Add({FrontDoorScenes::kLoadingIndex, "loading_screen_canvas",
                {SceneFlow::kLoadingScenePath, SceneFlow::kLoadingSceneShortPath}, FrontDoorScenes::BuildLoading});
    scenes.Add({DemoScene::kBuildIndex, DemoScene::kName, {},
                Noting(o, DemoScene::kName, Drives::Nothing, DemoScene::Build)});
    scenes.Add({7, ProvingGround::kSceneName, {},
                Noting(o, ProvingGround::kSceneName, Drives::Car, [o](Engine& e) { ProvingGround::Build(e, o); })});
}

} // namespace tv
