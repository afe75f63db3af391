/*
 * Feeds touches, mouse, keys, tilt and gamepad values into Input and checks what polling it
 * returns. Most tests run whole frames through the Frame helper: BeginFrame, the feeding, Process,
 * and then the queries, which describe the frame just processed. Pressed and released edges last
 * for one frame, whereas held state persists until it is fed again. Acceleration and gamepad
 * controls can also be read straight after feeding, without a frame. The ScreenMapping tests need
 * no Input, as they call static conversion functions.
 */
#include "platform/input/Input.h"
#include "platform/input/ScreenMapping.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tv {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Runs one complete frame. The length given as dt matters where values move with time, as the
// eased axes do, so those tests pass their own.
template <class F> void Frame(Input& input, F&& feed, double dt = kFrame) {
    input.BeginFrame();
    feed();
    input.Process(dt);
}
void Frame(Input& input, double dt = kFrame) {
    Frame(input, [] {}, dt);
}

// ---- fingers ----

TEST(Touches, FingerGoesThroughBeganMovedStationaryEndedAndIsGone) {
    Input input;
    // The clock is set by hand, which makes the press time below an exact value.
    input.SetClock(2.5);
    Frame(input, [&] { input.FeedTouch(3, TouchPhase::Began, {100.f, 50.f}); });
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 3);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.GetTouch(0).deltaPosition, Vector2(0.f, 0.f));
    EXPECT_DOUBLE_EQ(input.GetTouch(0).pressStartTime, 2.5);

    // The delta is measured over the whole frame: (10, 0) and then (5, 10) give (15, 10), while
    // the position is simply the last one fed.
    Frame(input, [&] {
        input.FeedTouch(3, TouchPhase::Moved, {110.f, 50.f});
        input.FeedTouch(3, TouchPhase::Moved, {115.f, 60.f});
    });
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.GetTouch(0).position, Vector2(115.f, 60.f));
    EXPECT_EQ(input.GetTouch(0).deltaPosition, Vector2(15.f, 10.f)) << "moves within a frame add up";

    // A frame without touch events does not drop the finger; it stays listed as Stationary with a
    // zero delta.
    Frame(input);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(input.GetTouch(0).deltaPosition, Vector2(0.f, 0.f));

    Frame(input, [&] { input.FeedTouch(3, TouchPhase::Ended, {115.f, 60.f}); });
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    // An ended finger remains readable during the frame in which it ended and is removed by the
    // next one.
    Frame(input);
    EXPECT_EQ(input.touchCount(), 0);
}

// Both events arrive in one frame, but a touch has one phase at a time. The end is held over to
// the next frame, so code that polls once per frame sees Began and then Ended.
TEST(Touches, TapWithinOneFrameStillShowsBeganThenEnded) {
    Input input;
    Frame(input, [&] {
        input.FeedTouch(1, TouchPhase::Began, {10.f, 10.f});
        input.FeedTouch(1, TouchPhase::Ended, {10.f, 10.f});
    });
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    Frame(input);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    Frame(input);
    EXPECT_EQ(input.touchCount(), 0);
}

// The index follows the order of going down, not the finger id: finger 2 comes first here. Once it
// is gone, finger 1 moves to index 0, so code that tracks a finger across frames must go by its
// id.
TEST(Touches, SeveralFingersKeepTheOrderTheyWentDown) {
    Input input;
    Frame(input, [&] {
        input.FeedTouch(2, TouchPhase::Began, {1.f, 1.f});
        input.FeedTouch(1, TouchPhase::Began, {2.f, 2.f});
    });
    Frame(input, [&] { input.FeedTouch(2, TouchPhase::Canceled, {1.f, 1.f}); });
    Frame(input);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 1);
    ASSERT_NE(input.FindTouch(1), nullptr);
    EXPECT_EQ(input.FindTouch(2), nullptr);
}

TEST(Touches, OutOfRangeIndexIsReportedNotFatal) {
    Input input;
    LogCapture log;
    // A bad index still yields a touch that can be read, with finger id 0, next to the report in
    // the log.
    EXPECT_EQ(input.GetTouch(0).fingerId, 0);
    EXPECT_TRUE(log.contains("GetTouch: index 0 out of range"));
}

