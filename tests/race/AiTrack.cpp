#include "race/AiTrack.h"

#include <cmath>

#include "content/CarCatalog.h"
#include "content/SceneCatalog.h"
#include "content/SceneKit.h"
#include "platform/audio/AudioClipBank.h"
#include "platform/audio/ClipSynth.h"
#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/core/Rotation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "race/FollowAI.h"
#include "race/VehicleWaypoint.h"
#include "vehicle/GlobalControl.h"
#include "vehicle/GroundSurfaceInstance.h"
#include "vehicle/GroundSurfaceMaster.h"
#include "vehicle/TimeMaster.h"
#include "vehicle/VehicleParent.h"

namespace tv {

namespace {

constexpr double kFrame = 0.02;

/// Plays the part of the car's own step for a stand-in: axes from the pose, motion values
/// from the test.
class StandInMotion : public Component {
    TV_COMPONENT(StandInMotion, Component)
public:
    // Set by AddStandIn right after the component is added; it must be in place before the first
    // fixed step, which uses it unchecked.
    StandInCar* car = nullptr;
    void FixedUpdate() override {
        VehicleParent& vp = *car->vp;
        const Transform& t = transform();
        vp.forwardDir = t.forward();
        vp.rightDir = t.right();
        vp.upDir = t.up();
        vp.localVelocity = Vector3(0.f, 0.f, car->forwardSpeed);
        // A negative speed means that the test gave none, and the size of the forward speed is
        // used: -1 with a forward speed of -8 gives 8. Zero counts as given.
        vp.velMag = car->speed >= 0.f ? car->speed : std::fabs(car->forwardSpeed);
        vp.groundedWheels = car->groundedWheels;
    }
};
TV_DEFINE_COMPONENT(StandInMotion)

} // namespace

AiTrack::AiTrack() {
    PhysicsWorld::Of(engine);
    SceneCatalog::RegisterTypes(engine);
}

AiTrack::~AiTrack() = default;

// Finds or makes the object that holds one group's waypoints, named by its number. The common root
// is made on first use.
GameObject& AiTrack::Group(int group) {
    if (!waypointsRoot_) waypointsRoot_ = &engine.CreateGameObject("Track Waypoints");
    const std::string name = std::to_string(group);
    if (Transform* existing = waypointsRoot_->transform().Find(name)) return existing->gameObject();
    return engine.CreateGameObject(name, &waypointsRoot_->transform());
}

VehicleWaypoint& AiTrack::AddWaypoint(int group, const std::string& name, const Vector3& position, float speed,
                                      float radius) {
    GameObject& point = engine.CreateGameObject(name, &Group(group).transform());
    point.transform().SetPosition(position);
    return point.AddComponent<VehicleWaypoint>([&](VehicleWaypoint& w) {
        w.speed = speed;
        w.radius = radius;
    });
}

// Links each point to the one after it: a, b, c gives a to b and b to c, and closed adds c to a.
// An open chain leaves the last point's link as it was, and an empty list does nothing.
void AiTrack::Chain(std::initializer_list<VehicleWaypoint*> points, bool closed) {
    VehicleWaypoint* previous = nullptr;
    for (VehicleWaypoint* p : points) {
        if (previous) previous->nextPoint = p;
        previous = p;
    }
    if (closed && previous) previous->nextPoint = *points.begin();
}

StandInCar& AiTrack::AddStandIn(const Vector3& position, float yaw, const std::function<void(FollowAI&)>& configure) {
    // StandInMotion keeps a pointer to this element and the caller a reference, so the container
    // must not move its elements as it grows.
    StandInCar& car = standIns.emplace_back();
    GameObject& go = engine.CreateGameObject("Stand-in " + std::to_string(standIns.size()));
    go.transform().SetPositionAndRotation(position, math::Euler(0.f, yaw, 0.f));
    car.object = &go;
    Rigidbody& body = go.AddComponent<Rigidbody>([](Rigidbody& b) { b.useGravity = false; });
    car.body = &body;
    go.AddComponent<BoxCollider>().SetSize(Vector3(1.8f, 1.f, 4.f));
    VehicleParent& vp = go.AddComponent<VehicleParent>();
    // Switched off so that the car's own step does not compete with the values StandInMotion
    // writes.
    vp.SetEnabled(false);
    car.vp = &vp;
    go.AddComponent<StandInMotion>().car = &car;
    car.ai = &go.AddComponent<FollowAI>([&](FollowAI& ai) {
        // The callback is optional, and calling an empty std::function would throw.
        if (configure) configure(ai);
    });
    return car;
}

void AiTrack::AddRoad() {
    // The game makes its sounds at start-up; the cars' engine sources look theirs up.
    auto clips = std::make_unique<AudioClipBank>();
    ClipSynth::AddAll(*clips);
    engine.AddModule(std::move(clips));

    SceneKit::DrivingManagers(engine);  // the tables a driving scene of the game starts with
    GameObject& road = engine.CreateGameObject("Road");
    // The box is 1 high and centred at -0.5, which puts the road's surface at y = 0.
    road.transform().SetPosition(Vector3(0.f, -0.5f, 0.f));
    road.AddComponent<BoxCollider>().SetSize(Vector3(400.f, 1.f, 400.f));
    road.AddComponent<GroundSurfaceInstance>();
    engine.CreateGameObject("Countdown").AddComponent<Text>();
    engine.CreateGameObject("TimeCharging").AddComponent<Text>();
}

// Returns null when the catalogue gives no AI template for the name, so callers must check. The
// catalogue is made for the first car and kept for later ones.
GameObject* AiTrack::AddTemplateCar(const std::string& name, const Vector3& position, float yaw) {
    if (!cars_) cars_ = std::make_unique<CarCatalog>(engine);
    const ObjectTemplate* t = cars_->Get(name, CarCatalog::Variant::AI);
    if (!t) return nullptr;
    return &engine.Instantiate(*t, position, math::Euler(0.f, yaw, 0.f));
}

void AiTrack::Step() { engine.RunFrame(kFrame); }

// Takes a point on the engine's clock, not a duration: a time already reached runs nothing. The
// tolerance keeps rounding in the summed frames from adding an extra step.
void AiTrack::RunUntil(double seconds) {
    while (engine.time().time < seconds - 1e-9) Step();
}

// Gives up after 1000 steps, 20 seconds of game time, without reporting it, so the caller has to
// check whether the AI did take over.
void AiTrack::RunUntilTakeOver(const FollowAI& ai) {
    for (int guard = 0; !ai.hasTakenOver() && guard < 1000; ++guard) Step();
}

} // namespace tv
