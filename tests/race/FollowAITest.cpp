#include "race/FollowAI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Rotation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "race/AiTrack.h"
#include "race/VehicleWaypoint.h"
#include "vehicle/DriveForce.h"
#include "vehicle/GasMotor.h"
#include "vehicle/VehicleParent.h"

namespace tv {
namespace {

// The brake time expected at a stop point: old speed over new speed is 1 / 0, which has no end.
constexpr float kInf = std::numeric_limits<float>::infinity();
// Must equal the frame length of AiTrack. Expected timers allow for it, because the step that
// starts a countdown also takes its first 0.02 s off.
constexpr float kStep = 0.02f;

/// Degrees between two rotations.
float QuatAngle(const Quaternion& a, const Quaternion& b) {
    // A quaternion and its negative are the same rotation, hence the absolute value. The cap at 1
    // keeps rounding from pushing the dot product out of the range of acos, which would give NaN.
    return glm::degrees(2.f * std::acos(std::fmin(1.f, std::fabs(glm::dot(a, b)))));
}

float Distance(const Vector3& a, const Vector3& b) { return math::Magnitude(a - b); }

// Makes a target that is not a waypoint: it has no next point, radius or speed factor, so a test
// sees the driver's reaction to position alone. The track's engine holds the object, so the
// reference must not outlive the track.
GameObject& Marker(AiTrack& track, const Vector3& position) {
    GameObject& go = track.engine.CreateGameObject("Marker");
    go.transform().SetPosition(position);
    return go;
}

// ---- taking over ----

TEST(FollowAI, StaysIdleUntilFourAndAHalfSecondsOfGameTime) {
    AiTrack track;
    // Point 2 is created before point 1 and lies farther away, so the driver passes only if it
    // picks its start by name and not by nearness.
    VehicleWaypoint& start = track.AddWaypoint(0, "2", Vector3(0.f, 0.f, 50.f));
    track.AddWaypoint(0, "1", Vector3(0.f, 0.f, 20.f));
    StandInCar& car = track.AddStandIn(Vector3(0.f));
    // Non-zero inputs are planted so that a driver writing zeros can be told from one that writes
    // nothing.
    car.vp->steerInput = 0.3f;
    car.vp->brakeInput = 0.4f;

    // One frame short of the 4.5 s wait; the second check at 4.56 s leaves a few frames for the
    // take-over to happen.
    track.RunUntil(4.48);
    EXPECT_FALSE(car.ai->hasTakenOver());
    EXPECT_FALSE(car.ai->vp);
    EXPECT_FALSE(car.ai->target);
    EXPECT_FLOAT_EQ(car.vp->steerInput, 0.3f);
    EXPECT_FLOAT_EQ(car.vp->brakeInput, 0.4f);

    track.RunUntil(4.56);
    ASSERT_TRUE(car.ai->hasTakenOver());
    EXPECT_EQ(car.ai->vp.get(), car.vp.get());
    EXPECT_EQ(car.ai->rb.get(), car.body.get());
    EXPECT_EQ(car.ai->tr.get(), car.object);
    EXPECT_EQ(car.ai->target.get(), &start.gameObject());
    EXPECT_EQ(car.ai->targetWaypoint.get(), &start);
    // The target is dead ahead and nothing calls for braking, so the driver's own zeros replace
    // the planted 0.3 and 0.4.
    EXPECT_FLOAT_EQ(car.vp->steerInput, 0.f);
    EXPECT_FLOAT_EQ(car.vp->brakeInput, 0.f);
}

TEST(FollowAI, TheStartWaitStandsStillWhileTheGameIsPaused) {
    AiTrack track;
    track.AddWaypoint(0, "2", Vector3(0.f, 0.f, 50.f));
    StandInCar& car = track.AddStandIn(Vector3(0.f));
    track.RunUntil(1.0);
    track.engine.SetTimeScale(0.0);
    // 500 frames of 0.02 s. With the time scale at 0 the game clock stays at 1.0 s, so a wait
    // measured in real time would have ended here.
    for (int i = 0; i < 500; ++i) track.Step();  // ten seconds of real time
    EXPECT_FALSE(car.ai->hasTakenOver());
    track.engine.SetTimeScale(1.0);
    // 1.0 s before the pause plus 3.6 s after it gives 4.6 s of game time, just past the wait.
    track.Run(3.6);
    EXPECT_TRUE(car.ai->hasTakenOver());
}

TEST(FollowAI, StartsAtPointTwoOfItsGroupAndKeepsATargetSetInTheScene) {
    AiTrack track;
    for (int group = 0; group < 3; ++group)
        for (int i = 1; i <= 3; ++i)
            track.AddWaypoint(group, std::to_string(i), Vector3(10.f * group, 0.f, 20.f * i));
    // Stands exactly where point 2 of group 0 stands, so the checks below have to compare objects
    // and not positions.
    GameObject& chosen = Marker(track, Vector3(0.f, 0.f, 40.f));
    // Group 2 is neither the first group nor the other car's group, so falling back to a default
    // group would show up as a different target.
    StandInCar& fromGroup = track.AddStandIn(Vector3(0.f), 0.f, [](FollowAI& ai) { ai.myWaypoint = 2; });
    StandInCar& fromScene = track.AddStandIn(Vector3(5.f, 0.f, 0.f), 0.f, [&](FollowAI& ai) {
        ai.myWaypoint = 1;
        ai.target = &chosen;
    });
    track.RunUntil(4.6);
    EXPECT_EQ(fromGroup.ai->target.get(), track.engine.Find("Track Waypoints/2/2"));
    EXPECT_TRUE(fromGroup.ai->targetIsWaypoint);
    EXPECT_EQ(fromScene.ai->target.get(), &chosen);
    EXPECT_FALSE(fromScene.ai->targetIsWaypoint);
    EXPECT_FALSE(fromScene.ai->targetWaypoint);
}

TEST(FollowAI, WithoutAStartPointTheDriverStaysIdleAndSaysWhereItLooked) {
    struct Case {
        const char* what;
        int myWaypoint;
        const char* path;
    };
    // The two ways the lookup can fail: group 3 does not exist, while group 1 exists but holds
    // only point 1. The path in the message has to name the place that was tried.
    for (const Case& c : {Case{"no such group", 3, "Track Waypoints/3/2"},
                          Case{"a group without point 2", 1, "Track Waypoints/1/2"}}) {
        SCOPED_TRACE(c.what);
        AiTrack track;
        track.AddWaypoint(0, "2", Vector3(0.f, 0.f, 50.f));
        track.AddWaypoint(1, "1", Vector3(0.f, 0.f, 50.f));
        StandInCar& car = track.AddStandIn(Vector3(0.f), 0.f, [&](FollowAI& ai) { ai.myWaypoint = c.myWaypoint; });
        car.vp->steerInput = 0.3f;
        car.vp->accelInput = 0.6f;
        LogCapture log;
        track.RunUntil(7.0);
        EXPECT_TRUE(log.contains(c.path));
        // The run goes on for about 2.5 s after the wait, over a hundred steps, so a count of one
        // shows that the message is not repeated per step.
        EXPECT_EQ(log.count("FollowAI"), 1);
        EXPECT_FALSE(car.ai->target);
        // An idle driver leaves the inputs to whoever set them; it must not zero them.
        EXPECT_FLOAT_EQ(car.vp->steerInput, 0.3f);
        EXPECT_FLOAT_EQ(car.vp->accelInput, 0.6f);
    }
}

TEST(FollowAI, ACarWithoutItsVehiclePartsIsReportedAndNotDriven) {
    AiTrack track;
    track.AddWaypoint(0, "2", Vector3(0.f, 0.f, 50.f));
    GameObject& bare = track.engine.CreateGameObject("Bare");
    // Added straight to an empty object instead of through AddStandIn, so there is neither a
    // VehicleParent nor a Rigidbody to find.
    FollowAI& ai = bare.AddComponent<FollowAI>();
    LogCapture log;
    track.RunUntil(6.0);
    EXPECT_TRUE(log.contains("FollowAI on 'Bare': the car object has no VehicleParent"));
    EXPECT_FALSE(ai.hasTakenOver());
}

// ---- throttle and brake along the chain ----

struct SpeedCase {
    const char* what;
    float initialSpeed;
    float nextFactor;
    float speed;      // throttle factor once heading for the next point
    float brakeTime;  // at the step of the change, before that step's count-down
};

// Throttle is the initial speed times the point's factor, capped at 1. If that is slower than
// before, the brake time in seconds is old speed over new speed. For 0.8 and a factor of 0.5 the
// new speed is 0.4, and 0.8 / 0.4 gives 2 s.
TEST(FollowAI, ThePointAheadSetsTheThrottleAndASlowerOneBrakesForOldOverNewSeconds) {
    const SpeedCase cases[] = {
        {"a stop point brakes without end", 1.f, 0.f, 0.f, kInf},
        {"a quarter-speed point brakes 4 s", 1.f, 0.25f, 0.25f, 4.f},
        {"the factor scales the initial speed", 0.8f, 0.5f, 0.4f, 2.f},
        {"a faster point does not brake", 0.5f, 1.5f, 0.75f, 0.f},
        {"an equal speed does not brake", 0.6f, 1.f, 0.6f, 0.f},
        {"the throttle is capped at 1", 1.f, 3.f, 1.f, 0.f},
    };
    for (const SpeedCase& c : cases) {
        SCOPED_TRACE(c.what);
        AiTrack track;
        // 5 m away, inside the default 10 m radius, so the point counts as reached without the car
        // moving. The next one at 90 m stays out of reach, so the target changes just once.
        VehicleWaypoint& here = track.AddWaypoint(0, "2", Vector3(0.f, 0.f, 5.f));
        VehicleWaypoint& next = track.AddWaypoint(0, "3", Vector3(0.f, 0.f, 90.f), c.nextFactor);
        AiTrack::Chain({&here, &next});
        StandInCar& car = track.AddStandIn(Vector3(0.f), 0.f, [&](FollowAI& ai) { ai.speed = c.initialSpeed; });
        track.RunUntilTakeOver(*car.ai);
        track.Step();  // the first point is within its radius: on to the next
        ASSERT_EQ(car.ai->target.get(), &next.gameObject());
        EXPECT_FLOAT_EQ(car.ai->initialSpeed, c.initialSpeed);
        EXPECT_FLOAT_EQ(car.ai->speed, c.speed);
        if (c.brakeTime == kInf) {
            EXPECT_EQ(car.ai->brakeTime, kInf);
        } else {
            // The step that changes the target also counts down, so a 4 s brake reads 3.98 here.
            // The floor at 0 covers the cases without braking.
            EXPECT_NEAR(car.ai->brakeTime, std::fmax(c.brakeTime - kStep, 0.f), 1e-5f);
        }

        track.RunUntil(6.0);  // past the car's start hold on AI throttle
        EXPECT_FLOAT_EQ(car.vp->accelInput, c.speed);
        if (c.brakeTime == kInf) {
            EXPECT_EQ(car.ai->brakeTime, kInf);
            EXPECT_FLOAT_EQ(car.vp->brakeInput, 1.f);
        } else {
            // Brake input is a fifth of the seconds left, capped at 1. The 4 s case has about 2.5
            // s left at this point and so brakes at about 0.5; five seconds or more would be full
            // brake.
            EXPECT_NEAR(car.vp->brakeInput, std::fmin(1.f, 0.2f * car.ai->brakeTime), 1e-6f);
            // 1.5 s is the time from take-over at 4.5 s to the reading at 6.0 s; the tolerance
            // covers a couple of steps.
            EXPECT_NEAR(car.ai->brakeTime, std::fmax(c.brakeTime - 1.5f, 0.f), 0.05f);
        }
    }
}

TEST(FollowAI, AtAStopPointTheCarHoldsFullBrakeWithNoThrottle) {
    AiTrack track;
    VehicleWaypoint& here = track.AddWaypoint(0, "2", Vector3(0.f, 0.f, 5.f));
    VehicleWaypoint& stop = track.AddWaypoint(0, "3", Vector3(0.f, 0.f, 90.f), 0.f);
    AiTrack::Chain({&here, &stop});
    StandInCar& car = track.AddStandIn(Vector3(0.f));
    // Well above 1 m/s, so the car does not count as stuck during the long run and no reverse
    // attempt disturbs the pedals.
    car.forwardSpeed = 15.f;
    track.RunUntil(12.0);
    EXPECT_FLOAT_EQ(car.vp->accelInput, 0.f);
    EXPECT_FLOAT_EQ(car.vp->brakeInput, 1.f);
    EXPECT_FLOAT_EQ(car.vp->ebrakeInput, 0.f);
}

// ---- steering ----

struct SteerCase {
    const char* what;
    float yaw;
    Vector3 target;
    float steer;
};

TEST(FollowAI, SteersTowardsTheTargetAndByTheSquareOfTheOffsetWhenNear) {
    // Steering is the sideways part of the unit direction to the target. For an offset of 3 m
    // sideways and 10 m ahead that is 3 / sqrt(9 + 100), about 0.287.
    const float far = 3.f / std::sqrt(109.f);
    // Up to 20 square metres of distance the value is squared with its sign kept: (1, 2) gives 1 /
    // sqrt(5), squared 0.2. The boundary row has 16 + 4 = 20 and expects 16 / 20 = 0.8; unsquared
    // it would be about 0.894. For a car heading +X, right is -Z, which is why the signs of z look
    // swapped in the last two rows.
    const SteerCase cases[] = {
        {"far to the right", 0.f, {3.f, 0.f, 10.f}, far},
        {"far to the left", 0.f, {-3.f, 0.f, 10.f}, -far},
        {"dead ahead", 0.f, {0.f, 0.f, 10.f}, 0.f},
        {"near to the right: squared", 0.f, {1.f, 0.f, 2.f}, 0.2f},
        {"near to the left: squared, sign kept", 0.f, {-1.f, 0.f, 2.f}, -0.2f},
        {"exactly 20 square metres away counts as near", 0.f, {4.f, 0.f, 2.f}, 0.8f},
        {"heading +X, the target on its right", 90.f, {10.f, 0.f, -3.f}, far},
        {"heading +X, the target on its left", 90.f, {10.f, 0.f, 3.f}, -far},
    };
    for (const SteerCase& c : cases) {
        SCOPED_TRACE(c.what);
        AiTrack track;
        GameObject& target = Marker(track, c.target);
        StandInCar& car = track.AddStandIn(Vector3(0.f), c.yaw, [&](FollowAI& ai) { ai.target = &target; });
        track.RunUntilTakeOver(*car.ai);
        track.Step();
        EXPECT_NEAR(car.vp->steerInput, c.steer, 1e-5f);
        EXPECT_FLOAT_EQ(car.vp->brakeInput, 0.f);
        EXPECT_FALSE(car.ai->close);
    }
}

TEST(FollowAI, WhileReversingItSteersFullLockTheOtherWayUnlessClose) {
    struct Case {
        const char* what;
        Vector3 target;
        float followDistance;
        float steer;
    };
    // Dead ahead has no side, and the driver treats it like a target on the right. In the last row
    // the target is about 10.4 m away, inside the follow distance of 20 m, so the wheels stay
    // straight.
    const Case cases[] = {
        {"target on the right", {3.f, 0.f, 10.f}, 0.f, -1.f},
        {"target on the left", {-3.f, 0.f, 10.f}, 0.f, 1.f},
        {"target dead ahead", {0.f, 0.f, 10.f}, 0.f, -1.f},
        {"close to the target", {3.f, 0.f, 10.f}, 20.f, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AiTrack track;
        GameObject& target = Marker(track, c.target);
        StandInCar& car = track.AddStandIn(Vector3(0.f), 0.f, [&](FollowAI& ai) {
            ai.target = &target;
            ai.followDistance = c.followDistance;
        });
        track.RunUntil(5.5);
        // Starts a reverse attempt by hand. The default forward speed of 3 m/s means the car is
        // not stuck, so no attempt of the driver's own interferes.
        car.ai->reverseTime = 0.5f;
        track.Step();
        EXPECT_NEAR(car.ai->reverseTime, 0.48f, 1e-6f);
        EXPECT_FLOAT_EQ(car.vp->steerInput, c.steer);
        EXPECT_FLOAT_EQ(car.vp->accelInput, 0.f);
        // Reversing is requested through the brake input: full brake together with zero throttle.
        EXPECT_FLOAT_EQ(car.vp->brakeInput, 1.f);
    }
}

// ---- following an object: approach brake, bends, handbrake, speed cap ----

struct PedalCase {
    const char* what;
    Vector3 target;
    float followDistance;
    float forwardSpeed;
    float targetVelocity;
    float accel, brake, ebrake;
};

TEST(FollowAI, PedalsFollowTheApproachBendHandbrakeAndSpeedCapRules) {
    const float lookDot = 0.3f;
    // A point 30 m away whose unit direction has a forward part of exactly lookDot, so the bend
    // rule gets a known input.
    const Vector3 bend = 30.f * Vector3(std::sqrt(1.f - lookDot * lookDot), 0.f, lookDot);
    // Approach brake is 1 minus distance over follow distance: 5 m of 10 m gives 0.5. The divisor
    // is at least 0.01, so 0.004 m gives 1 - 0.4 = 0.6, where dividing by 0.005 would give 0.2.
    // The bend brake is 0.5 - 0.3 = 0.2 at 12 m/s and absent at 9. The speed cap leaves the
    // difference as throttle: 8 - 7.5 = 0.5, and nothing at 9. A cap of -1 means no cap.
    const PedalCase cases[] = {
        {"far from a followed object: full throttle", {0.f, 0.f, 30.f}, 10.f, 3.f, -1.f, 1.f, 0.f, 0.f},
        {"closing in: brake by the distance left", {0.f, 0.f, 5.f}, 10.f, 3.f, -1.f, 0.f, 0.5f, 0.f},
        {"close and stopped: handbrake, no brake", {0.f, 0.f, 5.f}, 10.f, 0.f, -1.f, 0.f, 0.f, 1.f},
        {"a tiny follow distance divides by 0.01", {0.f, 0.f, 0.004f}, 0.005f, 3.f, -1.f, 0.f, 0.6f, 0.f},
        {"a sharp bend taken fast", bend, 0.f, 12.f, -1.f, 1.f, 0.5f - lookDot, 0.f},
        {"a sharp bend taken slowly", bend, 0.f, 9.f, -1.f, 1.f, 0.f, 0.f},
        {"target behind at speed: handbrake", {0.f, 0.f, -30.f}, 0.f, 25.f, -1.f, 0.f, 0.f, 1.f},
        {"target behind, slow: throttle to turn", {0.f, 0.f, -30.f}, 0.f, 4.f, -1.f, 1.f, 0.f, 0.f},
        {"the speed cap eases off the throttle", {0.f, 0.f, 30.f}, 0.f, 7.5f, 8.f, 0.5f, 0.f, 0.f},
        {"at the speed cap no throttle", {0.f, 0.f, 30.f}, 0.f, 9.f, 8.f, 0.f, 0.f, 0.f},
    };
    for (const PedalCase& c : cases) {
        SCOPED_TRACE(c.what);
        AiTrack track;
        GameObject& target = Marker(track, c.target);
        StandInCar& car = track.AddStandIn(Vector3(0.f), 0.f, [&](FollowAI& ai) {
            ai.target = &target;
            ai.followDistance = c.followDistance;
            ai.targetVelocity = c.targetVelocity;
        });
        car.forwardSpeed = c.forwardSpeed;
        // Also only about 0.8 s after take-over, so the rows with the target behind end before the
        // 3 s that would put the car down.
        track.RunUntil(5.3);  // past the car's start hold on AI throttle
        EXPECT_NEAR(car.vp->accelInput, c.accel, 1e-5f);
        EXPECT_NEAR(car.vp->brakeInput, c.brake, 1e-5f);
        EXPECT_FLOAT_EQ(car.vp->ebrakeInput, c.ebrake);
    }
}

TEST(FollowAI, NoThrottleWithAllWheelsInTheAir) {
    AiTrack track;
    GameObject& target = Marker(track, Vector3(0.f, 0.f, 40.f));
    StandInCar& car = track.AddStandIn(Vector3(0.f), 0.f, [&](FollowAI& ai) { ai.target = &target; });
    car.groundedWheels = 0;
    track.RunUntil(5.3);
    EXPECT_FLOAT_EQ(car.vp->accelInput, 0.f);
    EXPECT_FLOAT_EQ(car.ai->stoppedTime, 0.f);
}

// ---- targets ----

TEST(FollowAI, AMovingTargetIsLedByOneSecondOfItsTopmostCarriersMotion) {
    AiTrack track;
    GameObject& convoy = track.engine.CreateGameObject("Convoy");
    convoy.transform().SetPosition(Vector3(0.f, 0.f, 40.f));
    Rigidbody& convoyBody = convoy.AddComponent<Rigidbody>([](Rigidbody& b) { b.useGravity = false; });
    convoy.AddComponent<BoxCollider>();
    // The target has no body of its own; its motion can only come from the parent object above it.
    GameObject& seat = track.engine.CreateGameObject("Seat", &convoy.transform());
    seat.transform().SetLocalPosition(Vector3(2.f, 0.f, 0.f));
    StandInCar& car = track.AddStandIn(Vector3(0.f), 0.f, [&](FollowAI& ai) { ai.target = &seat; });
    track.RunUntilTakeOver(*car.ai);
    // Set only after the take-over, so the convoy has not driven off during the 4.5 s wait.
    convoyBody.SetVelocity(Vector3(0.f, 0.f, 4.f));
    track.Step();
    track.Step();
    EXPECT_EQ(car.ai->targetBody.get(), &convoyBody);
    const Vector3 expected = seat.transform().position() + Vector3(0.f, 0.f, 4.f);
    // The convoy covers 4 m/s x 0.02 s = 0.08 m per step, so the 0.1 m tolerance allows the
    // driver's point to be one step old.
    EXPECT_LT(Distance(car.ai->targetPoint, expected), 0.1f);
}

TEST(FollowAI, TheTargetsOwnBodyIsNotItsCarrier) {
    AiTrack track;
    GameObject& lone = track.engine.CreateGameObject("Lone");
    lone.transform().SetPosition(Vector3(0.f, 0.f, 40.f));
    lone.AddComponent<Rigidbody>([](Rigidbody& b) { b.useGravity = false; });
    lone.AddComponent<BoxCollider>();
    StandInCar& car = track.AddStandIn(Vector3(0.f), 0.f, [&](FollowAI& ai) { ai.target = &lone; });
    // Called directly, which avoids running out the start wait: the lookup needs only the target
    // set in the configure step. Leading a target by its own body would fail the check below.
    car.ai->InitializeTarget();
    EXPECT_FALSE(car.ai->targetBody);
}

TEST(FollowAI, ANewTargetIsPickedUpAtTheNextStep) {
    AiTrack track;
    VehicleWaypoint& start = track.AddWaypoint(0, "2", Vector3(0.f, 0.f, 50.f));
    GameObject& other = Marker(track, Vector3(-20.f, 0.f, 20.f));
    StandInCar& car = track.AddStandIn(Vector3(0.f));
    track.RunUntil(5.0);
    ASSERT_EQ(car.ai->targetWaypoint.get(), &start);
    // Only the field is assigned. The driver has to notice the change itself and refresh what it
    // derived from the old target, here the waypoint reference and flag.
    car.ai->target = &other;
    track.Step();
    EXPECT_EQ(car.ai->targetPrev.get(), &other);
    EXPECT_FALSE(car.ai->targetWaypoint);
    EXPECT_FALSE(car.ai->targetIsWaypoint);
    // The marker is ahead and to the left, so a negative value shows that the same step already
    // steers for the new target.
    EXPECT_LT(car.vp->steerInput, 0.f);
}

// ---- recovery ----

/// A stuck stand-in heading +Z with a square loop of points ahead of it.
struct StuckRun {
    // Must stay the first member: the point initialisers below call into it, and members are built
    // in order of declaration.
    AiTrack track;
    VehicleWaypoint* a = &track.AddWaypoint(0, "2", Vector3(0.f, 0.f, 60.f));
    VehicleWaypoint* b = &track.AddWaypoint(0, "3", Vector3(60.f, 0.f, 60.f));
    VehicleWaypoint* c = &track.AddWaypoint(0, "4", Vector3(60.f, 0.f, 0.f));
    StandInCar* car = nullptr;
    explicit StuckRun(int resetReverseCount = 1) {
        // Closed, so each point has a next one and a put-down has a direction to face wherever the
        // driver is in the loop.
        AiTrack::Chain({a, b, c}, true);
        car = &track.AddStandIn(Vector3(0.f), 0.f, [&](FollowAI& ai) { ai.resetReverseCount = resetReverseCount; });
        // Below the 1 m/s limit with wheels on the ground, so the stuck clock runs from take-over
        // on.
        car->forwardSpeed = 0.f;
    }
};

TEST(FollowAI, AStuckCarMakesOneReverseAttemptThenIsResetWithItsCountersCleared) {
    StuckRun run;
    FollowAI& ai = *run.car->ai;
    run.track.RunUntilTakeOver(ai);
    const double takeOver = run.track.engine.time().time;

    // First attempt: a second without progress.
    while (ai.reverseAttempts == 0 && run.track.engine.time().time < takeOver + 3.0) run.track.Step();
    const double firstAttempt = run.track.engine.time().time;
    ASSERT_EQ(ai.reverseAttempts, 1);
    EXPECT_NEAR(firstAttempt - takeOver, 1.0, 0.05);
    // An attempt lasts 1 s, and the step that starts it already takes 0.02 s off.
    EXPECT_NEAR(ai.reverseTime, 1.f - kStep, 1e-5f);
    EXPECT_FLOAT_EQ(run.car->vp->brakeInput, 1.f);
    EXPECT_FLOAT_EQ(run.car->vp->accelInput, 0.f);

    // Together with it, the car is put down at its target point, facing the next one.
    run.track.Step();
    // The body is kinematic while the car is held at the new spot. The position is the first point
    // of the loop, and +X is the direction from there to the second.
    EXPECT_TRUE(run.car->body->isKinematic());
    EXPECT_LT(Distance(run.car->object->transform().position(), Vector3(0.f, 0.f, 60.f)), 1e-4f);
    EXPECT_LT(Distance(run.car->object->transform().forward(), Vector3(1.f, 0.f, 0.f)), 1e-4f);
    // Longer than the 0.1 s hold, so the body is back under physics.
    run.track.Run(0.14);
    EXPECT_FALSE(run.car->body->isKinematic());

    // The attempt runs its second out; still stuck, the second attempt exceeds the count.
    while (ai.reverseAttempts == 1 && run.track.engine.time().time < firstAttempt + 3.0) run.track.Step();
    EXPECT_EQ(ai.reverseAttempts, 0);
    EXPECT_FLOAT_EQ(ai.reverseTime, 0.f);
    EXPECT_NEAR(run.track.engine.time().time - firstAttempt, 1.0, 0.05);
    // The reset clears the attempt count and the reverse time but not the stopped clock. Since
    // that clock is still past its limit, the second attempt came as soon as the first had run
    // out, one second after it.
    EXPECT_GT(ai.stoppedTime, ai.stopTimeReverse);
}

TEST(FollowAI, ANegativeResetCountKeepsCountingAttempts) {
    StuckRun run(-1);
    run.track.RunUntil(9.0);
    // With take-over at 4.5 s, attempts start at about 5.5, 6.5, 7.5 and 8.5 s. With a reset count
    // of 1 the counter would have been cleared at the second.
    EXPECT_GE(run.car->ai->reverseAttempts, 3);
}

TEST(FollowAI, OnlyAGroundedSlowCarThatIsNotCloseCountsAsStuck) {
    struct Case {
        const char* what;
        float forwardSpeed;
        int grounded;
        float followDistance;
        bool stuck;
    };
    // The speed limit is on the absolute value and excludes 1 m/s itself, and a single wheel on
    // the ground is enough. In the last row the target at 30 m is inside the 50 m follow distance,
    // so standing still there is intended.
    const Case cases[] = {
        {"crawling on the ground", 0.9f, 4, 0.f, true},
        {"reversing slowly", -0.5f, 1, 0.f, true},
        {"moving at 1 m/s", 1.f, 4, 0.f, false},
        {"in the air", 0.f, 0, 0.f, false},
        {"waiting close to its target", 0.f, 4, 50.f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AiTrack track;
        GameObject& target = Marker(track, Vector3(0.f, 0.f, 30.f));
        StandInCar& car = track.AddStandIn(Vector3(0.f), 0.f, [&](FollowAI& ai) {
            ai.target = &target;
            ai.followDistance = c.followDistance;
            // Far longer than the run, so no reverse attempt starts and the stopped clock is
            // measured alone.
            ai.stopTimeReverse = 100.f;
        });
        car.forwardSpeed = c.forwardSpeed;
        car.groundedWheels = c.grounded;
        track.RunUntilTakeOver(*car.ai);
        track.Run(0.5);
        if (c.stuck) {
            EXPECT_NEAR(car.ai->stoppedTime, 0.5f, 0.03f);
        } else {
            EXPECT_FLOAT_EQ(car.ai->stoppedTime, 0.f);
        }
    }
}

TEST(FollowAI, AWaypointBehindForThreeSecondsPutsTheCarDownThereFacingTheNextOne) {
    AiTrack track;
    VehicleWaypoint& behind = track.AddWaypoint(0, "2", Vector3(0.f, 1.f, -30.f));
    VehicleWaypoint& after = track.AddWaypoint(0, "3", Vector3(30.f, 1.f, -30.f));
    AiTrack::Chain({&behind, &after});
    // Rules out skipping to the next point, so the lost-target clock is left to run to a put-down.
    StandInCar& car = track.AddStandIn(Vector3(0.f), 30.f, [](FollowAI& ai) { ai.possibleToMissPoint = false; });
    track.RunUntilTakeOver(*car.ai);
    const double takeOver = track.engine.time().time;
    // Gives the put-down something to cancel. In 3 s the car drifts about 6 m in x and 12 m in z
    // and turns less than 9 degrees, so the point stays behind it throughout.
    car.body->SetVelocity(Vector3(2.f, 0.f, 4.f));
    car.body->SetAngularVelocity(Vector3(0.f, 0.05f, 0.f));

    // The time limit ends the loop if no put-down comes; the assertion after it then reports the
    // failure.
    while (!car.body->isKinematic() && track.engine.time().time < takeOver + 5.0) {
        track.Step();
        if (!car.body->isKinematic()) {
            EXPECT_EQ(car.ai->target.get(), &behind.gameObject());
        }
    }
    ASSERT_TRUE(car.body->isKinematic());
    EXPECT_NEAR(track.engine.time().time - takeOver, 3.0 + kStep, 0.05);
    EXPECT_LT(Distance(car.object->transform().position(), Vector3(0.f, 1.f, -30.f)), 1e-4f);
    // From (0, 1, -30) to (30, 1, -30) is +X, a yaw of 90 degrees. The car's own heading of about
    // 30 degrees plays no part.
    EXPECT_LT(QuatAngle(car.object->transform().rotation(), math::Euler(0.f, 90.f, 0.f)), 0.01f);
    EXPECT_EQ(car.body->velocity(), Vector3(0.f));
    EXPECT_EQ(car.body->angularVelocity(), Vector3(0.f));
    // The lost-target clock starts over with the put-down; otherwise the next one could follow at
    // once.
    EXPECT_EQ(car.ai->seconds, 0);
    EXPECT_LT(car.ai->timer, 0.05f);

    // Checks both sides of the 0.1 s hold: still held after 0.06 s, free again after 0.14 s in
    // all.
    track.Run(0.06);
    EXPECT_TRUE(car.body->isKinematic());
    track.Run(0.08);
    EXPECT_FALSE(car.body->isKinematic());
}

TEST(FollowAI, APutDownOntoAnotherCarStepsBackDownTheChainUntilTheSpotIsFree) {
    AiTrack track;
    VehicleWaypoint& behind = track.AddWaypoint(0, "2", Vector3(0.f, 1.f, -30.f));
    VehicleWaypoint& after = track.AddWaypoint(0, "3", Vector3(30.f, 1.f, -30.f));
    AiTrack::Chain({&behind, &after});
    // A car already stands on the point, and another one a spot further back.
    track.AddStandIn(Vector3(0.f, 1.f, -30.f), 90.f, [](FollowAI& ai) { ai.SetEnabled(false); });
    // Stands 7 m back from the first, exactly one spot. Both drivers are switched off so that the
    // parked cars stay where they are; the free spot is then the third, at x = 0 - 7 - 7 = -14.
    track.AddStandIn(Vector3(-7.f, 1.f, -30.f), 90.f, [](FollowAI& ai) { ai.SetEnabled(false); });
    StandInCar& car = track.AddStandIn(Vector3(0.f), 30.f, [](FollowAI& ai) { ai.possibleToMissPoint = false; });
    track.RunUntilTakeOver(*car.ai);
    const double takeOver = track.engine.time().time;
    while (!car.body->isKinematic() && track.engine.time().time < takeOver + 5.0) track.Step();
    ASSERT_TRUE(car.body->isKinematic());
    // Facing the next point (+X), so back down the chain is -X, 7 m a spot.
    EXPECT_LT(Distance(car.object->transform().position(), Vector3(-14.f, 1.f, -30.f)), 1e-3f);
}

TEST(FollowAI, AHiddenCarIsGivenUpForItsLastSeenPointFacingWorldForward) {
    AiTrack track;
    constexpr int kWallLayer = 10;
    GameObject& wall = track.engine.CreateGameObject("Wall");
    wall.SetLayer(kWallLayer);
    wall.transform().SetPosition(Vector3(0.f, 0.f, 15.f));
    wall.AddComponent<BoxCollider>().SetSize(Vector3(200.f, 10.f, 1.f));
    // Starts inactive so the driver sees its target first and has a last seen point to fall back
    // on.
    wall.SetActive(false);
    GameObject& prey = Marker(track, Vector3(5.f, 0.f, 30.f));
    StandInCar& car = track.AddStandIn(Vector3(0.f), 20.f, [&](FollowAI& ai) {
        ai.target = &prey;
        // Only the wall's layer blocks the view, so other colliders cannot hide the target.
        ai.viewBlockMask = 1u << kWallLayer;
    });
    track.RunUntilTakeOver(*car.ai);
    track.Run(0.5);
    EXPECT_TRUE(car.ai->targetVisible);
    EXPECT_EQ(car.ai->timer, 0.f);

    wall.SetActive(true);
    // The target moves while hidden, still behind the 200 m wide wall. Last seen point and true
    // position now differ, and the checks can tell which one the driver uses.
    prey.transform().SetPosition(Vector3(-20.f, 0.f, 40.f));
    const double hidden = track.engine.time().time;
    track.Step();
    EXPECT_FALSE(car.ai->targetVisible);
    EXPECT_EQ(car.ai->targetPoint, Vector3(5.f, 0.f, 30.f));
    while (!car.body->isKinematic() && track.engine.time().time < hidden + 5.0) track.Step();
    ASSERT_TRUE(car.body->isKinematic());
    EXPECT_NEAR(track.engine.time().time - hidden, 3.0 + kStep, 0.05);
    EXPECT_LT(Distance(car.object->transform().position(), Vector3(5.f, 0.f, 30.f)), 1e-4f);
    // A marker has no next point to face, so the car is turned to zero yaw. It started at 20
    // degrees, so the result cannot be its old heading.
    EXPECT_LT(QuatAngle(car.object->transform().rotation(), kQuatIdentity), 0.01f);
}

TEST(FollowAI, AWaypointBehindIsSkippedAtOnceButOnlyOnceInFourSeconds) {
    AiTrack track;
    // The whole chain lies behind the car, so skipping one point does not bring the target into
    // view and the driver would skip on if it were allowed to.
    VehicleWaypoint& p2 = track.AddWaypoint(0, "2", Vector3(0.f, 0.f, -30.f));
    VehicleWaypoint& p3 = track.AddWaypoint(0, "3", Vector3(0.f, 0.f, -60.f));
    VehicleWaypoint& p4 = track.AddWaypoint(0, "4", Vector3(0.f, 0.f, -90.f));
    VehicleWaypoint& p5 = track.AddWaypoint(0, "5", Vector3(0.f, 0.f, -120.f));
    AiTrack::Chain({&p2, &p3, &p4, &p5});
    StandInCar& car = track.AddStandIn(Vector3(0.f));
    FollowAI& ai = *car.ai;
    auto face = [&](float yaw) { car.object->transform().SetRotation(math::Euler(0.f, yaw, 0.f)); };

    track.RunUntilTakeOver(ai);
    track.Step();
    const double skipped = track.engine.time().time;
    EXPECT_EQ(ai.target.get(), &p3.gameObject());
    EXPECT_FALSE(ai.possibleToMissPoint);

    track.Run(1.0);
    EXPECT_EQ(ai.target.get(), &p3.gameObject());
    // Without this turn the point would be behind for 3 s and the car put down before the 4 s
    // between skips are over.
    face(180.f);  // the point ahead for a while: the lost-target clock starts over
    track.Run(1.0);
    EXPECT_EQ(ai.timer, 0.f);
    face(0.f);
    // The lost-target clock restarted about 2 s after the skip, so it reads about 1.9 s here: too
    // short for a put-down, and the skip is still barred.
    track.RunUntil(skipped + 3.9);
    EXPECT_EQ(ai.target.get(), &p3.gameObject());
    EXPECT_FALSE(ai.possibleToMissPoint);

    // Just past the 4 s, and before the lost-target clock reaches 3 s at about 5 s after the first
    // skip.
    track.RunUntil(skipped + 4.2);
    EXPECT_EQ(ai.target.get(), &p4.gameObject());
    EXPECT_FALSE(ai.possibleToMissPoint);
    EXPECT_FALSE(car.body->isKinematic());  // skipped, not put down
}

// ---- the end of the chain ----

TEST(FollowAI, AtTheEndOfTheChainTheDriverKeepsSteeringToTheLastPoint) {
    AiTrack track;
    // The point is about 3.6 m away, inside its radius from the start, but has no next point, so
    // the driver has nothing to move on to.
    VehicleWaypoint& last = track.AddWaypoint(0, "2", Vector3(2.f, 0.f, 3.f), 0.5f);
    StandInCar& car = track.AddStandIn(Vector3(0.f));
    LogCapture log;
    track.RunUntil(6.0);
    EXPECT_EQ(car.ai->target.get(), &last.gameObject());
    // The factor of 0.5 has no effect here: factors are applied when the driver moves on to a
    // point, and this one is its start.
    EXPECT_FLOAT_EQ(car.ai->speed, 1.f);
    EXPECT_FLOAT_EQ(car.ai->brakeTime, 0.f);
    // 2 x 2 + 3 x 3 = 13 square metres is under 20, so the offset 2 / sqrt(13) is squared to 4 /
    // 13.
    EXPECT_NEAR(car.vp->steerInput, 4.f / 13.f, 1e-5f);
    EXPECT_FLOAT_EQ(car.vp->accelInput, 1.f);
    EXPECT_TRUE(log.lines().empty());
}

TEST(FollowAI, APutDownAtTheLastPointBehindFacesWorldForward) {
    AiTrack track;
    VehicleWaypoint& last = track.AddWaypoint(0, "2", Vector3(0.f, 0.f, -30.f));
    // A heading of 45 degrees, so that facing world forward afterwards must come from the
    // put-down.
    StandInCar& car = track.AddStandIn(Vector3(0.f), 45.f);
    LogCapture log;
    track.RunUntilTakeOver(*car.ai);
    while (!car.body->isKinematic() && track.engine.time().time < 10.0) track.Step();
    ASSERT_TRUE(car.body->isKinematic());
    EXPECT_TRUE(car.ai->possibleToMissPoint);  // nothing to skip to
    EXPECT_EQ(car.ai->target.get(), &last.gameObject());
    EXPECT_LT(Distance(car.object->transform().position(), Vector3(0.f, 0.f, -30.f)), 1e-4f);
    EXPECT_LT(QuatAngle(car.object->transform().rotation(), kQuatIdentity), 0.01f);
    EXPECT_TRUE(log.lines().empty());
}

// ---- reflection ----

TEST(FollowAI, SceneDataReachesTheFieldsByName) {
    AiTrack track;
    const TypeInfo* type = track.engine.types().Find("FollowAI");
    ASSERT_NE(type, nullptr);
    // These strings have to match the registered names, so renaming a field in the driver means
    // changing this list and the scene data that uses the name.
    for (const char* name : {"tr", "rb", "vp", "target", "targetPrev", "targetBody", "targetPoint", "targetVisible",
                             "targetIsWaypoint", "targetWaypoint", "followDistance", "close", "myWaypoint", "speed",
                             "initialSpeed", "targetVelocity", "speedLimit", "brakeTime", "viewBlockMask",
                             "dirToTarget", "lookDot", "steerDot", "stoppedTime", "reverseTime", "stopTimeReverse",
                             "reverseAttemptTime", "resetReverseCount", "reverseAttempts", "possibleToMissPoint",
                             "timer", "seconds"})
        EXPECT_NE(type->FindField(name), nullptr) << name;
    // Sequences are started by name, as the last test does with ResetRotation, so a lost
    // registration would show only at run time.
    for (const char* name : {"WaitForStart", "MissPoint", "ReverseReset", "ResetRotation", "WaitForKinematic"})
        EXPECT_NE(type->FindSequence(name), nullptr) << name;
    EXPECT_NE(type->FindMethod("InitializeTarget"), nullptr);
    const TypeInfo* waypoint = track.engine.types().Find("VehicleWaypoint");
    ASSERT_NE(waypoint, nullptr);
    for (const char* name : {"nextPoint", "radius", "speed"}) EXPECT_NE(waypoint->FindField(name), nullptr) << name;
}

// ---- a real car ----

TEST(FollowAI, ATrophyTruckKeepsLappingASmallLoopForAMinute) {
    AiTrack track;
    track.AddRoad();
    // Twelve points on a circle of 40 m, driven clockwise seen from above.
    constexpr int kPoints = 12;
    constexpr float kRadius = 40.f;
    std::vector<VehicleWaypoint*> loop;
    for (int i = 0; i < kPoints; ++i) {
        // The angle is measured from +Z towards +X: point 0 is at (0, 40) and point 3 at (40, 0),
        // which gives the clockwise order. Neighbours are 2 x 40 x sin(15 degrees), about 20.7 m,
        // apart, so their 10 m radii do not overlap.
        const float a = math::kDeg2Rad * 360.f * static_cast<float>(i) / kPoints;
        loop.push_back(&track.AddWaypoint(0, std::to_string(i + 1),
                                          Vector3(kRadius * std::sin(a), 0.6f, kRadius * std::cos(a)), 0.6f));
    }
    // The remainder closes the loop: the last point, index 11, links to index 0.
    for (int i = 0; i < kPoints; ++i) loop[i]->nextPoint = loop[(i + 1) % kPoints];

    // At the top of the circle the clockwise direction is +X, so a yaw of 90 degrees starts the
    // truck along the loop. Its driver begins with point \"2\", the next one round.
    GameObject* truck = track.AddTemplateCar("TrophyTruck", loop[0]->transform().position(), 90.f);
    ASSERT_NE(truck, nullptr);
    FollowAI& ai = truck->AddComponent<FollowAI>();
    auto body = truck->GetComponent<Rigidbody>();

    // Points reached in each quarter of the minute after the car is let go at 5 s.
    int reached[4] = {0, 0, 0, 0};
    int putDowns = 0;
    float farthest = 0.f, lowestUp = 1.f;
    const GameObject* lastTarget = nullptr;
    bool wasKinematic = false;
    while (track.engine.time().time < 65.0) {
        track.Step();
        if (ai.target.get() != lastTarget) {
            // The first target is not counted, since it was assigned and not reached. At 23 s the
            // quarter is 18 / 15, cut to 1; the cap at 3 keeps a change in the final frame, at 65
            // s, inside the array.
            if (lastTarget) ++reached[std::min(3, static_cast<int>((track.engine.time().time - 5.0) / 15.0))];
            lastTarget = ai.target.get();
        }
        // Counts only the change to kinematic, so one hold of several steps is one put-down.
        if (body->isKinematic() && !wasKinematic) ++putDowns;
        wasKinematic = body->isKinematic();
        const Vector3 p = truck->transform().position();
        farthest = std::fmax(farthest, std::sqrt(p.x * p.x + p.z * p.z));
        lowestUp = std::fmin(lowestUp, truck->transform().up().y);
    }
    for (int quarter = 0; quarter < 4; ++quarter) EXPECT_GE(reached[quarter], 3) << "quarter " << quarter;
    // More than one and a half laps of twelve points; the check per quarter above also catches a
    // truck that drives well at first and then stops.
    EXPECT_GE(reached[0] + reached[1] + reached[2] + reached[3], 20);
    EXPECT_EQ(putDowns, 0);
    EXPECT_LT(farthest, kRadius + 30.f);
    // An upward part of 0.8 is a tilt of about 37 degrees.
    EXPECT_GT(lowestUp, 0.8f);  // on its wheels all the way
}

} // namespace
// A put-down is a teleport: the car lands at its point at rest and its engine reads a car
// at rest (before, the row after a 128.7 m put-down read vz 6,395 m/s).
TEST(FollowAI, APutDownLeavesARealCarAtRestWithItsEngineBelowTheRedline) {
    AiTrack track;
    track.AddRoad();
    // The points are 300 m apart and the truck starts at the far one, heading for this one. That
    // gives it a long straight to gain speed and leaves a long jump for the put-down.
    VehicleWaypoint& a = track.AddWaypoint(0, "2", Vector3(0.f, 0.6f, 150.f));
    VehicleWaypoint& b = track.AddWaypoint(0, "3", Vector3(0.f, 0.6f, -150.f));
    AiTrack::Chain({&a, &b}, true);
    GameObject* truck = track.AddTemplateCar("TrophyTruck", Vector3(0.f, 0.6f, -150.f), 0.f);
    ASSERT_NE(truck, nullptr);
    FollowAI& ai = truck->AddComponent<FollowAI>();
    const Rigidbody& body = *truck->GetComponent<Rigidbody>();
    const VehicleParent& vp = *truck->GetComponent<VehicleParent>();
    const GasMotor& gas = *truck->GetComponentInChildren<GasMotor>();
    track.RunUntilTakeOver(ai);
    while (vp.velMag < 15.f && track.engine.time().time < 30.0) track.Step();
    // Guards the rest of the test: a truck that had not got up to speed would be nearly at rest
    // anyway and prove nothing.
    ASSERT_GE(vp.velMag, 15.f);

    ai.StartSequence("ResetRotation");  // the put-down after a roll-over
    track.Step();
    ASSERT_TRUE(body.isKinematic());
    float bodySpeed = 0.f, carSpeed = 0.f, rpm = 0.f;
    for (int step = 0; step < 50; ++step) {
        track.Step();
        // Seven steps are 0.14 s. Afterwards the driver may pull away again, so later speeds say
        // nothing about the put-down; engine speed is watched for the full 50 steps, one second.
        if (step < 7) {  // the 0.1 s hold and the release
            bodySpeed = std::max(bodySpeed, math::Magnitude(body.velocity()));
            carSpeed = std::max(carSpeed, vp.velMag);
        }
        // The feedback can have either sign, so its size is compared.
        rpm = std::max(rpm, std::fabs(gas.targetDrive->feedbackRPM));
    }
    EXPECT_LT(bodySpeed, 1.f);
    EXPECT_LT(carSpeed, 1.f);
    // maxRPM is in thousands, feedbackRPM in single revolutions, hence the factor.
    EXPECT_LT(rpm, gas.maxRPM * 1000.f) << "where the torque curve ends";
}

} // namespace tv