TEST(MouseFinger, MouseIsFingerZeroOnlyWhileAButtonIsHeld) {
    Input input;
    // The second argument is a mask of the buttons held; zero moves the pointer without touching.
    Frame(input, [&] { input.FeedMouse({40.f, 30.f}, 0); });
    EXPECT_EQ(input.touchCount(), 0) << "hovering is not a touch";
    EXPECT_EQ(input.mousePosition(), Vector2(40.f, 30.f));

    Frame(input, [&] { input.FeedMouse({40.f, 30.f}, Input::kMouseLeft); });
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, Input::kMouseFingerId);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_TRUE(input.GetMouseButton(0));

    Frame(input, [&] { input.FeedMouse({50.f, 25.f}, Input::kMouseLeft); });
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    // (50 - 40, 25 - 30) gives (10, -5).
    EXPECT_EQ(input.GetTouch(0).deltaPosition, Vector2(10.f, -5.f));
    EXPECT_FALSE(input.GetMouseButtonDown(0));

    // The touch lasts as long as the mask is not zero, so adding the right button changes the
    // button edges but starts no new finger.
    Frame(input, [&] { input.FeedMouse({50.f, 25.f}, Input::kMouseLeft | Input::kMouseRight); });
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary) << "another button is not another touch";
    EXPECT_TRUE(input.GetMouseButtonDown(1));

    // One feed drops both buttons from the mask, so both release edges show in the same frame.
    Frame(input, [&] { input.FeedMouse({50.f, 25.f}, 0); });
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_TRUE(input.GetMouseButtonUp(1));
    Frame(input, [&] { input.FeedMouse({60.f, 25.f}, 0); });
    EXPECT_EQ(input.touchCount(), 0);
}

TEST(ScreenMappingTest, WindowPositionsBecomeBottomLeftPixels) {
    // A click on the window's top-left pixel is near the top of the screen, y up.
    EXPECT_EQ(ScreenMapping::FromTopLeftPixels(0.f, 0.f, 720.f), Vector2(0.f, 720.f));
    // y is flipped against the height: 720 - 700 = 20.
    EXPECT_EQ(ScreenMapping::FromTopLeftPixels(100.f, 700.f, 720.f), Vector2(100.f, 20.f));
    // Scaled and flipped: 0.25 * 1280 = 320 and (1 - 0.75) * 720 = 180.
    EXPECT_EQ(ScreenMapping::FromNormalisedTopLeft(0.25f, 0.75f, 1280.f, 720.f), Vector2(320.f, 180.f));
    EXPECT_EQ(ScreenMapping::FromNormalisedTopLeft(1.f, 1.f, 1280.f, 720.f), Vector2(1280.f, 0.f));
}

