/*
 * Checks how the balance component treats pitch and roll input on one- and two-wheeled rigs. Both
 * tests let the rig run 5.5 s first, then write the vehicle state and call FixedUpdate by hand, so
 * the step sees those values. Pitch is judged by actualPitchInput, lean by the torque the step
 * adds to the body.
 */
#include "vehicle/VehicleBalance.h"

#include <gtest/gtest.h>

#include <cmath>

#include "CarRig.h"
#include "platform/core/Mathf.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/VehicleParent.h"

namespace tv {
namespace {

TEST(VehicleBalance, PitchInputCannotTipTheVehicleForwardsAboveTheEndoSpeedNorEverOnOneWheel) {
    struct Case {
        int wheels;
        float speed, pitch;
        float actual;
    } cases[] = {
        {2, 2.f, 1.f, 1.f},     // below the endo speed
        {2, 8.f, 1.f, 0.f},     // above: cut
        {2, 8.f, -0.7f, -0.7f}, // pulling back still acts
        {1, 2.f, 1.f, 0.f},     // one wheel: no pitch input at all
        {1, 2.f, -1.f, 0.f},
    };
    for (const Case& c : cases) {
        CarRigOptions o;
        o.wheelCount = c.wheels;
        CarRig rig(o);
        VehicleBalance& b = rig.car->AddComponent<VehicleBalance>([](VehicleBalance& x) {
            x.endoSpeedThreshold = 5.f;
            x.leanFactor = Vector3(1.f, 1.f, 0.5f);
        });
        rig.Run(5.5);
        // Written after the run, which would otherwise leave its own speed here. Against the
        // threshold of 5, a speed of 2 lets pitch 1 through, while 8 turns it into 0 and keeps
        // -0.7.
        rig.vp->velMag = c.speed;
        rig.vp->pitchInput = c.pitch;
        b.FixedUpdate();
        EXPECT_FLOAT_EQ(b.actualPitchInput, c.actual) << c.wheels << " wheels, " << c.speed << " m/s, pitch " << c.pitch;
    }
}

TEST(VehicleBalance, HoldsAnUprightTwoWheelerUprightAndLeansItWithTheRollInput) {
    CarRigOptions o;
    o.wheelCount = 2;
    CarRig rig(o);
    VehicleBalance& b = rig.car->AddComponent<VehicleBalance>([](VehicleBalance& x) { x.leanFactor = Vector3(1.f, 1.f, 0.5f); });
    rig.Run(5.5);
    rig.vp->groundedWheels = 2;
    rig.vp->rollInput = 0.f;
    // The body may already hold pending torque, so only the difference across the step belongs to
    // the component.
    Vector3 t0 = rig.body->pendingAngularAcceleration();
    b.FixedUpdate();
    Vector3 upright = rig.body->pendingAngularAcceleration() - t0;
    EXPECT_LT(std::fabs(upright.z), 1.f) << "upright and still: hardly any roll torque";
    EXPECT_GT(math::Magnitude(b.targetLeanActual), 0.99f);

    rig.vp->rollInput = 1.f;
    rig.vp->localVelocity = Vector3(0.f, 0.f, 10.f);
    t0 = rig.body->pendingAngularAcceleration();
    b.FixedUpdate();
    const Vector3 lean = rig.body->pendingAngularAcceleration() - t0;
    EXPECT_GT(std::fabs(lean.z), 10.f) << "the roll input leans it";
}

} // namespace
} // namespace tv
