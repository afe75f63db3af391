#pragma once

#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"

namespace tv {

class CarCatalog;
class FollowAI;
class Rigidbody;
class VehicleParent;
class VehicleWaypoint;

/// A car body without wheels or engine: a rigid body (no gravity) carrying a VehicleParent
/// whose own step is switched off, so a test decides what the driver reads. Each physics
/// step, before the driver, the car's axes are copied from its pose and its motion values
/// from the fields below.
struct StandInCar {
    GameObject* object = nullptr;
    Ref<Rigidbody> body;
    Ref<VehicleParent> vp;
    Ref<FollowAI> ai;

    /// Forward speed the driver reads, m/s (positive forwards).
    float forwardSpeed = 3.f;
    /// Speed the driver reads, m/s; |forwardSpeed| when negative.
    float speed = -1.f;
    /// Wheels on the ground the driver reads.
    int groundedWheels = 4;
};

/// A headless scene for the AI driver: physics, the "Track Waypoints" root with numbered
/// groups of waypoints, and cars: stand-ins or real cars from the car templates on a flat
/// road. Frames are 0.02 s, one physics step each.
struct AiTrack {
    AiTrack();
    ~AiTrack();

    /// Group "Track Waypoints/<group>", created on first use.
    GameObject& Group(int group);
    /// A waypoint object named `name` in `group`.
    VehicleWaypoint& AddWaypoint(int group, const std::string& name, const Vector3& position, float speed = 1.f,
                                 float radius = 10.f);
    /// Links the points in order; `closed` also links the last one to the first.
    static void Chain(std::initializer_list<VehicleWaypoint*> points, bool closed = false);

    /// A stand-in car at `position` heading `yaw` degrees (0 = +Z, 90 = +X). `configure`
    /// sets the driver's fields before it wakes.
    StandInCar& AddStandIn(const Vector3& position, float yaw = 0.f,
                           const std::function<void(FollowAI&)>& configure = {});

    /// The flat road for real cars: GlobalControl, ground surfaces, a 400 m square road with
    /// its top at y = 0, and the race-start texts the cars look for.
    void AddRoad();
    /// The AI variant of a car template at `position`, heading `yaw` degrees.
    GameObject* AddTemplateCar(const std::string& name, const Vector3& position, float yaw = 0.f);

    /// Runs one frame (one physics step).
    void Step();
    /// Runs frames until the game clock reads `seconds`.
    void RunUntil(double seconds);
    /// Runs frames for `seconds` of game time.
    void Run(double seconds) { RunUntil(engine.time().time + seconds); }
    /// Runs frames until the car's driver has taken over (4.5 s after it woke).
    void RunUntilTakeOver(const FollowAI& ai);

    Engine engine;
    /// The stand-ins' motion values (a deque keeps their addresses).
    std::deque<StandInCar> standIns;

private:
    GameObject* waypointsRoot_ = nullptr;
    std::unique_ptr<CarCatalog> cars_;
};

} // namespace tv
