/*
 * Checks wheel grip, popped tires and degenerate wheel settings by running a whole simulated car
 * rather than calling wheel code alone. Most tests build a `CarRig`, change a surface patch, an
 * input or a wheel field, step the simulation with `Run`, then read the state the wheels and the
 * car body ended up with. Changes take effect only through `Run`, so each one has to come before
 * the run whose outcome is checked. Wheels 0 and 1 are the front pair, 2 and 3 the rear pair. The
 * last test needs no car and calls `F::MaxAbs` directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/CarRig.h"
#include "vehicle/DriveForce.h"
#include "vehicle/F.h"
#include "vehicle/Suspension.h"
#include "vehicle/VehicleParent.h"
#include "vehicle/Wheel.h"

namespace tv {
namespace {

TEST(WheelGrip, MudGivesRearWheelsTheMudFrictionAndFrontWheelsAFixedLowGrip) {
    CarRig rig;
    rig.AddPatch(1, Vector3(0.f, 0.f, 0.f), Vector3(10.f, 0.2f, 10.f));
    rig.Run(1.0);
    for (int i = 0; i < 4; ++i) {
        const Wheel& w = *rig.wheels[i];
        // Stops the test if a wheel is in the air, since the contact values below mean something
        // only on the ground.
        ASSERT_TRUE(w.grounded) << i;
        EXPECT_TRUE(w.isMud) << i;
        EXPECT_EQ(w.contactPoint.surfaceType, 1) << i;
        EXPECT_FLOAT_EQ(w.contactPoint.surfaceFriction, i >= 2 ? 0.5f : 0.35f) << i;
    }
}

TEST(WheelGrip, FullHandbrakeCutsRearGripOnRoadAndFrontWheelsKeepTheirs) {
    CarRig rig;
    rig.Run(1.0);
    rig.vp->ebrakeInput = 1.f;
    // A short run is enough: the rear grip must already have fallen from 1 to 0.6 by its end.
    rig.Run(0.04);
    EXPECT_FLOAT_EQ(rig.wheels[0]->contactPoint.surfaceFriction, 1.f);
    EXPECT_FLOAT_EQ(rig.wheels[1]->contactPoint.surfaceFriction, 1.f);
    EXPECT_FLOAT_EQ(rig.wheels[2]->contactPoint.surfaceFriction, 0.6f);
    EXPECT_FLOAT_EQ(rig.wheels[3]->contactPoint.surfaceFriction, 0.6f);
}

TEST(WheelGrip, AnyOtherSurfaceRowUsesTheColliderFrictionAndCountsAsRoadRow) {
    CarRig rig;
    rig.AddPatch(2, Vector3(0.f, 0.f, 0.f), Vector3(10.f, 0.2f, 10.f));
    rig.Run(1.0);
    const Wheel& w = *rig.wheels[0];
    // The patch was added with type 2, yet the contact reports row 0, and the grip comes out as 2
    // * 0.6 = 1.2.
    EXPECT_EQ(w.contactPoint.surfaceType, 0);
    EXPECT_NEAR(w.contactPoint.surfaceFriction, 2.f * 0.6f, 1e-5f);
}

TEST(WheelGrip, WheelRaysIgnoreTheirOwnCarsColliders) {
    CarRig rig;
    rig.Run(1.0);
    for (auto& w : rig.wheels) {
        // Must be an ASSERT: the next lines follow `col`, which needs a contact to point to.
        ASSERT_TRUE(w->grounded);
        EXPECT_NE(&w->contactPoint.col->gameObject(), rig.car);
        EXPECT_FALSE(w->contactPoint.col->transform().IsChildOf(rig.car->transform()));
    }
}

TEST(PoppedTire, RollsOnTheRimWithRimGripAndHidesTheTire) {
    CarRig rig;
    rig.Run(1.0);
    Wheel& w = *rig.wheels[0];
    w.popped = true;
    rig.Run(0.1);
    EXPECT_FLOAT_EQ(w.actualRadius, w.rimRadius);
    EXPECT_TRUE(w.updatedPopped || w.poppedPrev);
    EXPECT_FALSE(w.tire->activeSelf());
    EXPECT_TRUE(w.grounded);
    w.FixTire();
    rig.Run(0.1);
    EXPECT_TRUE(w.tire->activeSelf());
    EXPECT_FLOAT_EQ(w.actualRadius, w.tireRadius);
}

TEST(PoppedTire, ALeakingTireLosesHalfItsPressurePerSecondAndPopsAfterRolling) {
    CarRig rig;
    rig.Run(5.5);
    Wheel& w = *rig.wheels[2];
    w.Deflate();
    // The leak clock starts at 0 here and must read -1 once the tire has popped.
    EXPECT_FLOAT_EQ(w.airLeakTime, 0.f);
    rig.Run(1.0);
    EXPECT_NEAR(w.tirePressure, 0.5f, 0.02f);
    rig.Drive(1.f, 0.f);
    rig.Run(8.0);
    EXPECT_TRUE(w.popped);
    EXPECT_FLOAT_EQ(w.airLeakTime, -1.f);
    EXPECT_FLOAT_EQ(w.tirePressure, 0.f);
}

TEST(WheelSlip, ZeroForwardSlipGivesNoForwardFrictionWhateverTheCurve) {
    CarRig rig;
    Wheel& w = *rig.wheels[0];
    // The forward curve gives 1 even at zero slip, so a force could only be missing because the
    // slip itself is zero. The flat zero sideways curve keeps side grip out of the result.
    w.forwardFrictionCurve = Curve::Constant(0.f, 1.f, 1.f);
    w.sidewaysFrictionCurve = Curve::Constant(0.f, 1.f, 0.f);
    w.frictionSmoothness = 0.f;
    // Undriven, so the engine (which holds driven wheels at zero spin when idle) leaves it be.
    rig.sus[0]->driveEnabled = false;
    rig.Run(6.0);
    // At rest the wheel spins with the ground: no slip, so no push along the rolling axis.
    const Vector3 rolling = w.transform().right();
    EXPECT_NEAR(math::Dot(w.frictionForce, rolling), 0.f, 1e-3f);
}

TEST(WheelFaults, ZeroRadiusWheelsGiveNoSpinInsteadOfDividingByZero) {
    LogCapture log;
    CarRig rig;
    for (auto& w : rig.wheels) {
        // Both radii go to zero because a wheel rolls on `tireRadius` when whole and on
        // `rimRadius` when popped.
        w->tireRadius = 0.f;
        w->rimRadius = 0.f;
    }
    rig.Run(6.0);
    rig.Drive(1.f, 0.f);
    rig.Run(1.0);
    for (auto& w : rig.wheels) {
        EXPECT_TRUE(std::isfinite(w->rawRPM));
        EXPECT_TRUE(std::isfinite(w->currentRPM));
    }
    // A NaN from one wheel would spread to the body through its forces, so the body is checked as
    // well.
    EXPECT_TRUE(std::isfinite(rig.body->velocity().z));
}

TEST(WheelFaults, AZeroBiasLimitLetsTheTorqueActUnshaped) {
    CarRig rig;
    for (auto& w : rig.wheels) {
        w->rpmBiasCurveLimit = 0.f;
        // A curve of constant zero would wipe out the torque if it were applied, so the speed
        // check below passes only when the curve is bypassed.
        w->rpmBiasCurve = Curve::Constant(0.f, 1.f, 0.f);
    }
    rig.Run(5.5);
    rig.Drive(1.f, 0.f);
    rig.Run(2.0);
    for (auto& w : rig.wheels) EXPECT_TRUE(std::isfinite(w->currentRPM));
    EXPECT_GT(rig.vp->localVelocity.z, 1.f);
}

TEST(WheelFaults, ACarWithOneWheelTreatsTheMissingSecondWheelAsAirborne) {
    CarRigOptions o;
    o.wheelCount = 1;
    CarRig rig(o);
    rig.Run(5.5);
    // Index 1 lies past the only wheel, and the query must answer false.
    EXPECT_FALSE(rig.vp->WheelGrounded(1));
    EXPECT_FLOAT_EQ(rig.body->angularDrag, 2.f);
}

TEST(MaxAbs, PicksTheLargestMagnitudeAndTheEarlierOnATie) {
    EXPECT_FLOAT_EQ(F::MaxAbs({}), 0.f);
    // The sign survives: the result is -2, not 2. The two ties below swap the order to show that
    // position decides, not sign.
    EXPECT_FLOAT_EQ(F::MaxAbs({0.5f, -2.f, 1.f}), -2.f);
    EXPECT_FLOAT_EQ(F::MaxAbs({-3.f, 3.f}), -3.f);
    EXPECT_FLOAT_EQ(F::MaxAbs({3.f, -3.f}), 3.f);
}

} // namespace
} // namespace tv
