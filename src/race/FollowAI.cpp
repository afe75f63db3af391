/*
 * Steers one car toward a target by turning its position into pedal, steering and handbrake input
 * on each physics step. WaitForStart caches the car and sets takenOver_, and until then
 * FixedUpdate returns at once. A step refreshes the aim point and visibility, lets FollowChain
 * switch waypoints, updates the stuck and braking timers, then sends one DriverInput to the car.
 * Recovery runs beside this in sequences that wait for the next physics step and then call
 * PutDown, which holds the car kinematic until WaitForKinematic releases it. The two sides share
 * targetPoint, reverseTime and reverseAttempts.
 */
#include "race/FollowAI.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/core/Rotation.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "race/RankManager.h"
#include "race/VehicleWaypoint.h"
#include "vehicle/GlobalControl.h"
#include "vehicle/VehicleParent.h"

namespace tv {

TV_DEFINE_COMPONENT(FollowAI)

void FollowAI::Reflect(TypeBuilder<FollowAI>& b) {
    b.Field("tr", &FollowAI::tr)
        .Field("rb", &FollowAI::rb)
        .Field("vp", &FollowAI::vp)
        .Field("target", &FollowAI::target)
        .Field("targetPrev", &FollowAI::targetPrev)
        .Field("targetBody", &FollowAI::targetBody)
        .Field("targetPoint", &FollowAI::targetPoint)
        .Field("targetVisible", &FollowAI::targetVisible)
        .Field("targetIsWaypoint", &FollowAI::targetIsWaypoint)
        .Field("targetWaypoint", &FollowAI::targetWaypoint)
        .Field("followDistance", &FollowAI::followDistance)
        .Field("close", &FollowAI::close)
        .Field("myWaypoint", &FollowAI::myWaypoint)
        .Field("speed", &FollowAI::speed)
        .Field("initialSpeed", &FollowAI::initialSpeed)
        .Field("targetVelocity", &FollowAI::targetVelocity)
        .Field("speedLimit", &FollowAI::speedLimit)
        .Field("brakeTime", &FollowAI::brakeTime)
        .Field("viewBlockMask", &FollowAI::viewBlockMask)
        .Field("dirToTarget", &FollowAI::dirToTarget)
        .Field("lookDot", &FollowAI::lookDot)
        .Field("steerDot", &FollowAI::steerDot)
        .Field("stoppedTime", &FollowAI::stoppedTime)
        .Field("reverseTime", &FollowAI::reverseTime)
        .Field("stopTimeReverse", &FollowAI::stopTimeReverse)
        .Field("reverseAttemptTime", &FollowAI::reverseAttemptTime)
        .Field("resetReverseCount", &FollowAI::resetReverseCount)
        .Field("reverseAttempts", &FollowAI::reverseAttempts)
        .Field("possibleToMissPoint", &FollowAI::possibleToMissPoint)
        .Field("timer", &FollowAI::timer)
        .Field("seconds", &FollowAI::seconds)
        .Method("InitializeTarget", &FollowAI::InitializeTarget)
        .Sequence("WaitForStart", &FollowAI::WaitForStart)
        .Sequence("MissPoint", &FollowAI::MissPoint)
        .Sequence("ReverseReset", &FollowAI::ReverseReset)
        .Sequence("ResetRotation", &FollowAI::ResetRotation)
        .Sequence("WaitForKinematic", &FollowAI::WaitForKinematic);
}

namespace {

/// Degrees between two directions, 0..180; 0 when either has (next to) no length.
float AngleBetween(const Vector3& a, const Vector3& b) {
    const float lengths = std::sqrt(math::SqrMagnitude(a) * math::SqrMagnitude(b));
    // Guards the division below, since a target at the car's own position gives a zero vector. The
    // resulting 0 reads as straight ahead.
    if (lengths < 1e-15f) return 0.f;
    // Rounding can push the cosine slightly past 1 for parallel vectors, and acos would then
    // return NaN, so it is clamped first.
    return std::acos(math::Clamp(math::Dot(a, b) / lengths, -1.f, 1.f)) * math::kRad2Deg;
}

} // namespace

void FollowAI::Start() { StartSequence(WaitForStart(), "WaitForStart"); }

bool FollowAI::CarIsHandedOver() const { return RankManager::isFinished(engine()); }

void FollowAI::InitializeTarget() {
    const GameObject* t = target.get();
    // With no target, the body and waypoint found earlier stay as they are.
    if (!t) return;
    targetBody = t->GetTopmostParentComponent<Rigidbody>();
    targetWaypoint = t->GetComponent<VehicleWaypoint>();
}

void FollowAI::FixedUpdate() {
    if (!takenOver_) return;
    VehicleParent* car = vp.get();
    GameObject* carObject = tr.get();
    if (!target || !car || !carObject) return;

    const float dt = static_cast<float>(time().deltaTime);

    // targetPrev is stored before FollowChain runs, so a switch made by Advance in this step shows
    // up as a change in the next one, and the new target's body is read then.
    if (target != targetPrev) InitializeTarget();
    targetPrev = target;

    const Vector3 carPosition = carObject->transform().position();
    const Vector3 targetPosition = target->transform().position();
    const Vector3 toTarget = targetPosition - carPosition;
    const float angle = AngleBetween(toTarget, transform().forward());

    targetIsWaypoint = static_cast<bool>(target->GetComponent<VehicleWaypoint>());
    // Linecast reports a hit, so visible means that nothing in the mask was struck.
    targetVisible = !Physics::Linecast(engine(), carPosition, targetPosition, viewBlockMask);

    // Aim one second ahead of a moving target. A hidden car keeps the last point it was
    // seen at; a waypoint is never hidden, it does not move.
    if (targetVisible || targetIsWaypoint) {
        targetPoint = targetPosition;
        if (const Rigidbody* body = targetBody.get()) targetPoint += body->velocity();
    }

    // Being behind and being hidden feed the same timer, also for waypoints. One step with the
    // target ahead and in view clears it, so only an unbroken spell counts: at 0.02 s per step,
    // about 150 steps in a row bring seconds to 3 and trigger the put-down.
    if (angle > 90.f || !targetVisible) {
        timer += dt;
        seconds = static_cast<int>(std::fmod(timer, 60.f));
        if (seconds == kLostTargetSeconds) {
            timer = 0.f;
            seconds = 0;
            StartSequence(ReverseReset(), "ReverseReset");
        }
    } else {
        timer = 0.f;
        seconds = 0;
    }

    if (targetIsWaypoint) FollowChain(angle, math::SqrMagnitude(toTarget));

    // The clamp lands on exactly 0, which the brakeTime == 0.f test below relies on. An endless
    // brake stays endless, because infinity minus dt is still infinity.
    brakeTime = std::max(brakeTime - dt, 0.f);

    // The target may have moved on to the next waypoint above.
    const float sqrDistance = math::SqrMagnitude(target->transform().position() - carPosition);
    // Compares squares to avoid a root. A waypoint never counts as close, so the car drives
    // through it instead of stopping there.
    close = sqrDistance <= followDistance * followDistance && !targetIsWaypoint;

    dirToTarget = math::Normalized(targetPoint - carPosition);
    // The two dots give the target's bearing in the car's own axes. With a level target 30 degrees
    // to the right, lookDot is about 0.87 and steerDot 0.5; a target behind makes lookDot
    // negative.
    lookDot = math::Dot(dirToTarget, car->forwardDir);
    steerDot = math::Dot(dirToTarget, car->rightDir);

    const float forwardSpeed = car->localVelocity.z;
    const bool grounded = car->groundedWheels > 0;

    // Stuck means under 1 m/s in either direction with wheels on the ground while there is still
    // distance to cover. When one of these fails the count restarts, so waiting beside a followed
    // object or flying through the air does not trigger recovery.
    if (std::fabs(forwardSpeed) < 1.f && !close && grounded) stoppedTime += dt;
    else stoppedTime = 0.f;

    // The reverseTime check keeps a running attempt from being restarted on each step while the
    // car is still slow.
    if (stoppedTime > stopTimeReverse && reverseTime == 0.f) {
        reverseTime = reverseAttemptTime;
        ++reverseAttempts;
        StartSequence(ResetRotation(), "ResetRotation");
    }
    // With resetReverseCount at 1, the first attempt passes and the second makes the count 2,
    // which exceeds it.
    if (reverseAttempts > resetReverseCount && resetReverseCount >= 0) StartSequence(ReverseReset(), "ReverseReset");

    reverseTime = std::max(reverseTime - dt, 0.f);

    // Throttle fades out over the last 1 m/s below the cap: with a cap of 20, a speed of 19.4
    // gives 0.6, and 20 or more gives 0.
    speedLimit = targetVelocity > 0.f ? math::Clamp(targetVelocity - forwardSpeed, 0.f, 1.f) : 1.f;

    float accel = 0.f;
    // A car facing away from its target still gets throttle below 5 m/s, as it could not turn
    // round without moving.
    if (!close && (lookDot > 0.f || forwardSpeed < 5.f) && reverseTime == 0.f && grounded) accel = speed * speedLimit;

    float brake = 0.f;
    // Chooses one brake source. Normal driving brakes only in bends: lookDot 0.2 at 15 m/s gives
    // 0.3. Otherwise reversing wins over the waypoint brake, and closing in comes last: 5 m away
    // with a followDistance of 10 gives 0.5. A close car that has almost stopped falls into the
    // first case and is held by the handbrake instead.
    if (reverseTime == 0.f && brakeTime == 0.f && !(close && forwardSpeed > 0.1f)) {
        // Slow down for sharp bends taken fast.
        if (lookDot > 0.f && lookDot < 0.5f && forwardSpeed > 10.f) brake = 0.5f - lookDot;
    } else if (reverseTime > 0.f) {
        brake = 1.f;  // the car's brake reverses it once stopped
    } else if (brakeTime > 0.f) {
        // Fades as the time runs out: 2 s left gives 0.4, 1 s left gives 0.2.
        brake = brakeTime * 0.2f;
    } else {
        // Closing in on a followed object.
        brake = 1.f - math::Clamp01(std::sqrt(sqrDistance) / std::max(followDistance, 0.01f));
    }

    float steer = 0.f;
    if (reverseTime != 0.f) {
        // Going backwards swings the nose the other way, so full opposite lock turns it toward the
        // target.
        steer = -math::Sign(steerDot) * (close ? 0.f : 1.f);
    } else {
        // Near the target the square of the offset keeps the car from weaving.
        const float magnitude = sqrDistance > 20.f ? std::fabs(steerDot) : steerDot * steerDot;
        // Squaring loses the sign, so it is put back here. Within about 4.5 m a steerDot of -0.4
        // steers -0.16 instead of -0.4.
        steer = magnitude * math::Sign(steerDot);
    }

    // Holds the car at rest beside a followed object, or helps swing it round when the target is
    // behind at more than 20 m/s.
    const bool handbrake = (close && forwardSpeed <= 0.1f) || (lookDot <= 0.f && car->velMag > 20.f);

    DriverInput in;
    in.channels = DriverInput::kPedals;
    in.accel = accel;
    in.brake = brake;
    in.steer = steer;
    in.ebrake = handbrake ? 1.f : 0.f;
    car->Drive(in);
}

void FollowAI::FollowChain(float angle, float sqrDistance) {
    const VehicleWaypoint* waypoint = targetWaypoint.get();
    if (!waypoint) return;
    // Reaching the point is tested before skipping, so a point just passed inside its radius
    // advances normally and leaves the skip available.
    if (sqrDistance <= waypoint->radius * waypoint->radius) {
        Advance();
    } else if (angle >= 90.f && possibleToMissPoint) {
        // At the end of the chain there is nothing to skip to, so the skip is not spent.
        if (!Advance()) return;
        possibleToMissPoint = false;
        StartSequence(MissPoint(), "MissPoint");
    }
}

bool FollowAI::Advance() {
    VehicleWaypoint* next = targetWaypoint ? targetWaypoint->nextPoint.get() : nullptr;
    if (!next) return false;
    // Target and waypoint change together so that the rest of this step sees a matching pair.
    target = &next->gameObject();
    targetWaypoint = next;
    const float previous = speed;
    // Scales from initialSpeed, not from the current speed, so factors do not multiply up along
    // the chain. With initialSpeed 0.8, a factor of 0.5 gives 0.4, and coming from 0.8 the ratio
    // is 2, so about 2 s of braking. An equal or faster point sets brakeTime to 0 and ends any
    // braking left over.
    speed = math::Clamp(next->speed * initialSpeed, 0.f, 1.f);
    // Brake for about old/new seconds when the new point is slower. A stop point (factor
    // 0) gives an endless brake; 0/0 reads as not slower.
    const float ratio = previous / speed;
    brakeTime = ratio > 1.f ? ratio : 0.f;
    return true;
}

void FollowAI::PutDown() {
    GameObject* car = tr.get();
    Rigidbody* body = rb.get();
    if (!car || !body) return;
    Transform& pose = car->transform();
    // Used when the target is not a waypoint and so offers no chain direction.
    Vector3 facing = kVectorForward;
    if (targetIsWaypoint) {
        // Down the chain; a last point (no next one) gives no direction.
        facing = kVectorZero;
        if (const VehicleWaypoint* waypoint = targetWaypoint.get())
            if (const VehicleWaypoint* next = waypoint->nextPoint.get())
                facing = math::Normalized(next->transform().position() - targetPoint);
    }
    // Uses targetPoint, not the target's present position, so for a hidden car this is near where
    // it was last seen.
    pose.SetPosition(ClearSpotNear(targetPoint, facing, *body));
    body->SetKinematic(true);
    pose.SetRotation(math::LookRotation(facing, GlobalControl::worldUpDir(engine())));
    body->SetVelocity(kVectorZero);
    body->SetAngularVelocity(kVectorZero);
    StartSequence(WaitForKinematic(), "WaitForKinematic");
}

Vector3 FollowAI::ClearSpotNear(const Vector3& point, const Vector3& facing, const Rigidbody& own) {
    // Two drivers of one group can be put down at the same point; a car placed inside
    // another is thrown off the map by the overlap. Step back down the chain until the spot
    // holds no other car.
    const Vector3 back = math::Magnitude(facing) > 0.f ? -facing : -kVectorForward;
    // The first try is the point itself, and the last lies 5 * 7 = 35 m behind it.
    for (int k = 0; k <= kPutDownTries; ++k) {
        const Vector3 spot = point + back * (kPutDownSpacing * static_cast<float>(k));
        Physics::OverlapSphere(PhysicsWorld::Of(engine()), spot, kPutDownClearance, overlaps_);
        bool taken = false;
        for (const Ref<Collider>& c : overlaps_) {
            // Colliders without a rigid body do not block a spot, and neither does the car's own
            // body, which may already be near it.
            const Rigidbody* other = c ? c->attachedRigidbody().get() : nullptr;
            if (other && other != &own) taken = true;
        }
        if (!taken) return spot;
    }
    // With every spot taken the car goes to the requested point despite the overlap.
    return point;
}

Sequence FollowAI::WaitForStart() {
    co_await WaitSeconds{kStartDelay};

    tr = &gameObject();
    rb = GetComponent<Rigidbody>();
    vp = GetComponent<VehicleParent>();
    if (!rb || !vp) {
        Log::error("FollowAI on '" + gameObject().name + "': the car object has no " +
                   (vp ? "Rigidbody" : "VehicleParent") + "; the driver stays idle");
        co_return;
    }
    // Must be read before the first Advance, which overwrites speed.
    initialSpeed = speed;
    // Set before the target lookup, so a driver without a start waypoint begins to drive once
    // something assigns it a target.
    takenOver_ = true;

    // A target that is already set takes precedence. Otherwise myWaypoint 3 looks up "Track
    // Waypoints/3/2".
    if (!target) {
        const std::string path = "Track Waypoints/" + std::to_string(myWaypoint) + "/2";
        GameObject* start = engine().Find(path);
        if (!start) {
            Log::error("FollowAI on '" + gameObject().name + "': no start waypoint at '" + path +
                       "' (myWaypoint " + std::to_string(myWaypoint) + "); the driver stays idle");
            co_return;
        }
        target = start;
    }
    InitializeTarget();
}

Sequence FollowAI::MissPoint() {
    co_await WaitSeconds{kMissPointCooldown};
    possibleToMissPoint = true;
}

Sequence FollowAI::ReverseReset() {
    // Clears the reversing state as well, so the car does not back away from the spot it is put
    // on.
    reverseAttempts = 0;
    reverseTime = 0.f;
    co_await NextPhysicsStep{};
    PutDown();
}

// Leaves reverseTime and reverseAttempts alone, unlike ReverseReset, so repeated attempts can
// still add up to resetReverseCount.
Sequence FollowAI::ResetRotation() {
    co_await NextPhysicsStep{};
    PutDown();
}

Sequence FollowAI::WaitForKinematic() {
    co_await WaitSeconds{kKinematicHold};
    if (Rigidbody* body = rb.get()) body->SetKinematic(false);
}

} // namespace tv
