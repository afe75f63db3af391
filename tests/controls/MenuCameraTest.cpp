/*
 * Drives an orbiting camera through a small engine and checks where it ends up. Most tests build a
 * fresh rig whose constructor runs two frames, so they start from a settled distance of 7 and a
 * yaw of 150. Touches are fed between the start of an input frame and the engine step, and the
 * results are read from the camera's public fields and from the transforms. The angle clamp and
 * the wide-screen framing are called directly, without running a frame.
 */
#include "controls/MenuCamera.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace tv {
namespace {

/// A garage stand-in: a car with the orbit pivot "Cam" 1 m above it, and the orbit camera.
struct OrbitRig {
    // Declaration order matters here: each reference below is initialised from the engine, and the
    // pivot also needs the car as its parent.
    Engine engine;
    Input& input = Input::Of(engine);
    GameObject& car = engine.CreateGameObject("Car");
    GameObject& pivot = engine.CreateGameObject("Cam", &car.transform());
    GameObject& view = engine.CreateGameObject("Main Camera");
    MenuCamera& orbit = view.AddComponent<MenuCamera>();

    OrbitRig() {
        pivot.transform().SetLocalPosition(Vector3(0.f, 1.f, 0.f));
        Frame();  // finds the pivot
        Frame();  // first orbit frame: distance 5 becomes 7, yaw 150
    }
    // The feed has to sit between BeginFrame and RunFrame, so that its events belong to the frame
    // the components are about to read.
    template <class F> void Frame(F&& feed) {
        input.BeginFrame();
        feed(input);
        engine.RunFrame(1.0 / 60.0);
    }
    void Frame() {
        Frame([](Input&) {});
    }
    /// A one-finger drag of `delta` pixels, begun in an earlier frame.
    void Drag(const Vector2& from, const Vector2& delta) {
        // Each phase gets its own frame. Only the middle one carries movement, because the end is
        // reported at the same point as the last move.
        Frame([&](Input& in) { in.FeedTouch(1, TouchPhase::Began, from); });
        Frame([&](Input& in) { in.FeedTouch(1, TouchPhase::Moved, from + delta); });
        Frame([&](Input& in) { in.FeedTouch(1, TouchPhase::Ended, from + delta); });
    }
};

TEST(MenuCamera, FirstOrbitFrameTurnsToYaw150AndSetsDistance7) {
    OrbitRig r;
    EXPECT_EQ(r.orbit.target.get(), &r.pivot);
    EXPECT_EQ(r.orbit.parentCam.get(), &r.car);
    EXPECT_EQ(r.orbit.distance, 7.f);
    EXPECT_EQ(r.orbit.x, 150.f);
    r.Frame();
    const Vector3 offset = r.view.transform().position() - r.pivot.transform().position();
    EXPECT_NEAR(math::Magnitude(offset), 7.f, 1e-4f);
    EXPECT_NEAR(r.view.transform().eulerAngles().y, 150.f, 1e-3f);
    // The car stands at the origin and the pivot is 1 m above it, hence 1.
    EXPECT_NEAR(r.orbit.distansBetweenCar, 1.f, 1e-5f);
}

TEST(MenuCamera, OneFingerDragOrbitsWithAYawGainThatGrowsWithDistance) {
    OrbitRig r;
    r.Drag({500.f, 500.f}, {10.f, 4.f});
    // The expected yaw change is 10 x 120 x 7 x 0.005 = 42 degrees, so the yaw ends at 192. The 7
    // is the current distance, and the pitch below has no such factor: -4 x 120 x 0.0125 = -6.
    EXPECT_NEAR(r.orbit.x, 150.f + 10.f * 120.f * 7.f * 0.005f, 1e-3f);
    EXPECT_NEAR(r.orbit.y, -4.f * 120.f * 0.0125f, 1e-3f);  // dragging up lowers the view
    // Pitch stays within -20..80.
    r.Drag({500.f, 500.f}, {0.f, 400.f});
    // 400 px would change the pitch by -600 degrees, so it stops on the limit. The limit itself is
    // stored, which is why an exact comparison works.
    EXPECT_EQ(r.orbit.y, -20.f);
    r.Drag({500.f, 500.f}, {0.f, -900.f});
    EXPECT_EQ(r.orbit.y, 80.f);
}

TEST(MenuCamera, ADragOverTheUiDoesNotTurnTheCamera) {
    OrbitRig r;
    // A touch counts as being over the UI only if there is something to hit, so the test builds an
    // event system, a canvas and a button with an image. The drag runs from x = 100 to x = 150 at
    // y = 100.
    r.engine.CreateGameObject("EventSystem").AddComponent<EventSystem>();
    GameObject& canvas = r.engine.CreateGameObject("Canvas");
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<RectTransform>();
    GameObject& button = r.engine.CreateGameObject("Button", &canvas.transform());
    button.AddComponent<RectTransform>().SetAnchoredRect({0.f, 0.f}, {200.f, 200.f}, {100.f, 100.f});
    button.AddComponent<Image>();
    LogCapture log;
    r.Drag({100.f, 100.f}, {50.f, 0.f});
    EXPECT_EQ(r.orbit.x, 150.f);
    // Stops the test when nothing was logged, since back() on an empty list is undefined.
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines().back().text, "UI");
}

