#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "content/DriveScript.h"
#include "controls/DriveScene.h"
#include "controls/MobileInput.h"
#include "platform/core/Mathf.h"
#include "race/PauseSelector.h"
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
                           PauseSelector::isPaused ? "PauseCanvas/Resume" : "Canvas/PauseButton"};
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
        s.Frame();
        s.Frame();  // a physics step has relayed the wish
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
    EXPECT_TRUE(PauseSelector::isPaused);
    EXPECT_EQ(s.engine.time().timeScale, 0.0);
    press(Control::Pause, true);
    press(Control::Pause, false);
    EXPECT_FALSE(PauseSelector::isPaused);
    EXPECT_EQ(s.engine.time().timeScale, 1.0);
}

INSTANTIATE_TEST_SUITE_P(EachSource, CityControls,
                         ::testing::Values(CityCase{"FreeRide", &kSources[0]}, CityCase{"FreeRide", &kSources[1]},
                                           CityCase{"FreeRide", &kSources[2]}, CityCase{"GAME", &kSources[0]},
                                           CityCase{"GAME", &kSources[1]}, CityCase{"GAME", &kSources[2]}),
                         CaseName);

} // namespace
} // namespace tv
