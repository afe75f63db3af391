/*
 * Feeds made-up touches to the photo-mode component and counts how many of its six controls are
 * visible afterwards. Each rig frame opens an input frame, feeds the events and only then steps
 * the engine, so the component sees them in that step. A touch is spread over separate frames for
 * its start, hold and end, which lets a test vary position, phase, duration or finger id on its
 * own. The last test covers taking a photo when there is no window.
 */
#include "race/PhotoMode.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"

namespace tv {
namespace {

constexpr double kFrame = 1.0 / 60.0;

/// The photo-mode UI with its six controls on a 1280 x 720 screen.
struct PhotoRig {
    Engine engine;
    Input& input = Input::Of(engine);
    GameObject& ui = engine.CreateGameObject("PhotoCanvas");
    PhotoMode& photo = ui.AddComponent<PhotoMode>();
    std::vector<GameObject*> controls;

    explicit PhotoRig(bool shown = true) {
        input.SetScreenSize(1280, 720);
        for (const char* name : {"Back", "Left", "Right", "Refresh", "Up", "Down"}) {
            GameObject& c = engine.CreateGameObject(name, &ui.transform());
            c.SetActive(shown);
            controls.push_back(&c);
        }
        // The indices follow the order of the name list above, so a change to one needs the same
        // change in the other.
        photo.backButton = controls[0];
        photo.leftButton = controls[1];
        photo.rightButton = controls[2];
        photo.refreshButton = controls[3];
        photo.topButton = controls[4];
        photo.downButton = controls[5];
        // An empty frame lets the component start up before the first touch arrives.
        Frame([](Input&) {});
    }
    template <class F> void Frame(F&& feed) {
        input.BeginFrame();
        feed(input);
        engine.RunFrame(kFrame);
    }
    /// A touch of finger `id` at `from`, held `frames` frames, optionally moved, then lifted at `to`.
    void Touch(int id, Vector2 from, Vector2 to, int frames = 1, bool move = false) {
        // With the default single held frame a touch lasts three frames, about 0.05 s. The held
        // frames already report the end position.
        Frame([&](Input& in) { in.FeedTouch(id, TouchPhase::Began, from); });
        for (int i = 0; i < frames; ++i)
            Frame([&](Input& in) { in.FeedTouch(id, move ? TouchPhase::Moved : TouchPhase::Stationary, to); });
        Frame([&](Input& in) { in.FeedTouch(id, TouchPhase::Ended, to); });
    }
    int shown() const {
        int n = 0;
        for (const GameObject* c : controls) n += c->activeSelf() ? 1 : 0;
        return n;
    }
};

TEST(PhotoMode, ATapOnTheRightTwoThirdsHidesTheSixControlsAndASecondShowsThem) {
    PhotoRig rig;
    LogCapture log;
    rig.Touch(1, {900.f, 300.f}, {900.f, 300.f});
    EXPECT_EQ(rig.shown(), 0);
    EXPECT_TRUE(log.contains("Finger #1 entered!"));
    EXPECT_TRUE(log.contains("Finger #1 TAP DETECTED at:"));
    rig.Touch(1, {500.f, 300.f}, {500.f, 300.f});
    EXPECT_EQ(rig.shown(), 6);
}

TEST(PhotoMode, AMovedTouchOrOneOnTheLeftThirdLeavesTheControls) {
    struct Case {
        const char* what;
        Vector2 from, to;
        bool move;
    };
    // A third of 1280 is 426.67, so x = 426 still counts as left. The sliding case reports a
    // stationary phase, so its end position alone must rule it out, not a move event.
    for (const Case& c : {Case{"moved", {900.f, 300.f}, {960.f, 300.f}, true},
                          Case{"left third", {200.f, 300.f}, {200.f, 300.f}, false},
                          Case{"edge of the left third", {426.f, 300.f}, {426.f, 300.f}, false},
                          Case{"slid into the left third", {900.f, 300.f}, {100.f, 300.f}, false}}) {
        PhotoRig rig;
        rig.Touch(2, c.from, c.to, 1, c.move);
        EXPECT_EQ(rig.shown(), 6) << c.what;
    }
}

TEST(PhotoMode, ALongPressCountsAsATapAtThePhotoModeTimeScale) {
    PhotoRig rig;
    rig.engine.SetTimeScale(0.0001);
    // At this scale 600 frames, ten real seconds, add only 0.001 s of scaled time, so the press
    // still measures as short.
    rig.Touch(0, {1000.f, 200.f}, {1000.f, 200.f}, 600);  // ten seconds held still
    EXPECT_EQ(rig.shown(), 0);
}

TEST(PhotoMode, ALongPressAtFullSpeedIsNoTap) {
    PhotoRig rig;
    // Thirty held frames are half a second at scale 1, too long for a tap.
    rig.Touch(0, {1000.f, 200.f}, {1000.f, 200.f}, 30);
    EXPECT_EQ(rig.shown(), 6);
}

TEST(PhotoMode, ControlsHiddenAtTheStartAreShownByTheFirstTap) {
    // Guards against a toggle that assumes visible controls and would spend the first tap on
    // hiding them.
    PhotoRig rig(false);
    rig.Touch(3, {900.f, 300.f}, {900.f, 300.f});
    EXPECT_EQ(rig.shown(), 6);
}

TEST(PhotoMode, FingerIdsOutsideZeroToNineAreIgnored) {
    PhotoRig rig;
    // The same spot toggles the controls for finger 1, so only the id makes the difference.
    rig.Touch(12, {900.f, 300.f}, {900.f, 300.f});
    EXPECT_EQ(rig.shown(), 6);
}

TEST(PhotoMode, WithoutAWindowThePhotoButtonSaysThereIsNothingToCapture) {
    PhotoRig rig;
    LogCapture log;
    rig.photo.takePhoto();
    // Three empty frames give the capture time to run its course and bring the controls back. The
    // log needs at least one line; its wording is not checked.
    rig.Frame([](Input&) {});
    rig.Frame([](Input&) {});
    rig.Frame([](Input&) {});
    EXPECT_FALSE(log.lines().empty());
    EXPECT_EQ(rig.shown(), 6);  // the UI comes back after the shot
}

} // namespace
} // namespace tv