// A resting sensor reads the push against gravity, so the result is negated and divided by g: face
// up, (0, 0, 9.80665) becomes (0, 0, -1). Turning the screen rearranges x and y and leaves z
// alone.
TEST(ScreenMappingTest, AccelerometerReadsGravityInGAlongTheScreen) {
    const float g = 9.80665f;
    struct Case {
        Vector3 device;
        ScreenOrientation orientation;
        Vector3 expected;
    };
    const Case cases[] = {
        {{0.f, 0.f, g}, ScreenOrientation::Portrait, {0.f, 0.f, -1.f}},        // lying face up
        {{0.f, g, 0.f}, ScreenOrientation::Portrait, {0.f, -1.f, 0.f}},        // held upright
        {{0.f, 0.f, g}, ScreenOrientation::LandscapeLeft, {0.f, 0.f, -1.f}},
        // Held landscape-left upright: gravity runs along the device's x, the screen's -y.
        {{g, 0.f, 0.f}, ScreenOrientation::LandscapeLeft, {0.f, -1.f, 0.f}},
        // ...and rolled to the right, gravity leans to the screen's right.
        {{0.f, -g * 0.5f, 0.f}, ScreenOrientation::LandscapeLeft, {-0.5f, 0.f, 0.f}},
        {{-g, 0.f, 0.f}, ScreenOrientation::LandscapeRight, {0.f, -1.f, 0.f}},
        {{0.f, -g, 0.f}, ScreenOrientation::PortraitUpsideDown, {0.f, -1.f, 0.f}},
    };
    for (const Case& c : cases) {
        const Vector3 a = ScreenMapping::AccelerationOnScreen(c.device, c.orientation);
        // Compared with a tolerance, because dividing by g need not give exact values.
        EXPECT_NEAR(a.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(a.y, c.expected.y, 1e-6f);
        EXPECT_NEAR(a.z, c.expected.z, 1e-6f);
    }
}

// ---- keyboard ----

TEST(Keys, DownAndUpAreEdgesOfOneFrame) {
    Input input;
    Frame(input, [&] { input.FeedKey(KeyCode::Space, true); });
    EXPECT_TRUE(input.GetKey(KeyCode::Space));
    EXPECT_TRUE(input.GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(input.anyKey());

    // A second down event for a held key is no new edge, so key repeat cannot trigger an action
    // twice.
    Frame(input, [&] { input.FeedKey(KeyCode::Space, true); });  // key repeat
    EXPECT_TRUE(input.GetKey(KeyCode::Space));
    EXPECT_FALSE(input.GetKeyDown(KeyCode::Space));

    Frame(input, [&] { input.FeedKey(KeyCode::Space, false); });
    EXPECT_FALSE(input.GetKey(KeyCode::Space));
    EXPECT_TRUE(input.GetKeyUp(KeyCode::Space));
    Frame(input);
    EXPECT_FALSE(input.GetKeyUp(KeyCode::Space));
}

// The key is already up when the frame is processed. Both edges must be remembered from the
// events, since comparing the state before and after would show no change.
TEST(Keys, TapWithinOneFrameReportsBothEdges) {
    Input input;
    Frame(input, [&] {
        input.FeedKey(KeyCode::R, true);
        input.FeedKey(KeyCode::R, false);
    });
    EXPECT_TRUE(input.GetKeyDown(KeyCode::R));
    EXPECT_TRUE(input.GetKeyUp(KeyCode::R));
    EXPECT_FALSE(input.GetKey(KeyCode::R));
}

TEST(Keys, ControlNamesRoundTrip) {
    // Starts at 1, so the key code with value 0 is not required to have a name that maps back.
    for (std::size_t i = 1; i < kKeyCodeCount; ++i) {
        const auto key = static_cast<KeyCode>(i);
        EXPECT_EQ(KeyFromControlName(KeyControlName(key)), key) << KeyControlName(key);
    }
    EXPECT_EQ(KeyFromControlName("1"), KeyCode::Digit1);
    // Lookup ignores case, and an unknown name gives nullopt instead of some default key.
    EXPECT_EQ(KeyFromControlName("LEFTARROW"), KeyCode::LeftArrow);
    EXPECT_EQ(KeyFromControlName("hyper"), std::nullopt);
}

// ---- legacy buttons and axes ----

TEST(LegacyInput, RestartSitsOnF5NotOnR) {
    Input input;
    Frame(input, [&] { input.FeedKey(KeyCode::R, true); });
    EXPECT_FALSE(input.GetButton("Restart"));
    // R is still held from the frame before, so the button's down edge here can be due to F5
    // alone.
    Frame(input, [&] { input.FeedKey(KeyCode::F5, true); });
    EXPECT_TRUE(input.GetButton("Restart"));
    EXPECT_TRUE(input.GetButtonDown("Restart"));
    Frame(input);
    EXPECT_FALSE(input.GetButtonDown("Restart"));
    Frame(input, [&] { input.FeedKey(KeyCode::F5, false); });
    EXPECT_TRUE(input.GetButtonUp("Restart"));
}

TEST(LegacyInput, AxesFromArrowsAndWasd) {
    struct Case {
        KeyCode key;
        const char* axis;
        float raw;
    };
    const Case cases[] = {
        {KeyCode::LeftArrow, "Horizontal", -1.f}, {KeyCode::A, "Horizontal", -1.f},
        {KeyCode::RightArrow, "Horizontal", 1.f}, {KeyCode::D, "Horizontal", 1.f},
        {KeyCode::UpArrow, "Vertical", 1.f},      {KeyCode::W, "Vertical", 1.f},
        {KeyCode::DownArrow, "Vertical", -1.f},   {KeyCode::S, "Vertical", -1.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(KeyControlName(c.key)));
        // A fresh Input for each case, so that no eased value carries over from the one before.
        Input input;
        Frame(input, [&] { input.FeedKey(c.key, true); });
        EXPECT_EQ(input.GetAxisRaw(c.axis), c.raw);
        // One frame moves the axis by 3 / 60 = 0.05, while the raw value is at its full 1 or -1 at
        // once.
        EXPECT_NEAR(input.GetAxis(c.axis), c.raw * 3.f * kFrame, 1e-5) << "eases in at 3 units a second";
    }
}

TEST(LegacyInput, AxisEasesInFallsBackAndSnapsOnReversal) {
    Input input;
    Frame(input, [&] { input.FeedKey(KeyCode::RightArrow, true); }, 0.1);
    EXPECT_NEAR(input.GetAxis("Horizontal"), 0.3f, 1e-5);
    Frame(input, 0.5);
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 1.f) << "never beyond 1";
    Frame(input, [&] { input.FeedKey(KeyCode::RightArrow, false); }, 0.1);
    EXPECT_NEAR(input.GetAxis("Horizontal"), 0.7f, 1e-5);
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0.f);
    Frame(input, [&] { input.FeedKey(KeyCode::LeftArrow, true); }, 0.1);
    EXPECT_NEAR(input.GetAxis("Horizontal"), -0.3f, 1e-5) << "reversing starts from 0";
    // Both directions held cancel out.
    Frame(input, [&] { input.FeedKey(KeyCode::D, true); });
    // LeftArrow is still down from the step before, so its -1 meets D's +1; the two key sets share
    // one axis.
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0.f);
}

