#include "content/CityScene.h"

#include <optional>
#include <string>
#include <vector>

#include "content/CarCatalog.h"
#include "content/CitySceneData.h"
#include "content/RaceLeadersPanel.h"
#include "content/DriverControls.h"
#include "content/RaceResults.h"
#include "content/MenuUiKit.h"
#include "content/SceneKit.h"
#include "content/WorldProps.h"
#include "content/SettingsPage.h"
#include "content/TelemetryRecorder.h"
#include "content/city/CityBuilder.h"
#include "content/city/CityLayout.h"
#include "content/city/CityMap.h"
#include "controls/MobileInput.h"
#include "controls/SmoothFollow.h"
#include "platform/core/AssetLocator.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Rotation.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Button.h"
#include "race/Minimap.h"
#include "race/PauseSelector.h"
#include "race/RaceScreen.h"
#include "race/RaceStatusScreen.h"
#include "race/LapTimes.h"
#include "race/RankManager.h"
#include "race/StuntManager.h"
#include "race/VehicleHud.h"
#include "race/VehicleMenu.h"
#include "race/VehicleWaypoint.h"
#include "race/WaypointsManager.h"
#include "shell/AppSettings.h"
#include "shell/SettingsScreen.h"

namespace tv {

namespace {

/// Metres to the right of the free-ride spawn where the second online seat starts.
constexpr float kSecondSeatOffset = 4.f;

struct Common {
    std::optional<CityLayout> city;
    GameObject* canvas = nullptr;
    MobileInput* setter = nullptr;
    GameObject* camera = nullptr;
    AppSettings* settings = nullptr;
    /// The stunt rules and the chase camera; none when the file is bad (logged).
    std::optional<CitySceneData> data;
};

/// Reports a bad scene-data file: the scene does not start half built.
void ReportDataFailure(Engine& engine, const std::string& error) {
    engine.ReportContentFailure("city scene data " + error);
}

/// What both scenes share: the tables, the stunt rules, the city, the player's controls
/// and the chase camera. No `city` when the map file is bad (logged).
Common BuildCommon(Engine& engine, const ContentOptions& options) {
    Common c;
    std::string error;
    c.data = CitySceneData::Load(AssetLocator::Find(CitySceneData::kFile), error);
    if (!c.data) ReportDataFailure(engine, error);
    PhysicsWorld::Of(engine);
    SceneKit::DrivingManagers(engine);
    engine.CreateGameObject("StuntManager").AddComponent<StuntManager>([&](StuntManager& m) {
        if (c.data && !c.data->ApplyStunts(m, error)) ReportDataFailure(engine, error);
    });
    c.settings = &engine.CreateGameObject("AppSettings").AddComponent<AppSettings>();

    if (auto map = CityMap::LoadFile(AssetLocator::Find(CityScene::kMapFile), error)) {
        c.city = CityBuilder::Build(engine, *map);
        WorldProps::Clouds(engine, Vector3(0.f, 0.f, 0.f), 9);
    } else {
        engine.ReportContentFailure("city map " + error);
    }

    GameObject& canvas = SceneKit::Canvas(engine);
    c.canvas = &canvas;
    SceneKit::CountdownTexts(engine, canvas);
    c.setter = &DriverControls::Build(engine, canvas, options);
    return c;
}

/// Reset points along the race line, in track order; free ride adds its spawn.
std::vector<Ref<GameObject>> ResetPoints(Engine& engine, const CityLayout& city, bool race) {
    GameObject& root = engine.CreateGameObject("ResetPoints");
    std::vector<Ref<GameObject>> points;
    // The name uses the size before the new point is added, so numbering starts at 0. In free ride
    // "ResetPoint 0" is therefore the spawn, while in a race it is the first point of the line.
    auto add = [&](const CityLayout::Pose& at) {
        GameObject& p = engine.CreateGameObject("ResetPoint " + std::to_string(points.size()), &root.transform());
        p.transform().SetPositionAndRotation(at.position, at.rotation);
        points.emplace_back(&p);
    };
    if (!race) add(city.freeRideSpawn);
    for (const CityLayout::Pose& p : city.resetPoints) add(p);
    return points;
}

/// Hands a control of the race screen to the scene's shell: its click now calls `method`.
void BindToShell(GameObject* root, const char* path, AppSettings& shell, const char* method) {
    Transform* found = root ? root->transform().Find(path) : nullptr;
    Button* button = found ? found->gameObject().GetComponent<Button>().get() : nullptr;
    if (!button) {
        Log::error(std::string("city: no control '") + path + "' to bind to " + method);
        return;
    }
    button->onClick.bindings.clear();
    button->onClick.AddBinding(shell, method);
}

/// The pause menu's SETTINGS: the settings page on a canvas of its own above the pause menu,
/// which it replaces while open; its BACK returns to the pause menu.
void PauseSettings(Engine& engine, GameObject& pause, AppSettings& shell) {
    GameObject& canvas = engine.CreateGameObject("SettingsCanvas");
    canvas.SetLayer(Layers::kUI);
    canvas.AddComponent<Canvas>([](Canvas& cv) {
        cv.sortingOrder = 11;
        cv.screenMatchMode = ScreenMatchMode::Expand;
    });
    canvas.AddComponent<RectTransform>();
    GameObject& page = SettingsPage::Build(engine, canvas, shell);
    MenuUiKit::TextButton(engine, page, "BACK", "BACK", {0.5f, 0.f}, {400.f, 100.f}, {0.f, 80.f}, MenuUiKit::kQuiet, 52)
        .onClick.AddBinding(shell, "backFromSettings");
    if (GameObject* pads = engine.Find("Canvas/TouchControls"))
        page.GetComponent<SettingsScreen>()->touchControlls = {pads};
    page.SetActive(true);
    // Opening the settings unlocks an achievement: its toast shows over the page.
    MenuUiKit::ToastLine(engine, canvas);
    canvas.SetActive(false);
    MenuUiKit::TextButton(engine, pause, "SettingsButton", "SETTINGS", {0.5f, 0.5f}, {520.f, 110.f}, {0.f, -360.f},
                          MenuUiKit::kQuiet, 52)
        .onClick.AddBinding(shell, "toSettings");
    shell.menuCanvas = &pause;
    shell.settingsCanvas = &canvas;
}

/// The camera, the race screen (HUD, nitro, pause, photo) and the stunt widgets.
RaceStatusScreen::Widgets CameraAndScreens(Engine& engine, Common& c, const CityLayout::Pose& spawn, bool race) {
    const Vector3 start = c.data ? c.data->cameraStart() : Vector3(0.f);
    GameObject& view = SceneKit::SunAndCamera(engine, spawn.position + spawn.rotation * start, spawn.position);
    view.AddComponent<SmoothFollow>([&](SmoothFollow& f) {
        std::string error;
        if (c.data && !c.data->ApplyFollow(f, error)) ReportDataFailure(engine, error);
    });
    c.camera = &view;
    SceneKit::GraphicsParts(engine, *c.settings);
    DriverControls::NitroControl(engine, RaceScreen::Build(engine, *c.canvas, view, nullptr), *c.setter);
    SceneKit::MudLens(engine, *c.canvas);
    WorldProps::FrameCounter(engine, *c.canvas);
    RaceStatusScreen::Widgets w = RaceStatusScreen::Build(engine, *c.canvas, race);
    // The pause menu and the finish screen leave the race through the shell, which sends
    // every change through the loading scene.
    GameObject* pause = nullptr;
    if (auto selector = view.GetComponent<PauseSelector>()) pause = selector->canvasPause.get();
    BindToShell(pause, "RestartRace", *c.settings, "toRestart");
    BindToShell(pause, "BackToMenu", *c.settings, "toMenu");
    if (pause) PauseSettings(engine, *pause, *c.settings);
    if (race) BindToShell(w.finishScreen.get(), "Panel/RaceAgain", *c.settings, "toRestart");
    return w;
}

/// The minimap shows the lap: markers 7 (the lap start) to 59 (its end), which join up.
/// `range`: metres from the map's centre to its edge.
void LapMinimap(Engine& engine, GameObject& canvas, const CityLayout& city, float range) {
    constexpr std::size_t kLapStart = 7, kLapEnd = 59;
    std::vector<Vector3> loop;
    const std::size_t first = city.raceMarkers.size() > kLapEnd ? kLapStart : 0;
    const std::size_t last = city.raceMarkers.size() > kLapEnd ? kLapEnd : city.raceMarkers.size() - 1;
    for (std::size_t i = first; i <= last && i < city.raceMarkers.size(); ++i) loop.push_back(city.raceMarkers[i].position);
    Minimap::Create(engine, canvas, std::move(loop)).range = range;
}

GameObject& Spawn(Engine& engine, const std::string& name, const CityLayout::Pose& at, Transform* parent) {
    GameObject& go = engine.CreateGameObject(name, parent);
    go.transform().SetPositionAndRotation(at.position, at.rotation);
    return go;
}

/// The spawner with the cars of the scene's role. With a car named on the command line that
/// car stands at every "PlayerCar" index.
VehicleMenu& Spawner(Engine& engine, const ContentOptions& options, GameObject& playerSpawn, bool race) {
    CarCatalog cars(engine);
    const std::string playerKit =
        std::string(race ? "race-player" : "ride-player") + (options.autopilot && race ? "+autopilot" : "") +
        (options.kit.empty() ? "" : "+" + options.kit);
    auto& menu = engine.CreateGameObject("VehicleMenu").AddComponent<VehicleMenu>();
    menu.isGame = true;
    menu.isRacing = race;
    menu.spawnPoints = {&playerSpawn};
    menu.spawnRot = playerSpawn.transform().forward();
    for (std::string_view name : CarCatalog::kCarNames)
        menu.vehicles.push_back(
            cars.Share(options.car.empty() ? name : std::string_view(options.car), CarCatalog::Variant::Player, playerKit));
    if (race)
        for (std::string_view name : CarCatalog::kCarNames)
            menu.vehiclesAI.push_back(cars.Share(name, CarCatalog::Variant::AI, "race-ai"));
    if (!race) {
        // Online play is a free ride with the room's players; every client makes every car
        // from these. The car named on the command line does not apply: the others' cars
        // come by their own names.
        const std::string onlineKit = std::string("online-player") + (options.autopilot && options.online ? "+autopilot" : "") +
                                      (options.kit.empty() ? "" : "+" + options.kit);
        for (std::string_view name : CarCatalog::kCarNames)
            menu.vehiclesMultiplayer.push_back(cars.Share(name, CarCatalog::Variant::Player, onlineKit));
    }
    menu.chaseVehicle = cars.Share(CarCatalog::kCarNames[0], CarCatalog::Variant::AI, "hunter");
    menu.chaseVehicleDamage = cars.Share(CarCatalog::kCarNames[1], CarCatalog::Variant::AI, "hunter");
    return menu;
}

void Recorders(Engine& engine, const ContentOptions& options) {
    // Without a file name no object is created, so an ordinary run carries no recorder.
    if (!options.telemetryFile.empty())
        engine.CreateGameObject("Telemetry").AddComponent<TelemetryRecorder>().file = options.telemetryFile;
}

/// The race line: one marker object per point below the manager, in driving order.
void RaceLine(Engine& engine, const CityLayout& city) {
    GameObject& root = engine.CreateGameObject("WaypointsManager");
    for (std::size_t i = 0; i < city.raceMarkers.size(); ++i) {
        GameObject& m = engine.CreateGameObject("Marker " + std::to_string(i), &root.transform());
        m.transform().SetPositionAndRotation(city.raceMarkers[i].position, city.raceMarkers[i].rotation);
    }
    // Added last, so all the markers are already below the object when the component arrives.
    root.AddComponent<WaypointsManager>();
}

/// "Track Waypoints/<n>/<i>": the AI groups 1..4, each a closed chain of waypoints named by
/// their index; a driver of group n starts at its waypoint "2".
void AiGroups(Engine& engine, const CityLayout& city) {
    GameObject& root = engine.CreateGameObject("Track Waypoints");
    for (std::size_t g = 0; g < city.aiLanes.size(); ++g) {
        const auto& lane = city.aiLanes[g];
        // Groups are named from 1 while lanes are indexed from 0, so lane 0 becomes "1". The
        // waypoints inside a group are named from 0.
        GameObject& group = engine.CreateGameObject(std::to_string(g + 1), &root.transform());
        std::vector<VehicleWaypoint*> chain;
        for (std::size_t i = 0; i < lane.size(); ++i) {
            GameObject& w = engine.CreateGameObject(std::to_string(i), &group.transform());
            w.transform().SetPosition(lane[i].position);
            chain.push_back(&w.AddComponent<VehicleWaypoint>([&](VehicleWaypoint& v) {
                v.speed = lane[i].speed;
                v.radius = lane[i].radius;
            }));
        }
        // A second pass is needed because a waypoint's successor does not exist yet while the
        // first one runs. The modulo closes the loop: with five waypoints, number 4 points to 5 %
        // 5 = 0. An empty lane never enters the loop, so there is no division by zero.
        for (std::size_t i = 0; i < chain.size(); ++i) chain[i]->nextPoint = chain[(i + 1) % chain.size()];
    }
}

} // namespace

void CityScene::BuildFreeRide(Engine& engine, const ContentOptions& options) {
    Common c = BuildCommon(engine, options);
    if (!c.city) return;
    const CityLayout& city = *c.city;
    DriverControls::RestartControl(engine, *c.canvas, *c.setter, ResetPoints(engine, city, false));
    GameObject& spawn = Spawn(engine, "PlayerSpawn", city.freeRideSpawn, nullptr);
    // The second seat of an online room starts beside the first, on the same heading.
    CityLayout::Pose beside = city.freeRideSpawn;
    beside.position += city.freeRideSpawn.rotation * Vector3(kSecondSeatOffset, 0.f, 0.f);
    GameObject& spawn2 = Spawn(engine, "PlayerSpawn 2", beside, nullptr);
    CameraAndScreens(engine, c, city.freeRideSpawn, false);
    // Free ride starts away from the loop: a wider view keeps it on the map.
    LapMinimap(engine, *c.canvas, city, 500.f);
    // The autopilot drives the city's AI lanes here too (online clients drive themselves).
    if (options.autopilot && options.online) AiGroups(engine, city);
    VehicleMenu& menu = Spawner(engine, options, spawn, false);
    menu.spawnPoints.emplace_back(&spawn2);
    menu.hud = c.canvas->GetComponentInChildren<VehicleHud>();
    Text& code = SceneKit::Label(engine, *c.canvas, "RoomCode", Vector2(0.5f, 1.f), Vector2(600.f, 70.f), 44.f,
                                 Vector2(0.f, -150.f));
    code.text = "";
    menu.roomCodeText = &code;
    Recorders(engine, options);
}

void CityScene::BuildRace(Engine& engine, const ContentOptions& options) {
    Common c = BuildCommon(engine, options);
    if (!c.city) return;
    const CityLayout& city = *c.city;
    RaceLine(engine, city);
    AiGroups(engine, city);
    DriverControls::RestartControl(engine, *c.canvas, *c.setter, ResetPoints(engine, city, true));

    GameObject& grid = engine.CreateGameObject("StartGrid");
    GameObject& spawn = Spawn(engine, "PlayerSpawn", city.playerSpawn, &grid.transform());
    std::vector<Ref<GameObject>> aiSpawns;
    for (std::size_t i = 0; i < city.aiSpawns.size(); ++i)
        aiSpawns.emplace_back(&Spawn(engine, "AISpawn " + std::to_string(i), city.aiSpawns[i], &grid.transform()));

    const RaceStatusScreen::Widgets w = CameraAndScreens(engine, c, city.playerSpawn, true);
    LapMinimap(engine, *c.canvas, city, 150.f);
    // The title over the grid while the countdown begins, then the race screen alone.
    WorldProps::IntroCard(engine, "CITY RACE", *c.canvas, c.camera->GetComponent<AudioListener>().get());
    if (GameObject* finish = w.finishScreen.get(); finish && w.finishPlace) RaceLeadersPanel::Build(engine, *finish, *w.finishPlace);
    c.settings->timerTextMin = w.clockMin;
    c.settings->timerTextSec = w.clockSec;
    c.settings->timerTextMilis = w.clockMil;

    engine.CreateGameObject("RankManager").AddComponent<RankManager>([&](RankManager& r) {
        r.ranks = w.place;
        r.lapCounter = w.lap;
        r.afterFinishScreen = w.finishScreen;
        r.RaceUI = c.canvas;
        r.userPos = w.place;
        r.userTimeMin = w.clockMin;
        r.userTimeSec = w.clockSec;
        r.userTimeMil = w.clockMil;
        r.placeText = w.finishPlace;
        r.placeTime = w.finishTime;
        r.placeJumps = w.finishJumps;
        r.placeDrifts = w.finishDrifts;
        r.placeScore = w.finishScore;
    });
    engine.CreateGameObject("LapTimes").AddComponent<LapTimes>([&](LapTimes& l) {
        l.clockDelay = static_cast<float>(AppSettings::kClockDelay);
        l.currentLap = w.lapTime;
        l.bestLap = w.bestLap;
        l.rowPlaces = w.resultPlaces;
        l.rowNames = w.resultNames;
        l.rowTimes = w.resultTimes;
        l.rowBests = w.resultBests;
    });
    VehicleMenu& menu = Spawner(engine, options, spawn, true);
    menu.vehiclesAISpawnPoints = std::move(aiSpawns);
    menu.hud = c.canvas->GetComponentInChildren<VehicleHud>();
    Recorders(engine, options);
    // After the rank manager, so the finish is seen in the frame it is shown.
    if (!options.resultsFile.empty())
        engine.CreateGameObject("RaceResults").AddComponent<RaceResults>([&](RaceResults& r) {
            r.file = options.resultsFile;
            r.withRecords = options.recordsInResults;
        });
}

} // namespace tv
