/*
 * Runs the rig car through whole engine frames and checks where it ends up at rest, under full
 * throttle and in reverse. Each test first runs for 5.5 s or more without inputs, so that the car
 * has settled on its springs before it is driven or measured.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/CarRig.h"
#include "vehicle/DriveForce.h"
#include "vehicle/GasMotor.h"
#include "vehicle/GearboxTransmission.h"
#include "vehicle/Suspension.h"
#include "vehicle/VehicleParent.h"
#include "vehicle/Wheel.h"

namespace tv {
namespace {

TEST(CarDriving, SettlesOnItsSpringsWithAllWheelsGrounded) {
    CarRig rig;
    rig.Run(6.0);
    EXPECT_EQ(rig.vp->groundedWheels, 4);
    for (auto& s : rig.sus) {
        EXPECT_GT(s->compression, 0.05f);
        EXPECT_LT(s->compression, 0.95f);
    }
    EXPECT_LT(rig.vp->velMag, 0.2f);
}

TEST(CarDriving, FullThrottleAcceleratesForwardAndClimbsThroughTheGears) {
    CarRig rig;
    rig.Run(5.5);
    rig.Drive(1.f, 0.f);
    int highest = 0;
    // Runs 8 s in steps of 0.02 s and keeps the highest gear seen, so a later downshift cannot
    // hide it.
    for (int i = 0; i < 8 * 50; ++i) {
        rig.Run(0.02);
        highest = std::max(highest, rig.gearbox->currentGear);
    }
    EXPECT_GT(rig.vp->localVelocity.z, 10.f);
    EXPECT_GT(rig.car->transform().position().z, 50.f);
    EXPECT_EQ(rig.vp->groundedWheels, 4);
    EXPECT_GE(highest, 4);
}

TEST(CarDriving, BrakeFromRestReversesInReverseGear) {
    CarRig rig;
    rig.Run(5.5);
    rig.Drive(0.f, 1.f);
    rig.Run(4.0);
    EXPECT_TRUE(rig.vp->reversing);
    // Index 0 holds the rig's only negative ratio, -3.5.
    EXPECT_EQ(rig.gearbox->currentGear, 0);
    EXPECT_LT(rig.vp->localVelocity.z, -1.f);
}

} // namespace
} // namespace tv
