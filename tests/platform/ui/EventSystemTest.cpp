/*
 * Sends pointer events at screen positions and checks which UI element reacts. EventSystemScene
 * sets up an event system and two overlapping buttons, Back and Front, whose listeners count
 * clicks. An event goes to the element on top at that point, and from there to a handler on it or
 * above it in the hierarchy. The later tests add overlays, a second canvas, a slider and an input
 * field to the same scene to see how each changes the outcome.
 */
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

#include "platform/ui/UiTestScene.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

using uitest::UiScene;

/// A button with an image behind it, counting its clicks.
struct CountingButton {
    Button* button;
    int clicks = 0;
};

// The listener keeps a reference to out, so the CountingButton has to stay at the same address for
// as long as the button can be clicked. The fixture meets this by holding its counters as members.
void AddButton(GameObject& go, CountingButton& out) {
    go.AddComponent<Image>();
    out.button = &go.AddComponent<Button>();
    out.button->AddListener([&out] { ++out.clicks; });
}

// Reference and screen pixels agree: the scene keeps the 1920×1080 reference screen.
struct EventSystemScene : UiScene {
    EventSystem* events;
    CountingButton back, front;
    EventSystemScene() {
        events = &engine.CreateGameObject("EventSystem").AddComponent<EventSystem>();
        // Back covers 100 to 300 on both axes and Front 200 to 400, so they overlap between 200
        // and 300. Swapping these two lines would put Back on top.
        AddButton(Element("Back", {100.f, 100.f}, {200.f, 200.f}), back);
        AddButton(Element("Front", {200.f, 200.f}, {200.f, 200.f}), front);
    }
    // A press and a release at the same point under the same pointer id, which together make a
    // click.
    void Tap(Vector2 p) {
        events->PointerDown(0, p);
        events->PointerUp(0, p);
    }
};

TEST(EventSystem, TapGoesToTheTopMostRaycastTarget) {
    EventSystemScene ui;
    ui.Tap({250.f, 250.f});  // overlap: Front was added later, so it is on top
    ui.Tap({150.f, 150.f});  // only Back
    ui.Tap({1000.f, 1000.f});
    EXPECT_EQ(ui.front.clicks, 1);
    EXPECT_EQ(ui.back.clicks, 1);
    EXPECT_TRUE(ui.events->IsPointerOverUI({150.f, 150.f}));
    EXPECT_FALSE(ui.events->IsPointerOverUI({1000.f, 1000.f}));
}

