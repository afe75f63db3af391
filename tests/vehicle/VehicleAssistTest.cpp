#include "vehicle/VehicleAssist.h"

#include <gtest/gtest.h>

#include "CarRig.h"
#include "platform/core/Rotation.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/VehicleParent.h"

namespace tv {
namespace {

/// The test car laid on its roof on the road, at rest, after the start countdown.
struct RolledCar {
    CarRig rig;
    VehicleAssist* assist = nullptr;
    explicit RolledCar(bool auto_, float resetAfter) {
        assist = &rig.car->AddComponent<VehicleAssist>([&](VehicleAssist& a) {
            a.autoRollOver = auto_;
            a.steerRollOver = !auto_;
            a.rollSpeedThreshold = 3.f;
            a.rolloverTimeReset = resetAfter;
        });
        rig.Run(5.5);
        rig.car->transform().SetPositionAndRotation(Vector3(0.f, 1.2f, 0.f), math::Euler(0.f, 30.f, 180.f));
        rig.body->SetVelocity(Vector3(0.f));
        rig.body->SetAngularVelocity(Vector3(0.f));
    }
};

TEST(VehicleAssist, ACarOnItsRoofIsSetBackOnItsWheelsAfterTheResetTime) {
    RolledCar r(false, 2.f);
    r.rig.Run(1.5);  // it drops onto its roof and comes to rest
    EXPECT_TRUE(r.assist->rolledOver);
    EXPECT_LT(r.rig.vp->upDot, 0.f);
    r.rig.Run(1.5);  // 2 s after it came to rest
    EXPECT_GT(r.rig.vp->upDot, 0.9f) << "righted";
    EXPECT_NEAR(r.rig.car->transform().eulerAngles().y, 30.f, 1.f) << "keeps its heading";
    r.rig.Run(2.0);
    EXPECT_FALSE(r.assist->rolledOver);
    EXPECT_GE(r.rig.vp->groundedWheels, 3);
}

TEST(VehicleAssist, ANegativeResetTimeNeverRightsTheCarAndNoRollFlagMeansNoDetection) {
    RolledCar never(false, -1.f);
    never.rig.Run(4.0);
    EXPECT_TRUE(never.assist->rolledOver);
    EXPECT_LT(never.rig.vp->upDot, 0.f);

    RolledCar off(false, 2.f);
    off.assist->steerRollOver = false;  // neither roll flag: the check does not run
    off.rig.Run(4.0);
    EXPECT_FALSE(off.assist->rolledOver);
    EXPECT_LT(off.rig.vp->upDot, 0.f);
}

} // namespace
} // namespace tv
