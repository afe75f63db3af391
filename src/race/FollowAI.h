#pragma once

#include <cstdint>
#include <vector>

#include "controls/AutoDriver.h"
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace tv {

class Collider;
class Rigidbody;
class VehicleParent;
class VehicleWaypoint;

/// Drives the car it sits on (the car's root object). It heads for `target`, which is
/// either a waypoint of a chain it follows point by point or any other object, such as
/// another car, and every physics step writes the car's throttle, brake, steering and
/// handbrake. When the car is stuck it reverses and is put back down at its target point;
/// when the target stays behind the car or hidden for 3 s the car is put down at the
/// target; a waypoint behind the car is skipped, at most once every 4 s.
///
/// The driver takes over 4.5 s of game time after it first becomes active.
class FollowAI : public Component, public AutoDriver {
    TV_COMPONENT(FollowAI, Component)
public:
    static void Reflect(TypeBuilder<FollowAI>& b);

    /// Game seconds from activation until the driver takes over.
    static constexpr double kStartDelay = 4.5;
    /// Game seconds after a skipped waypoint before another may be skipped.
    static constexpr double kMissPointCooldown = 4.0;
    /// Game seconds the car stays kinematic after being put down.
    static constexpr double kKinematicHold = 0.1;
    /// A put-down spot counts as taken while another car's collider lies within this many
    /// metres of it; the car then goes this far further back down the chain, a few times.
    static constexpr float kPutDownClearance = 3.f;
    static constexpr float kPutDownSpacing = 7.f;
    static constexpr int kPutDownTries = 5;
    /// Whole seconds with the target behind or hidden before the car is put down at it.
    static constexpr int kLostTargetSeconds = 3;

    // ---- the car, cached when the driver takes over ----
    /// The car's object (this object); its transform is the car's pose.
    Ref<GameObject> tr;
    /// The car's rigid body.
    Ref<Rigidbody> rb;
    /// The car's controls and motion values.
    Ref<VehicleParent> vp;

    // ---- the target ----
    /// What the driver heads for (scene data, or the start waypoint). Another component
    /// may point it elsewhere at any time; the change is picked up at the next step.
    Ref<GameObject> target;
    /// The target seen at the previous step.
    Ref<GameObject> targetPrev;
    /// Rigid body of the topmost ancestor of the target that has one (the target itself is
    /// not looked at); unset when there is none.
    Ref<Rigidbody> targetBody;
    /// World point the driver steers at, metres: the target's position plus one second of
    /// its body's motion. Kept while a non-waypoint target is hidden.
    Vector3 targetPoint{0.f, 0.f, 0.f};
    /// No collider of `viewBlockMask` lies between the car and the target.
    bool targetVisible = false;
    /// The target carries a VehicleWaypoint.
    bool targetIsWaypoint = false;
    /// The target's waypoint, if any.
    Ref<VehicleWaypoint> targetWaypoint;
    /// Distance at which a target that is not a waypoint counts as reached, metres, >= 0.
    float followDistance = 0.f;
    /// The car is within followDistance of a target that is not a waypoint.
    bool close = false;
    /// Waypoint group under "Track Waypoints" the driver starts in, >= 0 (scene data).
    int myWaypoint = 0;

    // ---- throttle and braking ----
    /// Current throttle factor, 0..1 (the waypoints scale it).
    float speed = 1.f;
    /// `speed` as it was when the driver took over, 0..1.
    float initialSpeed = 1.f;
    /// Forward speed cap, m/s; 0 or less means no cap.
    float targetVelocity = -1.f;
    /// Throttle multiplier from the speed cap, 0..1.
    float speedLimit = 1.f;
    /// Braking time left after reaching a slower waypoint, seconds, >= 0 (unbounded when
    /// the new waypoint's factor is 0).
    float brakeTime = 0.f;
    /// Layers whose colliders hide the target (bit mask over the 32 layers).
    std::uint32_t viewBlockMask = 0u;

    // ---- geometry of this step ----
    /// Unit direction from the car to targetPoint; zero when they (nearly) coincide.
    Vector3 dirToTarget{0.f, 0.f, 0.f};
    /// dirToTarget dotted with the car's forward direction, -1..1.
    float lookDot = 0.f;
    /// dirToTarget dotted with the car's right direction, -1..1.
    float steerDot = 0.f;

    // ---- recovery ----
    /// How long the car has been stuck, seconds, >= 0.
    float stoppedTime = 0.f;
    /// Reversing time left, seconds, >= 0.
    float reverseTime = 0.f;
    /// Stuck time after which a reverse attempt starts, seconds, >= 0.
    float stopTimeReverse = 1.f;
    /// Length of one reverse attempt, seconds, > 0.
    float reverseAttemptTime = 1.f;
    /// More reverse attempts than this put the car down at its target point; negative
    /// switches that off.
    int resetReverseCount = 1;
    /// Reverse attempts since the car was last put down for them, >= 0.
    int reverseAttempts = 0;
    /// A waypoint behind the car may be skipped now.
    bool possibleToMissPoint = true;
    /// How long the target has been behind the car or hidden, seconds, >= 0.
    float timer = 0.f;
    /// Whole seconds of `timer`, modulo 60, 0..59.
    int seconds = 0;

    /// Re-reads what the target is: its carrying body (topmost ancestor with a rigid body)
    /// and its waypoint. Runs at take-over and whenever `target` changes.
    void InitializeTarget();
    /// The driver has cached its car and drives while it has a target.
    bool hasTakenOver() const { return takenOver_; }

    void Start() override;
    /// The race is over: the player's car is this driver's from now on.
    bool CarIsHandedOver() const override;
    void FixedUpdate() override;

private:
    /// Distance-based progress along the chain and skipping a point behind the car.
    void FollowChain(float angle, float sqrDistance);
    /// Moves the target to the next waypoint and rescales the throttle; false at the end
    /// of the chain.
    bool Advance();
    /// Places the car at targetPoint, facing down the chain, at rest and briefly kinematic.
    void PutDown();
    Vector3 ClearSpotNear(const Vector3& point, const Vector3& facing, const Rigidbody& own);
    std::vector<Ref<Collider>> overlaps_;  // scratch of ClearSpotNear

    Sequence WaitForStart();
    Sequence MissPoint();
    Sequence ReverseReset();
    Sequence ResetRotation();
    Sequence WaitForKinematic();

    bool takenOver_ = false;
};

} // namespace tv