TEST(LegacyInput, GamepadStickFeedsTheAxesToo) {
    Input input;
    Frame(input, [&] { input.FeedGamepadAxis("leftStick/y", 1.f); });
    // The stick value is taken as it is: full after a single frame, where a key would have reached
    // 0.05.
    EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 1.f);
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Vertical"), 1.f);
}

TEST(LegacyInput, UnknownNamesAreReportedOnce) {
    Input input;
    LogCapture log;
    EXPECT_EQ(input.GetAxis("Throttle"), 0.f);
    EXPECT_EQ(input.GetAxisRaw("Throttle"), 0.f);
    EXPECT_FALSE(input.GetButton("Honk"));
    // Two queries through different functions give one line, so polling a misspelt name each frame
    // does not flood the log.
    EXPECT_EQ(log.count("no axis named 'Throttle'"), 1);
    EXPECT_EQ(log.count("no button named 'Honk'"), 1);
}

// ---- tilt and gamepad ----

TEST(Tilt, OnlyADeviceAccelerometerOrTheKeyboardStandInTilts) {
    Input input;
    input.FeedAcceleration({0.3f, 0.f, -1.f});
    EXPECT_EQ(input.acceleration(), Vector3(0.f, 0.f, 0.f)) << "no device accelerometer";
    // The reading fed earlier was kept, so it shows as soon as the sensor is declared available,
    // without feeding it again.
    input.SetAccelerometerAvailable(true);
    EXPECT_EQ(input.acceleration(), Vector3(0.3f, 0.f, -1.f));

    Input desk;
    desk.SetKeyboardTilt(true, 0.5f);
    // One second at 3 units a second takes the horizontal axis to its limit of 1, and the tilt is
    // then the full 0.5 set above.
    Frame(desk, [&] { desk.FeedKey(KeyCode::RightArrow, true); }, 1.0);
    EXPECT_FLOAT_EQ(desk.acceleration().x, 0.5f);
}

TEST(Gamepad, ControlsByNameClampAndUnknownNamesAreReported) {
    Input input;
    EXPECT_FALSE(input.gamepadConnected());
    input.FeedGamepadAxis("<Gamepad>/rightTrigger", 1.5f);
    // Feeding a control is enough to count as connected; GamepadConnected was not called. The 1.5
    // is clamped to 1.
    EXPECT_TRUE(input.gamepadConnected());
    EXPECT_FLOAT_EQ(input.GetGamepadControl("rightTrigger"), 1.f);
    // "a" is another name for buttonSouth, as the next query shows.
    input.FeedGamepadButton("a", 1.f);
    EXPECT_FLOAT_EQ(input.GetGamepadControl("buttonSouth"), 1.f);
    // (-0.6, 0.8) has length 1 and -0.6 / 0.8 = -0.75. The dead zone works on the length of the
    // vector; rescaling x and y separately would change that ratio.
    input.FeedGamepadAxis("rightStick/x", -0.6f);
    input.FeedGamepadAxis("rightStick/y", 0.8f);
    const Vector2 s = input.GetGamepadStick("rightStick");
    EXPECT_NEAR(glm::length(s), 1.f, 1e-5f);
    EXPECT_NEAR(s.x / s.y, -0.75f, 1e-5f) << "the dead zone keeps the direction";

    LogCapture log;
    input.FeedGamepadButton("turbo", 1.f);
    EXPECT_TRUE(log.contains("FeedGamepadButton: unknown gamepad control 'turbo'"));
    // Disconnecting clears the controls, so a trigger held at that moment does not stay stuck at
    // 1.
    input.GamepadConnected(false);
    EXPECT_FLOAT_EQ(input.GetGamepadControl("rightTrigger"), 0.f);
}

} // namespace
} // namespace tv