TEST(MenuCamera, PinchZoomsWithinFourToEightMetres) {
    OrbitRig r;
    // This frame only puts both fingers down, 200 px apart. That spacing is the base from which
    // the next frame measures its change.
    r.Frame([](Input& in) {
        in.FeedTouch(1, TouchPhase::Began, {800.f, 500.f});
        in.FeedTouch(2, TouchPhase::Began, {1000.f, 500.f});
    });
    // Fingers apart by 40 px more: closer by 0.6 m.
    r.Frame([](Input& in) {
        in.FeedTouch(1, TouchPhase::Moved, {780.f, 500.f});
        in.FeedTouch(2, TouchPhase::Moved, {1020.f, 500.f});
    });
    // The spacing grows from 200 to 240 px, so the distance drops from 7 to 6.4.
    EXPECT_NEAR(r.orbit.distance, 7.f - 40.f * 0.015f, 1e-4f);
    r.Frame([](Input& in) {
        in.FeedTouch(1, TouchPhase::Moved, {100.f, 500.f});
        in.FeedTouch(2, TouchPhase::Moved, {1800.f, 500.f});
    });
    // The spacing jumps from 240 to 1700 px, which would take off 21.9 m, so the near limit holds.
    EXPECT_EQ(r.orbit.distance, 4.f);
    r.Frame([](Input& in) {
        in.FeedTouch(1, TouchPhase::Moved, {899.f, 500.f});
        in.FeedTouch(2, TouchPhase::Moved, {901.f, 500.f});
    });
    // From 1700 down to 2 px would add about 25 m, so the far limit holds.
    EXPECT_EQ(r.orbit.distance, 8.f);
}

TEST(MenuCamera, HoldButtonsMoveThePivotWithinTheirLimitsAndSnapBackBeyond) {
    OrbitRig r;
    // Copied before any button is held, as the reference for every pivot check below.
    const Vector3 saved = r.orbit.originalPos;
    r.orbit.goTopV(true);
    r.Frame();
    // One frame with the button held lifts the pivot by 0.022 m.
    EXPECT_NEAR(r.pivot.transform().position().y, saved.y + 0.022f, 1e-4f);
    r.orbit.goTopV(false);
    // Down is allowed only while the pivot is nearer than 2.5 m to its parent.
    r.pivot.transform().SetLocalPosition(Vector3(0.f, 3.f, 0.f));
    r.orbit.goDownV(true);
    r.Frame();  // 3 m away: back to the saved pose instead of moving
    EXPECT_NEAR(math::Distance(r.pivot.transform().position(), saved), 0.f, 1e-4f);
    r.Frame();  // near again: moves down its own (camera-facing) y axis
    EXPECT_NEAR(math::Distance(r.pivot.transform().position(), saved), 0.022f, 1e-4f);
    // The step follows the pivot's own tilted axis, so its vertical part can be a little under
    // 0.022. More than 0.02 is enough to show that it went down.
    EXPECT_LT(r.pivot.transform().position().y, saved.y - 0.02f);
}

TEST(MenuCamera, ClampAngleWrapsOnceThenClamps) {
    struct Case {
        float angle, min, max, out;
    };
    // One full turn is added or taken off before clamping: -370 becomes -10 and 370 becomes 10.
    // 100 is not wrapped and stops at 80.
    for (const Case c : {Case{-370.f, -20.f, 80.f, -10.f}, Case{370.f, -20.f, 80.f, 10.f}, Case{100.f, -20.f, 80.f, 80.f},
                         Case{-30.f, -20.f, 80.f, -20.f}, Case{45.f, -20.f, 80.f, 45.f}})
        EXPECT_EQ(MenuCamera::ClampAngle(c.angle, c.min, c.max), c.out) << c.angle;
}

TEST(MenuCamera, WideScreenFramingAppliesOnlyFromAQuotientOfTwo) {
    struct Case {
        int width, height;
        bool applies;
    };
    // 2340 / 1080 is about 2.17 and 1920 / 1080 about 1.78, one on each side of the threshold.
    // Each case has its own engine, so no screen size or camera pose carries over.
    for (const Case c : {Case{2340, 1080, true}, Case{1920, 1080, false}}) {
        Engine e;
        GameObject& original = e.CreateGameObject("Original Camera");
        auto& orbit = e.CreateGameObject("Main Camera").AddComponent<MenuCamera>();
        orbit.originalCamera = &original;
        Input::Of(e).SetScreenSize(c.width, c.height);
        orbit.setCameraSettings();
        EXPECT_EQ(original.transform().localPosition() == Vector3(-2.f, 0.27f, 0.97f), c.applies) << c.width;
        // Going back gives x = -1 in both cases, whether or not the wide framing was applied
        // before.
        orbit.setCameraFromSettings();
        EXPECT_EQ(original.transform().localPosition(), Vector3(-1.f, 0.27f, 0.97f));
    }
}

} // namespace
} // namespace tv
