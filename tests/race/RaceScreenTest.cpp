/*
 * Runs the proving ground scene with a truck driven by a timed script and checks what the player
 * would see: overheating and respawn, the nitro panels, speed, gear and revs, the keys, photo mode
 * and the stunt texts. A test builds the scene with a script, steps it to a moment on the engine
 * clock and then reads the car, the motor or the UI objects. The script's times and the expected
 * times share that clock, with "GO" at 5 s, so changing one means changing the others.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "content/ContentOptions.h"
#include "content/DriveScript.h"
#include "content/SceneCatalog.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "race/PauseSelector.h"
#include "race/Restart.h"
#include "race/StuntDetect.h"
#include "race/VehicleHud.h"
#include "race/boostbar.h"
#include "vehicle/Motor.h"
#include "vehicle/VehicleParent.h"

namespace tv {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Turns JSON text into the shared, read-only script that the content options hold; a parse failure
// is reported with the parser's message.
std::shared_ptr<const DriveScript> Script(const char* json) {
    std::string error;
    auto s = DriveScript::Parse(nlohmann::json::parse(json), "test", error);
    EXPECT_TRUE(s) << error;
    return std::make_shared<const DriveScript>(*s);
}

/// Throttle from the "GO", nitro held from 16 s (usable from 15 s) until `boostEnd`.
std::string Overheat(double boostEnd) {
    // The last entry names the throttle but not the nitro, and that is what releases it at
    // `boostEnd`.
    return R"([{"t": 0}, {"t": 5, "accel": 1}, {"t": 16, "accel": 1, "boost": true}, {"t": )" +
           std::to_string(boostEnd) + R"(, "accel": 1}])";
}

/// The proving ground with the truck driven by a script.
struct Ground {
    Engine engine;
    Ref<VehicleParent> car;
    Ref<Motor> motor;
    // The car and the motor are looked up by tag once the scene is loaded. Either reference stays
    // empty if its tag isn't found, which is why the overheat test asserts both first.
    explicit Ground(const std::string& script) {
        ContentOptions o;
        o.car = "TrophyTruck";
        o.drive = Script(script.c_str());
        SceneCatalog::RegisterAll(engine, o);
        engine.LoadScene("ProvingGround");
        if (GameObject* p = engine.FindWithTag("Igrok")) car = p->GetComponent<VehicleParent>();
        if (GameObject* m = engine.FindWithTag("IgrokMotor")) motor = m->GetComponent<Motor>();
    }
    void Frame() { engine.RunFrame(kFrame); }
    // Steps whole frames until the engine clock reaches `seconds` and calls `sample` after each
    // one, so short-lived states can be caught. The 1e-9 slack keeps rounding in the summed 1/60 s
    // steps from adding a frame. The clock has to be running for the loop to end.
    template <class F> void Until(double seconds, F&& sample) {
        while (engine.time().time < seconds - 1e-9) {
            Frame();
            sample();
        }
    }
    void Until(double seconds) {
        Until(seconds, [] {});
    }
    Restart& restart() { return *engine.Find("RestartButton")->GetComponent<Restart>(); }
};

TEST(RaceScreen, OverheatWrecksTheCarAndItRespawnsFrozenAtTheNearestResetPoint) {
    Ground g(Overheat(40.0));
    ASSERT_TRUE(g.car && g.motor);
    boostbar& gauge = *g.engine.FindObjectOfType<boostbar>();
    // A value of -1 means "not seen yet", so each moment is recorded once, in the first frame that
    // shows it.
    double hot = -1, wrecked = -1, respawned = -1;
    Vector3 respawnPos{0.f};
    bool frozenAtRespawn = false;
    const Rigidbody& body = *g.car->gameObject().GetComponent<Rigidbody>();
    g.Until(26.0, [&] {
        const double t = g.engine.time().time;
        if (hot < 0 && gauge._boostValue >= 99.f) hot = t;
        if (wrecked < 0 && g.motor->destructed) wrecked = t;
        // The respawn shows as the motor no longer being destructed after it has been. Position
        // and frozen state are taken in that same frame, before the car can move off again.
        if (wrecked > 0 && respawned < 0 && !g.motor->destructed) {
            respawned = t;
            respawnPos = g.car->transform().position();
            frozenAtRespawn = body.isKinematic();
        }
    });
    // The nitro is pressed at 16 s and fills the gauge in about 2.5 s. The wreck follows 2 s later
    // and the respawn 3 s after that: about 18.5, 20.5 and 23.5 s, all before the run ends at 26
    // s.
    EXPECT_NEAR(hot, 16.0 + 2.5, 0.2);
    EXPECT_NEAR(wrecked, hot + 2.0, 0.1);
    EXPECT_NEAR(respawned, wrecked + 3.0, 0.1);
    // Reset points lie every 100 m down the middle of the road.
    EXPECT_FLOAT_EQ(respawnPos.x, 0.f);
    EXPECT_FLOAT_EQ(std::fmod(respawnPos.z, 100.f), 0.f);
    // Rules out a respawn back at the start: the car has to come back at 200 m or further.
    EXPECT_GT(respawnPos.z, 100.f);
    EXPECT_TRUE(frozenAtRespawn);
    // By the end of the run, about 2.5 s after the respawn, the body moves freely again.
    EXPECT_FALSE(body.isKinematic());
}

TEST(RaceScreen, ReleasingTheNitroDuringTheWarningCancelsTheWreck) {
    // The nitro is released at 19 s, between the full gauge at about 18.5 s and the wreck due at
    // about 20.5 s. Running on to 24 s passes the moment the wreck would have come.
    Ground g(Overheat(19.0));
    bool everWrecked = false;
    g.Until(24.0, [&] { everWrecked = everWrecked || g.motor->destructed; });
    EXPECT_FALSE(everWrecked);
}

TEST(RaceScreen, TheNitroPanelSwitchesToTheControlTenSecondsAfterGo) {
    Ground g(Overheat(40.0));
    // Looked up while it is still shown and kept, since a search by path doesn't return hidden
    // objects, as the other panel shows.
    GameObject* charging = g.engine.Find("Canvas/BoostCharging");
    ASSERT_TRUE(charging);
    g.Until(14.9);
    EXPECT_TRUE(charging->activeSelf());
    EXPECT_EQ(g.engine.Find("Canvas/BoostActive"), nullptr);  // hidden
    g.Until(15.2);
    EXPECT_FALSE(charging->activeSelf());
    EXPECT_NE(g.engine.Find("Canvas/BoostActive/Nitro"), nullptr);
}

TEST(RaceScreen, TheHudShowsTheCarsSpeedAndGear) {
    Ground g(Overheat(40.0));
    // Still before "GO", so the car stands and the speed must read 0.
    g.Until(1.0);
    const Text* speed = g.engine.Find("Canvas/Hud/Speed")->GetComponent<Text>().get();
    const Text* gear = g.engine.Find("Canvas/Hud/Gear")->GetComponent<Text>().get();
    EXPECT_EQ(speed->text, "0");
    EXPECT_EQ(gear->text.rfind("Gear: ", 0), 0u);
    g.Until(12.0);
    EXPECT_EQ(speed->text, VehicleHud::SpeedText(g.car->velMag));
    // Without this the comparison above would also pass for a car that had not moved.
    EXPECT_NE(speed->text, "0");
    EXPECT_NE(gear->text, "Gear: N");
    // The rev bar shows the engine's pitch target (0..1). Without a sound source the
    // engine leaves the target alone, so the test sets it.
    const Image* rev = g.engine.Find("Canvas/Hud/RevGauge/Fill")->GetComponent<Image>().get();
    g.motor->targetPitch = 0.6f;
    g.Frame();
    EXPECT_FLOAT_EQ(g.engine.Find("Canvas/Hud/RevGauge")->GetComponent<Slider>()->value(), g.motor->targetPitch);
    EXPECT_NEAR(rev->fillAmount(), g.motor->targetPitch, 1e-5f);
}

TEST(RaceScreen, EscapePausesAndResumesAndRRespawns) {
    Ground g(Overheat(40.0));
    Input& input = Input::Of(g.engine);
    // A press is one frame with the key down and one with it up. The release matters: without it
    // the second Escape would be a key still held and not a new press.
    auto press = [&](KeyCode k) {
        input.BeginFrame();
        input.FeedKey(k, true);
        g.Frame();
        input.BeginFrame();
        input.FeedKey(k, false);
        g.Frame();
    };
    g.Until(8.0);
    press(KeyCode::Escape);
    EXPECT_TRUE(PauseSelector::isPaused(g.engine));
    EXPECT_EQ(g.engine.time().timeScale, 0.0);
    EXPECT_NE(g.engine.Find("PauseCanvas"), nullptr);
    press(KeyCode::Escape);
    EXPECT_FALSE(PauseSelector::isPaused(g.engine));
    EXPECT_EQ(g.engine.time().timeScale, 1.0);

    // This also needs the resume to have worked, because the loop waits for the engine clock to
    // advance.
    g.Until(12.0);
    // Makes sure the car is well up the road before R is pressed, so the position checks below
    // can't be met by one still standing near 0.
    ASSERT_GT(g.car->transform().position().z, 60.f);
    press(KeyCode::R);
    const Vector3 p = g.car->transform().position();
    EXPECT_FLOAT_EQ(p.x, 0.f);
    EXPECT_FLOAT_EQ(std::fmod(p.z, 100.f), 0.f);
}

TEST(RaceScreen, PhotoModeOrbitsTheCameraAroundTheStandingCar) {
    Ground g(Overheat(40.0));
    g.Until(8.0);
    PauseSelector& selector = *g.engine.Find("Main Camera")->GetComponent<PauseSelector>();
    selector.pauseClick();
    selector.photomodeClick();
    // Starts capturing after the clicks, so only what the photo mode frames log is checked for
    // errors.
    LogCapture log;
    const Vector3 carAt = g.car->transform().position();
    const Vector3 cameraAt = g.engine.Find("Main Camera")->transform().position();
    // Two seconds of real time are about 0.0002 s of game time at a scale of 0.0001. Even at 30
    // m/s the car moves only 6 mm, under the 0.01 m limit, while the camera must travel more than
    // half a metre.
    for (int i = 0; i < 120; ++i) g.Frame();
    EXPECT_EQ(g.engine.time().timeScale, PauseSelector::kPhotoTimeScale);
    EXPECT_NE(g.engine.Find("PhotoCanvas/Back"), nullptr);
    EXPECT_LT(glm::length(g.car->transform().position() - carAt), 0.01f);
    EXPECT_GT(glm::length(g.engine.Find("Main Camera")->transform().position() - cameraAt), 0.5f);
    for (const auto& l : log.lines()) EXPECT_NE(l.level, Log::Level::Error) << l.text;
    selector.photomodeBackClick();
    selector.resumeClick();
    EXPECT_EQ(g.engine.time().timeScale, 1.0);
}

TEST(RaceScreen, StuntModeShowsTheDetectorsScoreAndHoldsItsText) {
    Ground g(Overheat(40.0));
    // Switched off, so its own steps leave the text and score the test writes.
    auto& detector = g.car->gameObject().AddComponent<StuntDetect>();
    detector.SetEnabled(false);
    GameObject& score = g.engine.CreateGameObject("Score");
    Text& scoreText = score.AddComponent<Text>();
    auto& hud = g.engine.CreateGameObject("Stunt Hud").AddComponent<VehicleHud>([&](VehicleHud& h) {
        h.stuntMode = true;
        h.scoreText = &scoreText;
    });
    g.Frame();
    hud.Initialize(&g.car->gameObject());
    detector.stuntString = "Jump 30 m";
    detector.score = 12345.4f;
    // The fraction and the five digits exercise both the rounding and the thousands separator:
    // 12345.4 becomes "12,345".
    g.Frame();
    // While there is stunt text the hold is set to its full length each frame, with nothing taken
    // off yet.
    EXPECT_EQ(hud.stuntEndTime, VehicleHud::kStuntHold);
    EXPECT_EQ(scoreText.text, "Score: 12,345");
    // With the text gone the hold runs down: 1.5 s are left after half a second. Another 2 s would
    // take it to -0.5, so the last check shows that it stops at 0.
    detector.stuntString.clear();
    g.Until(g.engine.time().time + 0.5);
    EXPECT_NEAR(hud.stuntEndTime, 1.5f, 0.05f);
    g.Until(g.engine.time().time + 2.0);
    EXPECT_EQ(hud.stuntEndTime, 0.f);
}

} // namespace
} // namespace tv
