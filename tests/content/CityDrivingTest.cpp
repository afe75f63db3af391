#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "content/DriveScript.h"
#include "controls/DriveScene.h"
#include "controls/MobileInput.h"
#include "controls/MobileInputGet.h"
#include "controls/SmoothFollow.h"
#include "platform/core/Mathf.h"
#include "platform/core/Rotation.h"
#include "race/PauseSelector.h"
#include "race/VehicleMenu.h"
#include "vehicle/VehicleParent.h"

namespace tv {
namespace {

constexpr double kGo = 5.0;           // the start hold ends and "GO" shows
constexpr double kNitroReady = 15.0;  // 10 s after "GO"

std::shared_ptr<const DriveScript> Script(const char* json) {
    std::string error;
    auto s = DriveScript::Parse(nlohmann::json::parse(json), "test", error);
    EXPECT_TRUE(s) << error;
    return s ? std::make_shared<const DriveScript>(*s) : nullptr;
}

/// The player's ways of driving. Each holds (or lets go of) one control.
enum class Control { Accelerate, Brake, Left, Right, Handbrake, Nitro, Reset, Pause };

struct Source {
    const char* name;
    int controlType;  // the "ControlType" preference: 0 touch, 1 gamepad
    /// Presses (down) or lifts one control in this input frame.
    void (*feed)(DriveScene&, Input&, Control, bool down);
};

void Keyboard(DriveScene&, Input& in, Control c, bool down) {
    const KeyCode keys[] = {KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::LeftArrow,  KeyCode::RightArrow,
                            KeyCode::Space,   KeyCode::LeftShift, KeyCode::R,          KeyCode::Escape};
    in.FeedKey(keys[static_cast<int>(c)], down);
}

void Screen(DriveScene& s, Input& in, Control c, bool down) {
    const char* paths[] = {"Accelerate", "Brake", "SteerLeft", "SteerRight", "Handbrake",
                           "Canvas/BoostActive/Nitro", "Canvas/RestartButton",
                           // Pause shows the pause menu; its RESUME goes back.
                           PauseSelector::isPaused(s.engine) ? "PauseCanvas/Resume" : "Canvas/PauseButton"};
    const int finger = 1 + static_cast<int>(c);
    const Vector2 at = down ? s.ControlCentre(paths[static_cast<int>(c)]) : Vector2(0.f);
    if (down) {
        ASSERT_GE(at.x, 0.f) << paths[static_cast<int>(c)];
        in.FeedTouch(finger, TouchPhase::Began, at);
    } else if (const Touch* t = in.FindTouch(finger)) {
        in.FeedTouch(finger, TouchPhase::Ended, t->position);
    }
}

void Gamepad(DriveScene&, Input& in, Control c, bool down) {
    const float v = down ? 1.f : 0.f;
    switch (c) {
    case Control::Accelerate: return in.FeedGamepadButton("rightTrigger", v);
    case Control::Brake: return in.FeedGamepadButton("leftTrigger", v);
    case Control::Left: return in.FeedGamepadAxis("leftStick/x", -v);
    case Control::Right: return in.FeedGamepadAxis("leftStick/x", v);
    case Control::Handbrake: return in.FeedGamepadButton("rightShoulder", v);
    case Control::Nitro: return in.FeedGamepadButton("leftShoulder", v);
    case Control::Reset: return in.FeedGamepadButton("start", v);
    case Control::Pause: return in.FeedGamepadButton("select", v);
    }
}

const Source kSources[] = {{"keyboard", 0, Keyboard}, {"on-screen", 0, Screen}, {"gamepad", 1, Gamepad}};

struct CityCase {
    const char* scene;
    const Source* source;  // null: a drive script
};

void PrintTo(const CityCase& c, std::ostream* os) {
    *os << c.scene << " by " << (c.source ? c.source->name : "drive script");
}

std::string CaseName(const ::testing::TestParamInfo<CityCase>& info) {
    std::string name = std::string(info.param.scene) + "_" + (info.param.source ? info.param.source->name : "script");
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

class CitySteering : public ::testing::TestWithParam<CityCase> {};

TEST_P(CitySteering, FullRightForSixSecondsTurnsThePlayersCarWellPastFortyFiveDegrees) {
    const CityCase& c = GetParam();
    DriveScene::Setup setup;
    setup.scene = c.scene;
    setup.controlType = c.source ? c.source->controlType : 0;
    if (!c.source) setup.drive = Script(R"([{"t": 0}, {"t": 5, "accel": 1, "steer": 1}])");
    DriveScene s(std::move(setup));
    ASSERT_TRUE(s.car && s.vp);
    s.RunUntil(kGo);
    if (c.source)
        s.Frame([&](Input& in) {
            c.source->feed(s, in, Control::Accelerate, true);
            c.source->feed(s, in, Control::Right, true);
        });
    double turned = 0.0;
    float yaw = s.car->transform().eulerAngles().y;
    while (s.engine.time().timeSinceLevelLoad < kGo + 6.0) {
        s.Frame();
        const float now = s.car->transform().eulerAngles().y;
        turned += math::DeltaAngle(yaw, now);
        yaw = now;
    }
    EXPECT_FLOAT_EQ(s.vp->steerInput, 1.f);
    EXPECT_GT(turned, 90.0) << "the car went on nearly straight";
}

INSTANTIATE_TEST_SUITE_P(EachWay, CitySteering,
                         ::testing::Values(CityCase{"FreeRide", &kSources[0]}, CityCase{"FreeRide", &kSources[1]},
                                           CityCase{"FreeRide", &kSources[2]}, CityCase{"FreeRide", nullptr},
                                           CityCase{"GAME", &kSources[0]}, CityCase{"GAME", &kSources[1]},
                                           CityCase{"GAME", &kSources[2]}, CityCase{"GAME", nullptr}),
                         CaseName);

/// Frames (1/60 s) that cover the steering keys' ramp to full lock or back.
constexpr int kKeyRampFrames = 16;

TEST(CitySteering, TiltStaysOnOnlyWhereTheMachineCanTiltAlsoForACarSpawnedLater) {
    struct Case {
        bool accelerometer, keyboardTilt, tilt;
    };
    for (const Case& c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}}) {
        SCOPED_TRACE(testing::Message() << "accelerometer " << c.accelerometer << ", keyboard tilt " << c.keyboardTilt);
        DriveScene::Setup setup;
        setup.scene = "FreeRide";
        DriveScene s(std::move(setup));
        s.input.SetAccelerometerAvailable(c.accelerometer);
        s.input.SetKeyboardTilt(c.keyboardTilt);
        // The first car started before the sensor was reported here; a garage pick spawns
        // the next one well after the scene's first frame.
        s.RunUntil(kGo);
        VehicleMenu* menu = s.engine.FindObjectOfType<VehicleMenu>().get();
        ASSERT_TRUE(menu);
        menu->SpawnVehicle(1);
        GameObject* later = menu->newVehicle.get();
        ASSERT_TRUE(later && later != s.car);
        s.Frame();
        MobileInputGet* relay = later->GetComponent<MobileInputGet>().get();
        ASSERT_TRUE(relay);
        EXPECT_EQ(relay->useAccelerometer, c.tilt);
        // D: the steering key, and the right lean of the keyboard tilt.
        s.Frame([](Input& in) { in.FeedKey(KeyCode::D, true); });
        for (int i = 0; i < kKeyRampFrames; ++i) s.Frame();
        const float steer = later->GetComponent<VehicleParent>()->steerInput;
        if (!c.tilt) EXPECT_EQ(steer, 1.f);
        else if (c.accelerometer) EXPECT_EQ(steer, 0.f) << "a still device does not steer, the key does not either";
        else EXPECT_GT(steer, 0.f) << "the key leans the keyboard tilt";
    }
}

class CityControls : public ::testing::TestWithParam<CityCase> {};

/// Every control of one source, one after the other, once the nitro may be used: the held
/// pedals reach the car and let go again, reset puts the car on a reset point, pause pauses
/// and resumes.
TEST_P(CityControls, EveryControlReachesThePlayersCar) {
    const CityCase& c = GetParam();
    DriveScene::Setup setup;
    setup.scene = c.scene;
    setup.controlType = c.source->controlType;
    DriveScene s(std::move(setup));
    ASSERT_TRUE(s.car && s.vp);
    s.RunUntil(kNitroReady + 0.5);
    ASSERT_TRUE(s.vp->canUseBoost);

    auto press = [&](Control k, bool down) {
        s.Frame([&](Input& in) { c.source->feed(s, in, k, down); });
        // A physics step has relayed the wish, and the steering keys have ramped all the way.
        for (int i = 0; i < kKeyRampFrames; ++i) s.Frame();
    };
    struct Held {
        Control control;
        const char* what;
        float (*read)(const VehicleParent&);
        float pressed;
    };
    const Held held[] = {
        {Control::Accelerate, "throttle", [](const VehicleParent& v) { return v.accelInput; }, 1.f},
        {Control::Brake, "brake", [](const VehicleParent& v) { return v.brakeInput; }, 1.f},
        {Control::Left, "steer left", [](const VehicleParent& v) { return v.steerInput; }, -1.f},
        {Control::Right, "steer right", [](const VehicleParent& v) { return v.steerInput; }, 1.f},
        {Control::Handbrake, "handbrake", [](const VehicleParent& v) { return v.ebrakeInput; }, 1.f},
        {Control::Nitro, "nitro", [](const VehicleParent& v) { return v.boostButton ? 1.f : 0.f; }, 1.f},
    };
    for (const Held& h : held) {
        SCOPED_TRACE(h.what);
        press(h.control, true);
        EXPECT_FLOAT_EQ(h.read(*s.vp), h.pressed);
        press(h.control, false);
        EXPECT_FLOAT_EQ(h.read(*s.vp), 0.f);
    }

    // Reset (a tap): the car stands on one of the scene's reset points, frozen there for
    // a tenth of a second.
    s.Frame([&](Input& in) { c.source->feed(s, in, Control::Reset, true); });
    s.Frame([&](Input& in) { c.source->feed(s, in, Control::Reset, false); });
    GameObject* points = s.engine.Find("ResetPoints");
    ASSERT_TRUE(points);
    float nearest = 1e9f;
    for (int i = 0; i < points->transform().childCount(); ++i) {
        const Vector3 d = points->transform().GetChild(i)->position() - s.car->transform().position();
        nearest = std::min(nearest, std::hypot(d.x, d.z));
    }
    EXPECT_LT(nearest, 0.05f) << "reset left the car off every reset point";

    press(Control::Pause, true);
    press(Control::Pause, false);
    EXPECT_TRUE(PauseSelector::isPaused(s.engine));
    EXPECT_EQ(s.engine.time().timeScale, 0.0);
    press(Control::Pause, true);
    press(Control::Pause, false);
    EXPECT_FALSE(PauseSelector::isPaused(s.engine));
    EXPECT_EQ(s.engine.time().timeScale, 1.0);
}

INSTANTIATE_TEST_SUITE_P(EachSource, CityControls,
                         ::testing::Values(CityCase{"FreeRide", &kSources[0]}, CityCase{"FreeRide", &kSources[1]},
                                           CityCase{"FreeRide", &kSources[2]}, CityCase{"GAME", &kSources[0]},
                                           CityCase{"GAME", &kSources[1]}, CityCase{"GAME", &kSources[2]}),
                         CaseName);


/// A tap (down, then up a frame later) on a UI object by path.
void Tap(DriveScene& s, const std::string& path) {
    const Vector2 at = s.ControlCentre(path);
    ASSERT_GE(at.x, 0.f) << path << " is not shown";
    s.Frame([&](Input& in) { in.FeedTouch(9, TouchPhase::Began, at); });
    s.Frame([&](Input& in) { in.FeedTouch(9, TouchPhase::Ended, at); });
}

/// Degrees between the car's heading and the camera's view of the car, both flat.
float CameraBehind(const DriveScene& s) {
    Vector3 heading = s.car->transform().forward();
    Vector3 view = s.car->transform().position() - s.camera->transform().position();
    heading.y = view.y = 0.f;
    return math::Angle(heading, view);
}

TEST(CityPhotoMode, LeavingPhotoModeHandsTheCameraBackToTheChase) {
    DriveScene::Setup setup;
    setup.scene = "GAME";
    DriveScene s(std::move(setup));
    ASSERT_TRUE(s.car && s.camera && s.follow);
    GameObject* pivot = s.engine.Find("Cam");
    ASSERT_TRUE(pivot);
    const Vector3 pivotAt = pivot->transform().localPosition();
    const Quaternion pivotTurn = pivot->transform().localRotation();
    s.RunUntil(kGo);
    s.Frame([](Input& in) { in.FeedKey(KeyCode::UpArrow, true); });
    s.RunUntil(kGo + 4.0);
    EXPECT_LT(CameraBehind(s), 15.f) << "the chase camera trails the car before";

    // Esc, PHOTO MODE, drag to orbit, nudge the view up, O, BACK, RESUME.
    s.Frame([](Input& in) { in.FeedKey(KeyCode::Escape, true); });
    s.Frame([](Input& in) { in.FeedKey(KeyCode::Escape, false); });
    Tap(s, "PauseCanvas/PhotoModeButton");
    const Vector2 free(s.input.screenWidth() * 0.7f, s.input.screenHeight() * 0.5f);
    s.Frame([&](Input& in) { in.FeedTouch(1, TouchPhase::Began, free); });
    for (int i = 1; i <= 20; ++i)
        s.Frame([&](Input& in) { in.FeedTouch(1, TouchPhase::Moved, free + Vector2(2.f * i, 0.f)); });
    s.Frame([&](Input& in) { in.FeedTouch(1, TouchPhase::Ended, free + Vector2(40.f, 0.f)); });
    const Vector2 up = s.ControlCentre("PhotoCanvas/Up");
    s.Frame([&](Input& in) { in.FeedTouch(2, TouchPhase::Began, up); });
    for (int i = 0; i < 10; ++i) s.Frame();
    s.Frame([&](Input& in) { in.FeedTouch(2, TouchPhase::Ended, up); });
    EXPECT_GT(CameraBehind(s), 60.f) << "the orbit has swung the view round";
    Tap(s, "PhotoCanvas/Refresh");
    Tap(s, "PhotoCanvas/Back");
    EXPECT_TRUE(s.follow->enabled());
    // The chase camera's point behind the car is where it was before photo mode.
    EXPECT_LT(math::Distance(pivot->transform().localPosition(), pivotAt), 1e-4f);
    EXPECT_LT(math::Angle(pivot->transform().localRotation(), pivotTurn), 0.1f);
    Tap(s, "PauseCanvas/Resume");
    ASSERT_FALSE(PauseSelector::isPaused(s.engine));

    // Driving on, the camera swings back behind the car within a couple of seconds.
    const double resumed = s.engine.time().timeSinceLevelLoad;
    s.RunUntil(resumed + 3.0);
    EXPECT_GT(s.vp->speed, 20.f);
    EXPECT_LT(CameraBehind(s), 15.f);
}

} // namespace
} // namespace tv
