#include "content/SceneCatalog.h"

#include "content/CityScene.h"
#include "content/ContentOptions.h"
#include "content/DemoScene.h"
#include "content/ProvingGround.h"
#include "content/RaceResults.h"
#include "content/ScriptedDriver.h"
#include "content/TelemetryRecorder.h"
#include "content/TestScene.h"
#include "controls/RegisterControlsTypes.h"
#include "platform/anim/RegisterAnimTypes.h"
#include "platform/audio/RegisterAudioTypes.h"
#include "platform/core/Engine.h"
#include "platform/fx/RegisterFxTypes.h"
#include "platform/input/RegisterInputTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/RegisterUiTypes.h"
#include "race/PauseSelector.h"
#include "race/RankManager.h"
#include "race/RegisterRaceTypes.h"
#include "race/Restart.h"
#include "race/StuntDetect.h"
#include "race/StuntManager.h"
#include "race/WaypointsManager.h"
#include "shell/AppSettings.h"
#include "vehicle/GlobalControl.h"
#include "vehicle/GroundSurfaceMaster.h"
#include "vehicle/RegisterVehicleTypes.h"
#include "vehicle/TimeMaster.h"

namespace tv {

void SceneCatalog::RegisterTypes(Engine& engine) {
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
    t.Register<AppSettings>();
    t.Register<ScriptedDriver>();
    t.Register<TelemetryRecorder>();
    t.Register<RaceResults>();
}

void SceneCatalog::RegisterAll(Engine& engine) { RegisterAll(engine, ContentOptions{}); }

void SceneCatalog::RegisterAll(Engine& engine, const ContentOptions& options) {
    RegisterTypes(engine);
    // Scene-wide values published by one scene's objects must not leak into the next scene.
    engine.AddSceneLoadReset([] {
        TimeMaster::ResetShared();
        GlobalControl::ResetShared();
        GroundSurfaceMaster::surfaceTypesStatic.clear();
        PauseSelector::ResetShared();
        // Each race counts its own drift and jump metres.
        StuntDetect::ResetShared();
        StuntManager::ResetShared();
        AppSettings::ResetShared();
        // Positions and the finish flag belong to one race: free ride after a race must not
        // hand the player's car to its AI driver.
        RankManager::ResetShared();
        WaypointsManager::ResetShared();
    });
    // The game's scenes take these indices as they arrive; until then each index runs the
    // test scene so every path of the shell can be exercised headless.
    engine.sceneRegistry().Add({0, "Startup", {}, BuildTestScene});
    engine.sceneRegistry().Add({1, "Menu", {}, BuildTestScene});
    engine.sceneRegistry().Add({CityScene::kFreeRideIndex, "FreeRide", {},
                                [options](Engine& e) { CityScene::BuildFreeRide(e, options); }});
    engine.sceneRegistry().Add({3, "CarChoose", {}, BuildTestScene});
    engine.sceneRegistry().Add({CityScene::kRaceIndex, "GAME", {Restart::kRaceScenePath},
                                [options](Engine& e) { CityScene::BuildRace(e, options); }});
    engine.sceneRegistry().Add({5, "loading_screen_canvas", {"OldProject/Loading_Screen/loading_screen_canvas"},
                                BuildTestScene});
    engine.sceneRegistry().Add({DemoScene::kBuildIndex, DemoScene::kName, {}, DemoScene::Build});
    engine.sceneRegistry().Add({7, ProvingGround::kSceneName, {},
                                [options](Engine& e) { ProvingGround::Build(e, options); }});
}

} // namespace tv