TEST(EventSystem, IgnoresNonRaycastInactiveAndDisabledTargets) {
    struct Case {
        const char* what;
        void (*change)(GameObject& overlay);
        bool overlayBlocks;
    };
    // The first row is the control: the unchanged overlay does take the tap, so the other rows
    // pass because of their change.
    const Case cases[] = {
        {"raycast target", [](GameObject&) {}, true},
        {"not a raycast target", [](GameObject& o) { o.GetComponent<Image>()->raycastTarget = false; }, false},
        {"inactive object", [](GameObject& o) { o.SetActive(false); }, false},
        {"disabled image", [](GameObject& o) { o.GetComponent<Image>()->SetEnabled(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EventSystemScene ui;
        GameObject& overlay = ui.Element("Overlay", {0.f, 0.f}, {1920.f, 1080.f});
        overlay.AddComponent<Image>();
        c.change(overlay);
        ui.Tap({250.f, 250.f});
        // The overlay has no button, so a tap that it catches clicks nothing at all.
        EXPECT_EQ(ui.front.clicks, c.overlayBlocks ? 0 : 1);
        // True in every row, because Front lies under the point even when the overlay is passed
        // over.
        EXPECT_TRUE(ui.events->IsPointerOverUI({250.f, 250.f}));
    }
}

TEST(EventSystem, HigherSortingCanvasWinsAndInactiveCanvasIsIgnored) {
    EventSystemScene ui;
    GameObject& popupCanvas = ui.engine.CreateGameObject("Popup");
    popupCanvas.AddComponent<RectTransform>();
    auto& canvas = popupCanvas.AddComponent<Canvas>();
    CountingButton popup;
    // The popup button covers 0 to 400, so a tap at 250 lies on it and on Front. The state of the
    // two canvases then decides which one gets it.
    AddButton(ui.Element("Ok", {0.f, 0.f}, {400.f, 400.f}, &popupCanvas), popup);

    canvas.sortingOrder = -1;
    ui.Tap({250.f, 250.f});
    EXPECT_EQ(ui.front.clicks, 1);
    canvas.sortingOrder = 1;
    ui.Tap({250.f, 250.f});
    EXPECT_EQ(popup.clicks, 1);
    // Disabling the canvas takes its button out of the hit test, although it still has the higher
    // sorting order.
    canvas.SetEnabled(false);
    ui.Tap({250.f, 250.f});
    EXPECT_EQ(ui.front.clicks, 2);
}

TEST(EventSystem, ClickNeedsTheReleaseOverThePressedHandler) {
    EventSystemScene ui;
    // A label inside the button takes the hit; the button above it handles the click.
    GameObject& label = ui.Element("Label", {10.f, 10.f}, {50.f, 50.f}, &ui.front.button->gameObject());
    label.AddComponent<Text>().text = "GO";
    // The label starts 10 in from Front's corner at 200 and covers 210 to 260, so this tap lands
    // on it.
    ui.Tap({220.f, 220.f});
    EXPECT_EQ(ui.front.clicks, 1);

    // Press and release are sent apart so that the state in between can be checked, and with an id
    // other than 0 to show that presses are tracked by pointer.
    ui.events->PointerDown(3, {250.f, 250.f});
    EXPECT_TRUE(ui.events->IsPressed(3));
    EXPECT_TRUE(ui.front.button->isPressed());
    ui.events->PointerUp(3, {1000.f, 1000.f});  // slid off
    EXPECT_EQ(ui.front.clicks, 1);
    EXPECT_FALSE(ui.front.button->isPressed());

    ui.front.button->interactable = false;
    ui.Tap({250.f, 250.f});
    EXPECT_EQ(ui.front.clicks, 1);
    EXPECT_EQ(ui.back.clicks, 0);  // a non-interactable button still covers what is below
}

TEST(EventSystem, PressAndDragSetASliderFromThePointer) {
    EventSystemScene ui;
    GameObject& go = ui.Element("Volume", {1000.f, 500.f}, {400.f, 40.f});
    // The image gives the slider's object a surface that the pointer can hit.
    go.AddComponent<Image>();
    auto& slider = go.AddComponent<Slider>();
    slider.SetMaxValue(10.f);
    slider.SetWholeNumbers(true);
    // The pointer is 100 along a width of 400, which is 0.25 x 10 = 2.5 and rounds up to 3.
    ui.events->PointerDown(0, {1100.f, 520.f});
    EXPECT_EQ(slider.value(), 3.f);  // a quarter along, rounded
    // The pointer is still held down, so moving it is enough to drag the value to the right end.
    ui.events->PointerMove(0, {1400.f, 520.f});
    EXPECT_EQ(slider.value(), 10.f);
    ui.events->PointerUp(0, {1400.f, 520.f});
}

TEST(EventSystem, PressOutsideAFocusedInputFieldEndsTheEdit) {
    EventSystemScene ui;
    GameObject& go = ui.Element("Name", {1000.f, 800.f}, {400.f, 60.f});
    go.AddComponent<Image>();
    auto& field = go.AddComponent<InputField>();
    int ended = 0;
    field.onEndEdit.AddListener([&](const std::string&) { ++ended; });
    ui.Tap({1100.f, 820.f});
    EXPECT_TRUE(field.isFocused());
    // No element lies at this point, so the edit has to end even when the press hits nothing.
    ui.Tap({1800.f, 100.f});
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ(ended, 1);
}

} // namespace
} // namespace tv
