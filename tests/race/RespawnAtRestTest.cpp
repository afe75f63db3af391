#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "content/FreeRideScene.h"
#include "controls/DriveScene.h"
#include "platform/core/Mathf.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/RectTransform.h"
#include "race/StuntDetect.h"
#include "vehicle/DriveForce.h"
#include "vehicle/GasMotor.h"
#include "vehicle/VehicleParent.h"

namespace tv {
namespace {

/// What the car reads from the respawn on: the largest body speed, VehicleParent speed and
/// engine revs seen in the frames after it.
struct AfterRespawn {
    bool respawned = false;
    double at = -1.0;
    float bodySpeed = 0.f;  // m/s, over the first 0.15 s (the 0.1 s freeze and the release)
    float carSpeed = 0.f;   // VehicleParent velMag, m/s, over the same frames
    float rpm = 0.f;        // engine feedback revs over the first second
    float redline = 0.f;    // where the engine's torque curve ends, rpm
};

/// The player's truck on the proving ground at full throttle from "GO" (the keyboard's Up
/// arrow, held through the respawn too); at 12 s, about 120 km/h, `press` asks for a
/// respawn in one of the game's ways (down in one frame, up in the next). With `nitro` the
/// nitro is held from 16 s until the engine blows up, and the wreck respawns the car. Frames
/// are sampled until a second after the car jumped.
AfterRespawn DriveAndRespawn(int controlType, const std::function<void(DriveScene&, Input&, bool)>& press,
                             bool nitro) {
    DriveScene s(controlType);
    AfterRespawn out;
    if (!s.car || !s.vp) return out;
    const Rigidbody& body = *s.car->GetComponent<Rigidbody>();
    const GasMotor& gas = *s.engine.FindWithTag("IgrokMotor")->GetComponent<GasMotor>();
    auto throttle = [&](Input& in) {
        in.FeedKey(KeyCode::UpArrow, true);
        if (nitro) in.FeedKey(KeyCode::LeftShift, s.engine.time().time > 16.0 && s.engine.time().time < 21.0);
    };
    s.RunUntil(12.0, throttle);
    out.redline = gas.maxRPM * 1000.f;  // read from its torque curve when it starts
    Vector3 last = s.car->transform().position();
    for (int frame = 0; s.engine.time().time < 40.0; ++frame) {
        s.Frame([&](Input& in) {
            throttle(in);
            if (press && frame < 2) press(s, in, frame == 0);
        });
        const Vector3 now = s.car->transform().position();
        const double t = s.engine.time().time;
        if (!out.respawned && math::Distance(now, last) > 3.f) {
            out.respawned = true;
            out.at = t;
        }
        last = now;
        // The frame that moved the car still shows the speeds of the step before.
        if (!out.respawned || t == out.at) continue;
        if (t - out.at <= 0.15) {
            out.bodySpeed = std::max(out.bodySpeed, math::Magnitude(body.velocity()));
            out.carSpeed = std::max(out.carSpeed, s.vp->velMag);
        }
        out.rpm = std::max(out.rpm, std::fabs(gas.targetDrive->feedbackRPM));
        if (t - out.at > 1.0) break;
    }
    return out;
}

struct Path {
    const char* name;
    int controlType;
    std::function<void(DriveScene&, Input&, bool)> press;
};

// Every way the game puts the player's car back on the road: the car lands there at rest,
// and the wheels and the engine read a car at rest (before, the body reported the jump
// divided by one step, and the engine read up to 77,000 rpm in the freeze).
TEST(Respawn, EveryPathPutsTheCarDownAtRestWithTheEngineBelowItsRedline) {
    const Path paths[] = {
        {"R key", 0, [](DriveScene&, Input& in, bool down) { in.FeedKey(KeyCode::R, down); }},
        {"restart control", 0,
         [](DriveScene& s, Input& in, bool down) {
             GameObject* button = s.engine.Find("Canvas/RestartButton");
             if (!button) return;
             const Vector2 at = button->GetComponent<RectTransform>()->GetWorldRect().center();
             in.FeedTouch(5, down ? TouchPhase::Began : TouchPhase::Ended, at);
         }},
        {"gamepad Start", 1,
         [](DriveScene&, Input& in, bool down) { in.FeedGamepadButton("start", down ? 1.f : 0.f); }},
        {"after a wreck", 0, {}},
    };
    for (const Path& p : paths) {
        SCOPED_TRACE(p.name);
        const AfterRespawn r = DriveAndRespawn(p.controlType, p.press, !p.press);
        ASSERT_TRUE(r.respawned);
        EXPECT_LT(r.bodySpeed, 1.f);
        EXPECT_LT(r.carSpeed, 1.f);
        EXPECT_GT(r.rpm, 0.f);
        EXPECT_LT(r.rpm, r.redline);
    }
}

// A respawn is no stunt: neither on the ground (before, the jump read as a sideways speed
// of about 1,000 m/s, a drift of the jump's length) nor from the air (the jump from the
// last take-off to the reset point was banked at the landing).
TEST(Respawn, BanksNoDriftJumpOrPoints) {
    for (const bool airborne : {false, true}) {
        SCOPED_TRACE(airborne ? "in the air" : "on the ground");
        FreeRideScene r;
        ASSERT_TRUE(r.car && r.body);
        auto stunts = r.car->GetComponent<StuntDetect>();
        ASSERT_TRUE(stunts);
        r.RunUntil(9.0);  // past "GO" and the detector's start wait
        ASSERT_TRUE(stunts->canDetect);
        // On the avenue at x = 0, turned across it, 23 m past the reset point at z = -92.7,
        // or 8 m above that spot.
        r.PutCar(Vector3(0.f, airborne ? 8.f : 0.6f, -70.f), 90.f);
        r.RunUntil(airborne ? 9.4 : 11.0);
        ASSERT_EQ(r.vp->groundedWheels, airborne ? 0 : 4);
        const int drift = StuntDetect::drift(r.engine), jump = StuntDetect::jump(r.engine);
        const float score = stunts->score;
        r.Frame([](Input& in) { in.FeedKey(KeyCode::R, true); });
        r.Frame([](Input& in) { in.FeedKey(KeyCode::R, false); });
        EXPECT_LT(std::fabs(r.car->transform().position().z + 92.73f), 0.1f) << "put down at the reset point";
        std::string shown;
        while (r.engine.time().time < 14.0) {
            r.Frame();
            if (!stunts->stuntString.empty()) shown = stunts->stuntString;
        }
        EXPECT_EQ(StuntDetect::drift(r.engine), drift);
        EXPECT_EQ(StuntDetect::jump(r.engine), jump);
        EXPECT_EQ(stunts->score, score);
        EXPECT_EQ(shown, "");
    }
}

} // namespace
} // namespace tv
