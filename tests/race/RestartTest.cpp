/*
 * Checks the respawn controller in a small engine scene: a rig builds a body, an optional tagged
 * engine child and a list of reset points, then runs frames of 1/60 s. The tests place the car,
 * ask for a target or a respawn, and read back the transform, the kinematic flag or the log.
 * Simulated time matters as much as position, because the car is released once after the start and
 * again shortly after a respawn. The final test needs no rig and covers the marker component that
 * faces the other way along its list.
 */
#include "race/Restart.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Rotation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "race/ResetPointsPositionRotation.h"
#include "vehicle/VehicleParent.h"

namespace tv {
namespace {

constexpr double kFrame = 1.0 / 60.0;

/// Degrees between two rotations.
float QuatAngle(const Quaternion& a, const Quaternion& b) {
    // A quaternion and its negative are the same rotation, hence the absolute value. The cap at 1
    // keeps acos from returning NaN when rounding pushes the dot product slightly over. A quarter
    // turn gives a dot of 0.7071, acos 45 degrees, doubled to 90.
    return glm::degrees(2.f * std::acos(std::fmin(1.f, std::fabs(glm::dot(a, b)))));
}

/// A player's car stand-in (a body with the "IgrokMotor" engine child) and a respawn
/// controller with reset points at the given places.
struct RespawnRig {
    // Has to stay the first member: car is created from it, and members are initialised in
    // declaration order.
    Engine engine;
    GameObject& car = engine.CreateGameObject("Car");
    Rigidbody* body = nullptr;
    Restart* restart = nullptr;

