#include "content/ProvingGround.h"

#include <vector>

#include "content/CarCatalog.h"
#include "content/DriverControls.h"
#include "content/SceneKit.h"
#include "vehicle/VehicleDebug.h"
#include "content/TelemetryRecorder.h"
#include "controls/MobileInput.h"
#include "controls/MobileInputGet.h"
#include "controls/SmoothFollow.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/core/Rotation.h"
#include "platform/core/Tags.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "race/RaceScreen.h"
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
const Color kDamageWall{0.62f, 0.3f, 0.26f, 1.f};
const Color kPop{0.8f, 0.1f, 0.1f, 1.f};
const Color kWall{0.62f, 0.6f, 0.56f, 1.f};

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

/// A wall all round the road, so a car that keeps going meets a wall rather than the edge of
/// the world. Walls are not ground: a car pushed against one stays on its wheels.
void Walls(Engine& e) {
    constexpr float kHeight = 10.f, kThickness = 2.f;
    constexpr float kLeft = -300.f, kRight = 300.f, kNear = -300.f, kFar = 2100.f;  // the road's edges
    const float y = 0.5f * kHeight - 0.002f;
    const float midZ = 0.5f * (kNear + kFar), lengthZ = kFar - kNear + 2.f * kThickness;
    struct Side {
        const char* name;
        Vector3 centre, size;
    };
    const Side sides[] = {
        {"Far Wall", {0.f, y, kFar + 0.5f * kThickness}, {kRight - kLeft, kHeight, kThickness}},
        {"Near Wall", {0.f, y, kNear - 0.5f * kThickness}, {kRight - kLeft, kHeight, kThickness}},
        {"Left Wall", {kLeft - 0.5f * kThickness, y, midZ}, {kThickness, kHeight, lengthZ}},
        {"Right Wall", {kRight + 0.5f * kThickness, y, midZ}, {kThickness, kHeight, lengthZ}},
    };
    for (const Side& side : sides) SceneKit::StaticBox(e, side.name, side.centre, side.size, kWall).SetLayer(Layers::kWalls);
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

/// Look pivot "CamPlayer" on the car with the followed point "Cam" above its centre, so
/// turning the pivot swings the chase camera around the car.
void LookPivot(Engine& e, GameObject& car) {
    GameObject& pivot = e.CreateGameObject("CamPlayer", &car.transform());
    pivot.SetTag(tags::kCameraPivot);
    pivot.transform().SetLocalPositionAndRotation(Vector3(0.f), kQuatIdentity);
    GameObject& cam = e.CreateGameObject("Cam", &pivot.transform());
    cam.transform().SetLocalPositionAndRotation(Vector3(0.f, 1.2f, 0.f), kQuatIdentity);
}

} // namespace

void ProvingGround::Build(Engine& engine, const ContentOptions& options) {
    PhysicsWorld::Of(engine);
    SceneKit::DrivingManagers(engine);

    // Road: 600 m x 2400 m, top at y = 0; the car starts at the origin facing +Z.
    // The road sits 1 mm lower than the patches on it, so their tops are not coplanar.
    Surface(engine, "Road", Vector3(0.f, -0.001f, 900.f), Vector3(600.f, 1.f, 2400.f), kRoad, 0, 1.f);
    Walls(engine);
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
    // Wall for crash runs, out on the -X side, clear of the straight, the lanes and the
    // drive scripts' paths: 20 m wide, 3 m high, its face at z = 599.5.
    SceneKit::StaticBox(engine, "Damage Wall", Vector3(-200.f, 1.5f, 600.f), Vector3(20.f, 3.f, 1.f), kDamageWall)
        .SetLayer(Layers::kWalls);
    GameObject& pop = SceneKit::StaticBox(engine, "Pop Tire Strip", Vector3(80.f, 0.02f, 120.f),
                                          Vector3(10.f, 0.05f, 1.2f), kPop);
    pop.SetTag("Pop Tire");
    pop.AddComponent<GroundSurfaceInstance>();
    // Breakable crates behind the start and to the left, where no drive script goes but
    // props.json, which places the car beside one and then through the other.
    SceneKit::CrateStack(engine, "Crate Stack A", Vector3(-20.f, 0.f, -60.f));
    SceneKit::CrateStack(engine, "Crate Stack B", Vector3(-30.f, 0.f, -60.f));

    // Countdown texts of the race start, then the player's controls.
    GameObject& canvas = SceneKit::Canvas(engine);
    SceneKit::CountdownTexts(engine, canvas);
    MobileInput& setter = DriverControls::Build(engine, canvas, options);
    DriverControls::RestartControl(engine, canvas, setter, ResetPoints(engine));

    GameObject& spawn = engine.CreateGameObject("PlayerSpawn");
    spawn.transform().SetPosition(Vector3(0.f, 0.6f, 0.f));

    CarCatalog cars(engine);
    const std::string carName = DriverControls::ChosenCar(engine, options);
    GameObject* car = nullptr;
    if (const ObjectTemplate* t = cars.Get(carName, CarCatalog::Variant::Player, options.kit)) {
        car = &engine.Instantiate(*t, spawn.transform().position(), spawn.transform().rotation());
        VehicleDebug::SetSpawn(*car, spawn.transform().position(), spawn.transform().forward());
        LookPivot(engine, *car);
        car->AddComponent<MobileInputGet>();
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
    DriverControls::NitroControl(engine, RaceScreen::Build(engine, canvas, view, car), setter);
    SceneKit::MudLens(engine, canvas);
    if (!options.telemetryFile.empty())
        engine.CreateGameObject("Telemetry").AddComponent<TelemetryRecorder>().file = options.telemetryFile;
}

} // namespace tv
