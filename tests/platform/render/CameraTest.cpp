/*
 * Checks a camera's screen geometry, its registration with the engine and its per-frame render
 * callback, without a window. Most of the geometry tests rely on the default 1280 by 720 screen;
 * one installs a RenderPipeline to choose another size. Screen points have their origin at the
 * bottom left and carry the distance along the view axis in z, so the projection tests can go from
 * screen to world and back.
 */
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Rotation.h"
#include "platform/render/RenderPipeline.h"

namespace tv {
namespace {

Camera& AddCamera(Engine& e, const Vector3& position, const Quaternion& rotation, const std::string& name = "Cam") {
    GameObject& go = e.CreateGameObject(name);
    go.transform().SetPositionAndRotation(position, rotation);
    return go.AddComponent<Camera>();
}

TEST(Camera, WithoutARenderModuleTheScreenIs1280By720) {
    Engine e;
    Camera& cam = AddCamera(e, kVectorZero, kQuatIdentity);
    EXPECT_EQ(Vector2(1280.f, 720.f), cam.screenSize());
    EXPECT_NEAR(1280.f / 720.f, cam.aspect(), 1e-6f);
    // rect is x, y, width and height as fractions of the screen: 0.5 · 1280 = 640 and 0.5 · 720 =
    // 360.
    cam.rect = Vector4(0.5f, 0.f, 0.5f, 0.5f);
    EXPECT_EQ(Vector4(640.f, 0.f, 640.f, 360.f), cam.pixelRect());
}

TEST(Camera, TheScreenCentreLooksAlongTheCameraForward) {
    Engine e;
    const Quaternion rot = math::Euler(20.f, 135.f, 0.f);
    Camera& cam = AddCamera(e, Vector3(3.f, 4.f, 5.f), rot);
    const Ray ray = cam.ScreenPointToRay(Vector3(640.f, 360.f, 0.f));
    EXPECT_NEAR(0.f, glm::distance(ray.direction, math::Forward(rot)), 1e-4f);
    // The ray starts on the near plane.
    EXPECT_NEAR(cam.nearClipPlane, glm::dot(ray.origin - Vector3(3.f, 4.f, 5.f), math::Forward(rot)), 1e-4f);
}

TEST(Camera, ScreenAxesMatchTheWorldAxesOfAnUnturnedCamera) {
    // +X right and +Y up on screen, with the origin at the bottom left.
    Engine e;
    Camera& cam = AddCamera(e, kVectorZero, kQuatIdentity);
    const Vector3 right = cam.WorldToScreenPoint(Vector3(1.f, 0.f, 10.f));
    const Vector3 up = cam.WorldToScreenPoint(Vector3(0.f, 1.f, 10.f));
    EXPECT_GT(right.x, 640.f);
    EXPECT_NEAR(360.f, right.y, 1e-3f);
    EXPECT_GT(up.y, 360.f);
    EXPECT_NEAR(640.f, up.x, 1e-3f);
    // z is the distance in front of the camera in world units, not a depth-buffer value, and it
    // turns negative behind the camera.
    EXPECT_NEAR(10.f, right.z, 1e-4f);
    EXPECT_LT(cam.WorldToScreenPoint(Vector3(0.f, 0.f, -3.f)).z, 0.f);  // behind
    // The top edge of the view is fieldOfView / 2 above the axis.
    const float t = std::tan(glm::radians(cam.fieldOfView * 0.5f));
    // At depth 10 the top edge of the view lies 10·tan(fov/2) above the axis, which must land on
    // the top row, 720.
    EXPECT_NEAR(720.f, cam.WorldToScreenPoint(Vector3(0.f, 10.f * t, 10.f)).y, 1e-2f);
}

TEST(Camera, ScreenPointsRoundTripThroughTheWorld) {
    Engine e;
    auto module = std::make_unique<RenderPipeline>();
    // The size is set while the test still owns the module, since the pointer is moved into the
    // engine next.
    module->SetScreenSize(1920, 1080);
    e.AddModule(std::move(module));
    struct Case {
        Vector4 rect;
        float fov;
        Vector3 screen;
    };
    // The points lie inside their viewports. For example, the upper right quarter of 1920 × 1080
    // starts at (960, 540) and holds (1500, 700).
    const Case cases[] = {
        {{0, 0, 1, 1}, 60.f, {960.f, 540.f, 5.f}},    {{0, 0, 1, 1}, 60.f, {0.f, 0.f, 1.f}},
        {{0, 0, 1, 1}, 90.f, {1919.f, 1079.f, 250.f}}, {{0.5f, 0.5f, 0.5f, 0.5f}, 40.f, {1500.f, 700.f, 30.f}},
        {{0, 0, 0.25f, 1}, 75.f, {100.f, 900.f, 2.f}},
    };
    Camera& cam = AddCamera(e, Vector3(-2.f, 7.f, 1.f), math::Euler(35.f, -60.f, 10.f));
    for (const Case& c : cases) {
        // One camera is reused with new fields each round, so the conversions must follow the
        // current values and not an earlier projection.
        cam.rect = c.rect;
        cam.fieldOfView = c.fov;
        const Vector3 world = cam.ScreenToWorldPoint(c.screen);
        const Vector3 back = cam.WorldToScreenPoint(world);
        EXPECT_NEAR(c.screen.x, back.x, 1e-2f) << c.screen.x;
        EXPECT_NEAR(c.screen.y, back.y, 1e-2f) << c.screen.y;
        // The tolerance grows with depth because float error does: 0.25 at depth 250.
        EXPECT_NEAR(c.screen.z, back.z, 1e-3f * c.screen.z);
        // The ray through the same point passes through that world point.
        const Ray ray = cam.ScreenPointToRay(c.screen);
        // The world point is projected onto the ray to find the nearest spot on it, since the ray
        // does not start at the camera itself.
        const float along = glm::dot(world - ray.origin, ray.direction);
        EXPECT_NEAR(0.f, glm::distance(ray.GetPoint(along), world), 1e-3f * c.screen.z);
    }
}

TEST(Camera, RegistersWhileEnabled) {
    Engine e;
    Camera& cam = AddCamera(e, kVectorZero, kQuatIdentity);
    const auto registered = [&] {
        for (Component* c : e.cameras())
            if (c == &cam) return true;
        return false;
    };
    EXPECT_TRUE(registered());
    cam.SetEnabled(false);
    EXPECT_FALSE(registered());
    cam.SetEnabled(true);
    EXPECT_TRUE(registered());
    // The component is still enabled here; switching off its object must unregister it too.
    cam.gameObject().SetActive(false);
    EXPECT_FALSE(registered());
}

TEST(Camera, BeforeRenderIsRaisedHeadlessOncePerFramePerEnabledCamera) {
    Engine e;
    e.AddModule(std::make_unique<RenderPipeline>());
    Camera& a = AddCamera(e, kVectorZero, kQuatIdentity, "A");
    Camera& b = AddCamera(e, kVectorZero, kQuatIdentity, "B");
    Camera& off = AddCamera(e, kVectorZero, kQuatIdentity, "Off");
    off.SetEnabled(false);
    std::vector<std::string> seen;
    // The names are recorded in call order, so the checks cover the order of the cameras as well
    // as the number of calls.
    e.AddBeforeCameraRender([&](Component& c) { seen.push_back(c.gameObject().name); });
    e.RunFrame(1.0 / 60.0);
    e.RunFrame(1.0 / 60.0);
    EXPECT_EQ((std::vector<std::string>{"A", "B", "A", "B"}), seen);
    seen.clear();
    // A destroyed camera must drop out of the callbacks, while the remaining one is still raised
    // once per frame after being moved.
    e.Destroy(a.gameObject());
    b.transform().SetPosition(Vector3(1.f));
    e.RunFrame(1.0 / 60.0);
    e.RunFrame(1.0 / 60.0);
    EXPECT_EQ((std::vector<std::string>{"B", "B"}), seen);
}

TEST(Camera, FieldsAreReflectedForSceneData) {
    const TypeInfo& t = Camera::StaticType();
    // The fields are looked up by string, so renaming a member or leaving it out of the reflection
    // data fails here.
    for (const char* f : {"fieldOfView", "nearClipPlane", "farClipPlane", "rect", "depth", "clearColor"})
        EXPECT_NE(nullptr, t.FindField(f)) << f;
}

} // namespace
} // namespace tv
