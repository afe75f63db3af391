/*
 * Drives a small UI scene with synthetic mouse and touch input to check that the router turns it
 * into presses, clicks, drags and releases on widgets. RoutedScene holds the engine, the input and
 * two widgets; its Mouse and Finger methods each play one frame. They clear the input with
 * BeginFrame, feed one event and let RunFrame pass it on, so a gesture is a series of such calls
 * and widget state can be checked in between.
 */
#include "platform/ui/UiPointerRouter.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

namespace tv {
namespace {

/// A headless scene: a button and a slider on the 1920×1080 reference screen, the router
/// installed, and frames fed with mouse or finger input.
struct RoutedScene {
    Engine engine;
    // Bound from engine, so it has to be declared after it.
    Input& input = Input::Of(engine);
    GameObject* canvasObject = nullptr;
    Button* button = nullptr;
    Slider* slider = nullptr;
    int clicks = 0;

    RoutedScene() {
        engine.AddModule(std::make_unique<UiPointerRouter>());
        engine.CreateGameObject("EventSystem").AddComponent<EventSystem>();
        canvasObject = &engine.CreateGameObject("Canvas");
        canvasObject->AddComponent<RectTransform>();
        canvasObject->AddComponent<Canvas>();
        button = &Element("Button", {100.f, 100.f}, {200.f, 100.f}).AddComponent<Button>();
        // The listener captures this, so the scene must stay where it was built.
        button->AddListener([this] { ++clicks; });
        slider = &Element("Slider", {100.f, 500.f}, {1000.f, 50.f}).AddComponent<Slider>();
    }
    GameObject& Element(const char* name, Vector2 position, Vector2 size) {
        GameObject& go = engine.CreateGameObject(name, &canvasObject->transform());
        auto& rt = go.AddComponent<RectTransform>();
        // With anchors and pivot at zero, a position is the lower-left corner. The button covers x
        // 100 to 300 and y 100 to 200, the slider x 100 to 1100 and y 500 to 550.
        rt.anchorMin = rt.anchorMax = rt.pivot = {0.f, 0.f};
        rt.anchoredPosition = position;
        rt.sizeDelta = size;
        go.AddComponent<Image>();
        return go;
    }
    // One frame with the mouse at p. The button state is a level, not an event: press, drag and
    // release come from the difference between successive calls.
    void Mouse(Vector2 p, bool held) {
        input.BeginFrame();
        input.FeedMouse(p, held ? Input::kMouseLeft : 0u);
        engine.RunFrame(1.0 / 60.0);
    }
    void Finger(int id, TouchPhase phase, Vector2 p) {
        input.BeginFrame();
        input.FeedTouch(id, phase, p);
        engine.RunFrame(1.0 / 60.0);
    }
};

TEST(UiPointerRouter, MouseClickOnAButtonClicksIt) {
    RoutedScene s;
    s.Mouse({150.f, 150.f}, true);
    EXPECT_TRUE(s.button->isPressed());
    // Pressing alone does not count; the click comes with the release over the same button.
    EXPECT_EQ(s.clicks, 0);
    s.Mouse({150.f, 150.f}, false);
    EXPECT_EQ(s.clicks, 1);
    EXPECT_FALSE(s.button->isPressed());
}

TEST(UiPointerRouter, PressOutsideOrReleasedElsewhereDoesNotClick) {
    RoutedScene s;
    // First a press and release on empty screen, then a press on the button that is let go
    // elsewhere. Neither may click, and the second must not leave the button pressed.
    s.Mouse({1500.f, 900.f}, true);
    s.Mouse({1500.f, 900.f}, false);
    s.Mouse({150.f, 150.f}, true);
    s.Mouse({900.f, 900.f}, true);  // dragged off the button before letting go
    s.Mouse({900.f, 900.f}, false);
    EXPECT_EQ(s.clicks, 0);
    EXPECT_FALSE(s.button->isPressed());
}

TEST(UiPointerRouter, FingerDragMovesASlider) {
    RoutedScene s;
    s.Finger(3, TouchPhase::Began, {100.f, 520.f});
    EXPECT_FLOAT_EQ(s.slider->value(), 0.f);
    s.Finger(3, TouchPhase::Moved, {850.f, 520.f});
    // The slider starts at x = 100 and is 1000 wide, so x = 850 gives (850 - 100) / 1000 = 0.75.
    EXPECT_NEAR(s.slider->value(), 0.75f, 1e-4f);
    s.Finger(3, TouchPhase::Ended, {850.f, 520.f});
    EXPECT_FALSE(s.engine.FindObjectOfType<EventSystem>()->IsPressed(3));
}

TEST(UiPointerRouter, CanceledTouchReleasesTheWidget) {
    RoutedScene s;
    s.Finger(1, TouchPhase::Began, {150.f, 150.f});
    ASSERT_TRUE(s.button->isPressed());
    // The finger is still over the button, yet a cancelled touch must free it just as lifting the
    // finger would.
    s.Finger(1, TouchPhase::Canceled, {150.f, 150.f});
    EXPECT_FALSE(s.button->isPressed());
}

TEST(UiPointerRouter, SceneWithoutEventSystemIgnoresTouches) {
    Engine engine;
    Input& input = Input::Of(engine);
    engine.AddModule(std::make_unique<UiPointerRouter>());
    input.BeginFrame();
    input.FeedTouch(1, TouchPhase::Began, {10.f, 10.f});
    engine.RunFrame(1.0 / 60.0);
    // The frame must run through without an EventSystem, and the touch must still be there for
    // other readers of the input.
    EXPECT_EQ(input.touchCount(), 1);
}

} // namespace
} // namespace tv