    explicit RespawnRig(std::initializer_list<Vector3> points, bool withCar = true) {
        PhysicsWorld::Of(engine);
        body = &car.AddComponent<Rigidbody>();
        // The tag on this child is what the controller looks for. Without it the body still
        // exists, so a test can see that it was not moved.
        if (withCar) engine.CreateGameObject("engine", &car.transform()).SetTag("IgrokMotor");
        GameObject& ui = engine.CreateGameObject("RestartButton");
        restart = &ui.AddComponent<Restart>([&](Restart& r) {
            int i = 0;
            for (const Vector3& p : points) {
                GameObject& point = engine.CreateGameObject("Reset " + std::to_string(i++));
                point.transform().SetPosition(p);
                r.allResetsPositions.emplace_back(&point);
            }
        });
        engine.RunFrame(kFrame);  // first frame: orients the points, finds the car
    }
    void PlaceCar(const Vector3& p) { car.transform().SetPosition(p); }
    void Run(double seconds) {
        // The small tolerance keeps rounding in the summed frame times from costing an extra
        // frame: 0.1 s should take six frames.
        const double end = engine.time().time + seconds;
        while (engine.time().time < end - 1e-9) engine.RunFrame(kFrame);
    }
};

TEST(Restart, FindsTheCarAsTheParentOfThePlayersEngine) {
    RespawnRig rig({Vector3(0.f)});
    EXPECT_EQ(rig.restart->gg.get(), &rig.car);
}

TEST(Restart, NearestPointWinsAndTheEarlierOneOnATie) {
    RespawnRig rig({Vector3(0.f, 0.f, 100.f), Vector3(-10.f, 0.f, 0.f), Vector3(10.f, 0.f, 0.f)});
    // Both side points are sqrt(101), about 10.05 m away, and the far one 99 m, so the tie goes to
    // the lower index.
    rig.PlaceCar(Vector3(0.f, 0.f, 1.f));
    EXPECT_EQ(rig.restart->FindTarget(), Vector3(-10.f, 0.f, 0.f));
    rig.PlaceCar(Vector3(9.f, 0.f, 0.f));
    EXPECT_EQ(rig.restart->FindTarget(), Vector3(10.f, 0.f, 0.f));
    rig.PlaceCar(Vector3(0.f, 0.f, 95.f));
    EXPECT_EQ(rig.restart->FindTarget(), Vector3(0.f, 0.f, 100.f));
}

TEST(Restart, ARespawnSkipsAResetPointAnotherCarStandsOn) {
    RespawnRig rig({Vector3(0.f, 0.5f, 0.f), Vector3(0.f, 0.5f, 50.f), Vector3(0.f, 0.5f, 100.f)});
    // The respawning car's own body has a collider too: standing on a point, it keeps it.
    rig.car.AddComponent<BoxCollider>().SetSize(Vector3(2.f, 1.f, 4.f));
    GameObject& parked = rig.engine.CreateGameObject("Parked");
    parked.AddComponent<Rigidbody>().SetKinematic(true);
    parked.AddComponent<BoxCollider>().SetSize(Vector3(2.f, 1.f, 4.f));
    // The 4 m long box around z = 51 covers the point at z = 50.
    parked.transform().SetPosition(Vector3(0.f, 0.5f, 51.f));
    rig.Run(0.1);

    // From here the points lie 60, 10 and 40 m away. With the 10 m one taken, the 40 m one at z =
    // 100 is the nearest free point.
    rig.PlaceCar(Vector3(0.f, 0.5f, 60.f));  // nearest: 50, where the parked car stands
    rig.restart->restartTouchedd(false);
    EXPECT_EQ(rig.car.transform().position(), Vector3(0.f, 0.5f, 100.f));
    // Outlasts the freeze of a tenth of a second that the respawn started.
    rig.Run(0.2);
    rig.PlaceCar(Vector3(0.f, 0.5f, 1.f));  // on a free point of its own
    EXPECT_EQ(rig.restart->FindTarget(), Vector3(0.f, 0.5f, 0.f));

    // Every point taken: the nearest one still.
    GameObject& second = rig.engine.CreateGameObject("Second");
    second.AddComponent<Rigidbody>().SetKinematic(true);
    second.AddComponent<BoxCollider>().SetSize(Vector3(2.f, 1.f, 4.f));
    second.transform().SetPosition(Vector3(0.f, 0.5f, 0.f));
    GameObject& third = rig.engine.CreateGameObject("Third");
    third.AddComponent<Rigidbody>().SetKinematic(true);
    third.AddComponent<BoxCollider>().SetSize(Vector3(2.f, 1.f, 4.f));
    third.transform().SetPosition(Vector3(0.f, 0.5f, 100.f));
    // The points are 300, 250 and 200 m away and all are occupied, so the choice falls back to
    // plain distance.
    rig.PlaceCar(Vector3(0.f, 0.5f, 300.f));
    rig.Run(0.1);
    EXPECT_EQ(rig.restart->FindTarget(), Vector3(0.f, 0.5f, 100.f));
}

TEST(Restart, AnEmptyListPutsTheCarAtTheOriginWithNoRotation) {
    RespawnRig rig({});
    // Starts away from the origin and turned, so both the position and the rotation must change
    // for the test to pass.
    rig.car.transform().SetPositionAndRotation(Vector3(5.f, 1.f, 30.f), math::Euler(0.f, 90.f, 0.f));
    rig.restart->restartTouchedd(false);
    EXPECT_EQ(rig.car.transform().position(), Vector3(0.f));
    EXPECT_NEAR(QuatAngle(rig.car.transform().rotation(), kQuatIdentity), 0.f, 1e-3f);
}

TEST(Restart, APitchedPointGivesTheCarItsPitchAndTheCarIsFrozenForATenthOfASecond) {
    RespawnRig rig({Vector3(0.f, 0.f, 50.f)});
    GameObject& point = *rig.restart->allResetsPositions[0];
    // Set after the rig's first frame, which orients the points. The respawn reads the rotation
    // the point has at that moment.
    point.transform().SetEulerAngles(Vector3(-12.f, 30.f, 0.f));
    rig.PlaceCar(Vector3(3.f, 0.f, 40.f));
    rig.Run(5.5);  // past the release at the race start
    // The body must be free here, so that the frozen state seen next can only come from the
    // respawn.
    ASSERT_FALSE(rig.body->isKinematic());

    rig.restart->restartTouchedd(true);
    EXPECT_EQ(rig.car.transform().position(), Vector3(0.f, 0.f, 50.f));
    EXPECT_NEAR(QuatAngle(rig.car.transform().rotation(), math::Euler(-12.f, 30.f, 0.f)), 0.f, 1e-2f);
    EXPECT_TRUE(rig.body->isKinematic());
    rig.Run(0.05);
    EXPECT_TRUE(rig.body->isKinematic());
    // Together with the 0.05 s above this makes 0.15 s, so the two checks lie on either side of
    // 0.1 s.
    rig.Run(0.1);
    EXPECT_FALSE(rig.body->isKinematic());
}

TEST(Restart, ReleasesTheCar5Point1SecondsAfterTheSceneStarts) {
    RespawnRig rig({Vector3(0.f)});
    rig.body->SetKinematic(true);
    // Adding the constructor's frame, the clock stands near 5.07 s, just short of 5.1. The next
    // 0.1 s carries it past.
    rig.Run(5.05);
    EXPECT_TRUE(rig.body->isKinematic());
    rig.Run(0.1);
    EXPECT_FALSE(rig.body->isKinematic());
}

TEST(Restart, TheReleaseWaitsWhileTheGameIsPaused) {
    RespawnRig rig({Vector3(0.f)});
    rig.body->SetKinematic(true);
    rig.engine.SetTimeScale(0.0);
    // Frames are counted here because Run waits for game time, which stands still at scale zero,
    // so its loop would never end.
    for (int i = 0; i < 600; ++i) rig.engine.RunFrame(kFrame);  // ten seconds of real time
    EXPECT_TRUE(rig.body->isKinematic());
}

TEST(Restart, AnEmptyEntryLeavesTheCarWhereItIs) {
    RespawnRig rig({Vector3(0.f), Vector3(0.f, 0.f, 100.f)});
    // The gap goes in after the first frame, between two good points. The car is nearest to a good
    // one, yet one empty entry cancels the whole respawn, freeze included.
    rig.restart->allResetsPositions.insert(rig.restart->allResetsPositions.begin() + 1, Ref<GameObject>());
    rig.PlaceCar(Vector3(1.f, 0.f, 80.f));
    LogCapture log;
    rig.restart->restartTouchedd(false);
    EXPECT_EQ(rig.car.transform().position(), Vector3(1.f, 0.f, 80.f));
    EXPECT_FALSE(rig.body->isKinematic());
    EXPECT_TRUE(log.contains("allResetsPositions[1] is empty"));
}

TEST(Restart, WithoutACarARespawnDoesNothing) {
    RespawnRig rig({Vector3(0.f, 0.f, 10.f)}, false);
    EXPECT_FALSE(rig.restart->gg);
    rig.restart->restartTouchedd(false);
    EXPECT_EQ(rig.car.transform().position(), Vector3(0.f));
    // A car that turns up later is found on the next frame.
    rig.engine.CreateGameObject("engine", &rig.car.transform()).SetTag("IgrokMotor");
    rig.engine.RunFrame(kFrame);
    EXPECT_EQ(rig.restart->gg.get(), &rig.car);
}

TEST(Restart, ResetPointsFaceTheNextOneAndTheLastKeepsItsRotation) {
    RespawnRig rig({Vector3(0.f), Vector3(0.f, 0.f, 10.f), Vector3(10.f, 0.f, 10.f)});
    const auto& p = rig.restart->allResetsPositions;
    EXPECT_NEAR(math::Magnitude(p[0]->transform().forward() - Vector3(0.f, 0.f, 1.f)), 0.f, 1e-4f);
    // An unturned point already looks along +z, so this turn to +x is the check that proves the
    // points were oriented.
    EXPECT_NEAR(math::Magnitude(p[1]->transform().forward() - Vector3(1.f, 0.f, 0.f)), 0.f, 1e-4f);
    EXPECT_NEAR(QuatAngle(p[2]->transform().rotation(), kQuatIdentity), 0.f, 1e-3f);
}

TEST(Restart, ClearsTheRecordedPlayerPositionsAtTheFirstFrame) {
    RespawnRig rig({Vector3(0.f)});
    VehicleParent::playerCarPositions(rig.engine).assign(3, Vector3(1.f));
    // The rig's own controller has already had its first frame, so a second one is needed to
    // trigger the clearing.
    rig.engine.CreateGameObject("Another RestartButton").AddComponent<Restart>();
    rig.engine.RunFrame(kFrame);
    EXPECT_TRUE(VehicleParent::playerCarPositions(rig.engine).empty());
}

TEST(ResetPointsPositionRotation, EachMarkerFromTheSecondOnFacesThePreviousOne) {
    Engine engine;
    std::vector<Ref<GameObject>> markers;
    for (const Vector3& p : {Vector3(0.f), Vector3(0.f, 0.f, 10.f), Vector3(10.f, 0.f, 10.f)}) {
        GameObject& m = engine.CreateGameObject("Marker");
        m.transform().SetPosition(p);
        markers.emplace_back(&m);
    }
    // A yaw of its own shows that the first marker, with none before it, is left alone.
    markers[0]->transform().SetEulerAngles(Vector3(0.f, 45.f, 0.f));
    engine.CreateGameObject("Markers").AddComponent<ResetPointsPositionRotation>().transforms = markers;
    engine.RunFrame(kFrame);
    EXPECT_NEAR(QuatAngle(markers[0]->transform().rotation(), math::Euler(0.f, 45.f, 0.f)), 0.f, 1e-3f);
    // From (0, 0, 10) back to the origin is -z. From (10, 0, 10) back to (0, 0, 10) is -x.
    EXPECT_NEAR(math::Magnitude(markers[1]->transform().forward() - Vector3(0.f, 0.f, -1.f)), 0.f, 1e-4f);
    EXPECT_NEAR(math::Magnitude(markers[2]->transform().forward() - Vector3(-1.f, 0.f, 0.f)), 0.f, 1e-4f);
}

} // namespace
} // namespace tv
