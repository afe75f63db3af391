/*
 * Runs the chase camera on a simulated car and checks where it ends up: behind the car, in front
 * of it when looking back, and on the near side of a wall. Each test builds a ChaseRig, advances
 * it with rig.Run so that the components update, then reads the camera's transform or fields. The
 * last test drives the same camera from keyboard axes through BasicCameraInput.
 */
#include "controls/CameraControl.h"

#include <gtest/gtest.h>

#include "content/SceneKit.h"
#include "controls/BasicCameraInput.h"
#include "platform/core/Mathf.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "vehicle/CarRig.h"
#include "vehicle/VehicleParent.h"

namespace tv {
namespace {

/// The test car standing on its road, watched by an orbiting chase camera.
struct ChaseRig {
    // Declared before `view`, whose initializer already uses rig.engine; members are initialized
    // in declaration order.
    CarRig rig;
    GameObject& view = rig.engine.CreateGameObject("Chase Camera");
    CameraControl* chase = nullptr;

    ChaseRig() {
        // These offsets are added to the camera's own settings: distance 5 + 1 = 6 and height 1.5
        // + 0.5 = 2, the figures the tests expect.
        rig.vp->cameraDistanceChange = 1.f;
        rig.vp->cameraHeightChange = 0.5f;
        view.AddComponent<Camera>();
        chase = &view.AddComponent<CameraControl>([&](CameraControl& c) {
            c.target = rig.car;
            c.distance = 5.f;
            c.height = 1.5f;
        });
    }
};

TEST(CameraControl, InitializeTakesTheTargetsPartsAndCameraOffsets) {
    ChaseRig r;
    r.rig.Run(0.02);
    EXPECT_EQ(r.chase->vp.get(), r.rig.vp.get());
    EXPECT_EQ(r.chase->targetBody.get(), r.rig.body.get());
    // Also shows that the offset is applied once, as a second pass would give 7.
    EXPECT_FLOAT_EQ(r.chase->distance, 6.f);
    EXPECT_FLOAT_EQ(r.chase->height, 2.f);
    ASSERT_TRUE(r.chase->lookObj);
    EXPECT_EQ(r.chase->lookObj->name, "Camera Looker");
}

TEST(CameraControl, WithoutLookInputSettlesBehindTheVehicleAlongItsForwardAxis) {
    ChaseRig r;
    r.rig.Run(3.0);
    const Transform& car = r.rig.car->transform();
    // The offset is split along the car's own axes, so the result does not depend on where the car
    // stands or faces. Being behind gives a negative forward part, hence the minus sign for
    // `behind`.
    const Vector3 offset = r.view.transform().position() - car.position();
    const float behind = -math::Dot(offset, car.forward());
    EXPECT_NEAR(behind, 6.f, 0.2f);
    EXPECT_NEAR(math::Dot(offset, car.right()), 0.f, 0.05f);
    EXPECT_NEAR(math::Dot(offset, car.up()), 2.f, 0.2f);
    EXPECT_GT(math::Dot(r.view.transform().forward(), car.forward()), 0.99f);
}

TEST(CameraControl, LookInputSwingsTheCameraToTheOtherSide) {
    ChaseRig r;
    r.chase->SetInput(0.f, -1.f);  // look back: the camera goes in front of the car
    r.rig.Run(3.0);
    const Transform& car = r.rig.car->transform();
    const Vector3 offset = r.view.transform().position() - car.position();
    EXPECT_GT(math::Dot(offset, car.forward()), 5.f);
    EXPECT_LT(math::Dot(r.view.transform().forward(), car.forward()), -0.99f);
}

TEST(CameraControl, AnObstacleBetweenCarAndCameraPullsTheCameraInFrontOfIt) {
    ChaseRig r;
    // Lets the camera settle at its full distance first, so the wall appears between it and the
    // car. The short run afterwards requires the camera to react within 0.04 s.
    r.rig.Run(2.0);
    const float carZ = r.rig.car->transform().position().z;
    // A wall 3 m behind the car, its near face at carZ - 2.75.
    SceneKit::StaticBox(r.rig.engine, "Wall", Vector3(0.f, 2.f, carZ - 3.f), Vector3(10.f, 6.f, 0.5f), Color{});
    r.rig.Run(0.04);
    const Vector3 at = r.view.transform().position();
    const float nearClip = r.view.GetComponent<Camera>()->nearClipPlane;
    EXPECT_GT(at.z, carZ - 2.75f);
    // The hit point moved towards the car by near-clip + 0.1 m along the line.
    EXPECT_LT(at.z, carZ - 2.75f + nearClip + 0.1f + 1e-3f);
}

// `cam` is not set here, so the feeder has to find the CameraControl on its own object. The key is
// pressed once and never released, and yInput must stay exactly 0, which would expose swapped
// axes.
TEST(BasicCameraInput, FeedsTheNamedAxesIntoTheChaseCamera) {
    ChaseRig r;
    auto& feeder = r.view.AddComponent<BasicCameraInput>([](BasicCameraInput& b) {
        b.xInputAxis = "Horizontal";
        b.yInputAxis = "Vertical";
    });
    Input& in = Input::Of(r.rig.engine);
    in.FeedKey(KeyCode::RightArrow, true);
    r.rig.Run(1.0);
    EXPECT_EQ(feeder.cam.get(), r.chase);
    EXPECT_GT(r.chase->xInput, 0.9f);
    EXPECT_EQ(r.chase->yInput, 0.f);
}

} // namespace
} // namespace tv
