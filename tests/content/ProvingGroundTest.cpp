#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/CarCatalog.h"
#include "content/ContentOptions.h"
#include "content/DriveScript.h"
#include "content/SceneCatalog.h"
#include "platform/audio/AudioClipBank.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipSynth.h"
#include "platform/core/Engine.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "race/StuntDetect.h"
#include "controls/MobileInput.h"
#include "race/StuntManager.h"
#include "vehicle/DriveForce.h"
#include "vehicle/GearboxTransmission.h"
#include "vehicle/GasMotor.h"
#include "vehicle/VehicleParent.h"
#include "vehicle/Wheel.h"
#include "support/ScratchFolder.h"

namespace tv {
namespace {

// Parses a script and moves it behind a shared, constant pointer, so several runs can be driven by
// the same one.
std::shared_ptr<const DriveScript> Script(const char* json) {
    std::string error;
    auto s = DriveScript::Parse(nlohmann::json::parse(json), "test", error);
    EXPECT_TRUE(s) << error;
    return std::make_shared<const DriveScript>(*s);
}

/// The proving ground with one car driven by a script, sampled once per frame, at the
/// headless runs' default frame time.
struct GroundRun {
    Engine engine;
    Ref<VehicleParent> car;
    /// `withSounds` loads the game's clips, as the game does, so the car's sources find theirs.
    explicit GroundRun(const std::string& carName, std::shared_ptr<const DriveScript> drive, std::string telemetry = {},
                       bool withSounds = false) {
        if (withSounds) {
            auto clips = std::make_unique<AudioClipBank>();
            ClipSynth::AddAll(*clips);
            engine.AddModule(std::move(clips));
        }
        ContentOptions o;
        o.car = carName;
        o.drive = std::move(drive);
        o.telemetryFile = std::move(telemetry);
        SceneCatalog::RegisterAll(engine, o);
        engine.LoadScene("ProvingGround");
        if (GameObject* p = engine.FindWithTag("Igrok")) car = p->GetComponent<VehicleParent>();
    }
    template <class F> void Until(double seconds, F&& sample) {
        while (engine.time().time < seconds - 1e-9) {
            engine.RunFrame(1.0 / 60.0);
            sample();
        }
    }
};

class EachCar : public ::testing::TestWithParam<const char*> {};

TEST_P(EachCar, TemplateLoadsAndTheAiVariantCarriesNoPlayerTags) {
    // Captures messages from before the catalogue is used, so a template that fails to load can
    // report the first logged line.
    LogCapture log;
    Engine e;
    SceneCatalog::RegisterTypes(e);
    CarCatalog cars(e);
    const ObjectTemplate* player = cars.Get(GetParam(), CarCatalog::Variant::Player);
    const ObjectTemplate* ai = cars.Get(GetParam(), CarCatalog::Variant::AI);
    ASSERT_TRUE(player && ai) << (log.lines().empty() ? "" : log.lines().front().text);
    GameObject& a = e.Instantiate(*ai, Vector3(0.f), kQuatIdentity);
    // Placed 10 m aside so that the two cars do not stand inside each other.
    GameObject& p = e.Instantiate(*player, Vector3(10.f, 0.f, 0.f), kQuatIdentity);
    EXPECT_EQ(p.tag(), "Igrok");
    EXPECT_EQ(p.transform().Find("engine")->gameObject().tag(), "IgrokMotor");
    EXPECT_NE(a.tag(), "Igrok");
    EXPECT_NE(a.transform().Find("engine")->gameObject().tag(), "IgrokMotor");
    auto vp = p.GetComponent<VehicleParent>();
    ASSERT_TRUE(vp);
    EXPECT_EQ(vp->wheels.size(), 4u);
    EXPECT_EQ(vp->wheels[2]->gameObject().tag(), "BackWheel");  // front wheels first
    EXPECT_GE(p.transform().Find("Body")->childCount(), 2);    // paint variants
}

TEST_P(EachCar, FullThrottleMeetsTheArcadeTargetsAndUsesEveryGear) {
    GroundRun run(GetParam(), Script(R"([{"t": 0, "accel": 1}])"));
    ASSERT_TRUE(run.car);
    double t100 = -1.0, top = 0.0;
    float zAtGo = 0.f;
    std::set<int> gears;
    auto gearbox = RefCast<GasMotor>(run.car->engine)->transmission;
    run.Until(30.0, [&] {
        const double t = run.engine.time().time;
        // Keeps the last position before the hold ends at 5 s.
        if (t <= 4.99) zAtGo = run.car->transform().position().z;
        // Counted from the end of the hold: reaching 100 at 11.2 s gives 6.2 s. If the car never
        // gets there the value stays -1 and fails the lower bound below.
        if (t100 < 0.0 && run.car->speed >= 100.f) t100 = t - 5.0;
        top = std::max(top, static_cast<double>(run.car->speed));
        gears.insert(gearbox->currentGear);
    });
    EXPECT_LT(std::fabs(zAtGo), 0.05f);  // held until "GO", throttle or not
    EXPECT_GE(t100, 4.0);
    EXPECT_LE(t100, 9.0);
    EXPECT_GE(top, 160.0);
    EXPECT_LE(top, 230.0);
    // Only gear indices from 2 up are required; the two below are not looked at.
    for (int g = 2; g < static_cast<int>(gearbox->gears.size()); ++g) EXPECT_TRUE(gears.count(g)) << "gear " << g << " never used";
}

// The shipped gearbox takes a real shift: for a tenth to a quarter of a second after each
// upshift no torque reaches the wheels.
TEST_P(EachCar, EveryUpshiftCutsTheDriveForATenthToAQuarterSecond) {
    GroundRun run(GetParam(), Script(R"([{"t": 0, "accel": 1}])"));
    ASSERT_TRUE(run.car);
    auto gearbox = RefCast<GasMotor>(run.car->engine)->transmission;
    ASSERT_TRUE(gearbox);
    EXPECT_GE(gearbox->shiftDelay, 10.f);  // hundredths of a second
    EXPECT_LE(gearbox->shiftDelay, 25.f);
    std::vector<double> gaps;
    bool shifted = false;  // an upshift began; its cut starts in the next step
    double cutSince = -1.0;
    int gear = gearbox->currentGear;
    run.Until(20.0, [&] {
        const double t = run.engine.time().time;
        const bool cut = gearbox->newDrive->torque == 0.f;
        if (gearbox->currentGear > gear && t > 5.0) shifted = true;
        gear = gearbox->currentGear;
        if (shifted && cut && cutSince < 0.0) cutSince = t;
        if (cutSince >= 0.0 && !cut) {
            gaps.push_back(t - cutSince);
            shifted = false;
            cutSince = -1.0;
        }
    });
    ASSERT_EQ(gaps.size(), 4u);  // 2 -> 3 -> 4 -> 5 -> 6
    for (double g : gaps) {
        EXPECT_GE(g, 0.08);  // within a frame of the shift time
        EXPECT_LE(g, 0.27);
    }
}

TEST_P(EachCar, CornersNearOneG) {
    GroundRun run(GetParam(), Script(R"([{"t": 0}, {"t": 5, "accel": 1}, {"t": 9, "accel": 0.5, "steer": 1}])"));
    double sum = 0.0;
    int n = 0;
    run.Until(14.0, [&] {
        // Steering starts at 9 s; skipping the first second leaves the entry into the corner out
        // of the mean.
        if (run.engine.time().time < 10.0) return;
        const Vector3 v = run.car->rb->velocity();
        const Vector3 w = run.car->rb->angularVelocity();
        // For example, 15 m/s at a yaw rate of 0.65 rad/s gives 9.75 m/s^2, or 0.99 g after the
        // division by 9.81 below. The absolute value makes the turning direction irrelevant.
        sum += std::fabs(w.y) * std::sqrt(v.x * v.x + v.z * v.z);  // lateral = speed x yaw rate
        ++n;
    });
    const double g = sum / n / 9.81;
    EXPECT_GT(g, 0.8);
    EXPECT_LT(g, 1.4);
}

// Lifting off at town speed: the gearbox drops into its reverse band at 36 km/h and the
// engine, aiming at zero spin, holds the wheels back, so the car comes to rest in a few
// seconds instead of rolling on at walking pace.
TEST_P(EachCar, LiftingOffAtTownSpeedComesToRestOnTheEngine) {
    GroundRun run(GetParam(), Script(R"([{"t": 0}, {"t": 5, "accel": 1}, {"t": 7.2, "accel": 0}])"));
    float lift = 0.f;
    double restAt = -1.0;
    run.Until(20.0, [&] {
        const double t = run.engine.time().time;
        if (t < 7.2) lift = run.car->speed;
        else if (restAt < 0.0 && run.car->speed < 0.5f) restAt = t - 7.2;
    });
    EXPECT_GT(lift, 40.f);
    EXPECT_GT(restAt, 2.5);  // a drag, not a brake
    EXPECT_LT(restAt, 6.0);
}

/// What one run of the handbrake-turn script shows.
struct HandbrakeTurn {
    float entrySpeed = 0.f;     ///< km/h when the handbrake is pulled
    float exitSpeed = 0.f;      ///< km/h when it is let go
    double driftSeconds = 0.0;  ///< longest time the stunt detector saw one drift
    float maxSideways = 0.f;    ///< m/s
    float yaw = 0.f;            ///< degrees turned from the pull to 2 s after the release
    int bankedDrift = 0;        ///< drift metres the detector banked
};

HandbrakeTurn DriveHandbrakeTurn(const char* car) {
    std::string error;
    auto script = DriveScript::Load(std::filesystem::path(TORVANE_TEST_DATA_DIR) / "drive/handbrake-turn.json", error);
    EXPECT_TRUE(script) << error;
    GroundRun run(car, std::make_shared<const DriveScript>(*script));
    // The city's drift rules, on the test track.
    run.engine.CreateGameObject("StuntManager").AddComponent<StuntManager>([](StuntManager& m) {
        m.driftScoreRate = 0.1f;
        m.driftConnectDelay = 60.f;
        m.jumpScoreRate = 10.f;
    });
    StuntDetect& stunts = run.car->gameObject().AddComponent<StuntDetect>();
    HandbrakeTurn h;
    double driftSince = -1.0, releasedAt = -1.0;
    bool pulled = false;
    float heading = 0.f;
    run.Until(13.0, [&] {
        const double t = run.engine.time().time;
        const float now = run.car->transform().eulerAngles().y;
        const float turned = std::remainder(now - heading, 360.f);
        heading = now;
        const bool pulling = run.car->ebrakeInput > 0.f;
        if (!pulled && !pulling) h.entrySpeed = run.car->speed;
        if (pulling) h.exitSpeed = run.car->speed;
        if (pulled && !pulling && releasedAt < 0.0) releasedAt = t;
        if (pulled && (releasedAt < 0.0 || t < releasedAt + 2.0)) h.yaw += std::fabs(turned);
        pulled |= pulling;
        if (pulled) h.maxSideways = std::max(h.maxSideways, std::fabs(run.car->localVelocity.x));
        if (stunts.drifting && driftSince < 0.0) driftSince = t;
        if (!stunts.drifting && driftSince >= 0.0) {
            h.driftSeconds = std::max(h.driftSeconds, t - driftSince);
            driftSince = -1.0;
        }
    });
    if (driftSince >= 0.0) h.driftSeconds = std::max(h.driftSeconds, run.engine.time().time - driftSince);
    h.bankedDrift = StuntDetect::drift(run.engine);
    std::printf("%s handbrake turn: %.1f -> %.1f km/h in the pull, drift %.2f s, %d m, up to %.1f m/s sideways, %.0f deg\n",
                car, h.entrySpeed, h.exitSpeed, h.driftSeconds, h.bankedDrift, h.maxSideways, h.yaw);
    return h;
}

// A half-second pull of the handbrake with full lock at about 70 km/h breaks the rear loose
// into a drift the stunt detector scores, instead of braking the car straight.
TEST_P(EachCar, AHandbrakeTurnAtSeventyStartsADriftOfTwoSeconds) {
    const HandbrakeTurn h = DriveHandbrakeTurn(GetParam());
    EXPECT_GT(h.entrySpeed, 60.f);
    EXPECT_LT(h.entrySpeed, 80.f);
    EXPECT_GE(h.driftSeconds, 2.0);
    EXPECT_GT(h.bankedDrift, 10);
    EXPECT_GT(h.exitSpeed, h.entrySpeed - 25.f);  // it slides, it does not stop
}

// The player's controls hand their wishes to the car after the car's own step; a script's
// reach it before. Either way the full handbrake drags the body as the step's rules say,
// rather than with the parking drag that outlasted them on the player's path.
TEST_P(EachCar, TheHandbrakeSlowsTheCarAlikeFromThePlayersControlsAndFromAScript) {
    auto speedAfterPull = [&](bool scripted) {
        GroundRun run(GetParam(), scripted ? Script(R"([{"t": 0, "accel": 1}, {"t": 7, "ebrake": 1}])") : nullptr);
        auto wishes = run.engine.FindObjectOfType<MobileInput>();
        float before = 0.f, after = 0.f;
        while (run.engine.time().time < 7.5 - 1e-9) {
            const bool pulled = run.engine.time().time >= 7.0;
            if (wishes && !scripted) {
                wishes->accel = pulled ? 0.f : 1.f;
                wishes->ebrake = pulled ? 1.f : 0.f;
            }
            run.engine.RunFrame(1.0 / 60.0);
            (pulled ? after : before) = run.car->speed;
        }
        EXPECT_GT(before, 40.f);
        return after / before;
    };
    const float fromControls = speedAfterPull(false), fromScript = speedAfterPull(true);
    EXPECT_NEAR(fromControls, fromScript, 0.03f);
    EXPECT_GT(fromControls, 0.7f);  // half a second of handbrake keeps most of the speed
}

// The shipped script holds the nitro from 16 s: the gauge is full at about 18.5 s, the
// warning sounds for the 2 s of the countdown, the engine blows up with a bang and the wreck
// burns until the respawn 3 s later. The nitro hisses while it burns and the gearbox clunks.
TEST_P(EachCar, AnOverheatWarnsForTwoSecondsThenBlowsUpAndTheWreckBurnsUntilTheRespawn) {
    std::string error;
    auto script = DriveScript::Load(std::filesystem::path(TORVANE_TEST_DATA_DIR) / "drive/nitro-overheat.json", error);
    ASSERT_TRUE(script) << error;
    GroundRun run(GetParam(), std::make_shared<const DriveScript>(*script), {}, true);
    ASSERT_TRUE(run.car);
    run.Until(0.1, [] {});  // past the car's creation, which finds its clips
    auto motor = RefCast<GasMotor>(run.car->engine);
    ASSERT_TRUE(motor->engineEbanet && motor->engineEbanul && motor->carDestructedParticles);
    ASSERT_TRUE(motor->boostLoopSnd && motor->boostSnd && motor->boostStart && motor->boostEnd);
    const AudioSource& warning = *motor->engineEbanet;
    const AudioSource& bang = *motor->engineEbanul;
    const GameObject& wreck = *motor->carDestructedParticles;
    auto gearbox = motor->transmission;
    ASSERT_TRUE(gearbox->gearboxChangeSound && gearbox->UPSound && gearbox->DOWNSound);
    double warnFrom = -1.0, warnTo = -1.0, wreckAt = -1.0, bangAt = -1.0, respawnAt = -1.0, hissFrom = -1.0;
    double shownFrom = -1.0, hiddenAt = -1.0;
    bool burning = false, lit = false, cut = false, clunked = false;
    std::size_t shots = 0;
    run.Until(26.0, [&] {
        const double t = run.engine.time().time;
        if (warning.isPlaying() && warnFrom < 0.0) warnFrom = t;
        if (warnFrom >= 0.0 && !warning.isPlaying() && warnTo < 0.0) warnTo = t;
        if (motor->destructed && wreckAt < 0.0) wreckAt = t;
        if (wreckAt >= 0.0 && !motor->destructed && respawnAt < 0.0) respawnAt = t;
        if (bang.isPlaying() && bangAt < 0.0) bangAt = t;
        if (wreck.activeSelf() && shownFrom < 0.0) shownFrom = t;
        if (shownFrom >= 0.0 && !wreck.activeSelf() && hiddenAt < 0.0) hiddenAt = t;
        if (wreck.activeSelf() && t > shownFrom + 0.5)
            for (const Transform* c : wreck.transform().children())
                if (auto p = c->gameObject().GetComponent<ParticleSystem>(); p && p->looping) burning |= p->particleCount() > 0;
        if (motor->boostLoopSnd->isPlaying() && hissFrom < 0.0) hissFrom = t;
        const auto& fired = motor->boostSnd->oneShots();
        if (fired.size() > shots) {
            lit |= fired.back().clip == motor->boostStart.clip;
            cut |= fired.back().clip == motor->boostEnd.clip;
        }
        shots = fired.size();
        clunked |= !gearbox->gearboxChangeSound->oneShots().empty();
    });
    EXPECT_NEAR(hissFrom, 16.0, 0.1);
    EXPECT_TRUE(lit);
    EXPECT_TRUE(cut);
    EXPECT_TRUE(clunked);
    ASSERT_GT(warnFrom, 17.0);
    EXPECT_NEAR(warnTo - warnFrom, 2.0, 0.05);  // the whole countdown
    EXPECT_NEAR(wreckAt, warnTo, 0.03);
    EXPECT_GE(bangAt, wreckAt);
    EXPECT_LT(bangAt, wreckAt + 0.1);
    EXPECT_NEAR(shownFrom, wreckAt, 0.03);
    EXPECT_TRUE(burning);
    EXPECT_NEAR(respawnAt, wreckAt + 3.0, 0.05);
    EXPECT_NEAR(hiddenAt, respawnAt, 0.03);
}

// The shipped engines smoke once they are damaged, more the worse they are.
TEST_P(EachCar, ADamagedEngineSmokes) {
    GroundRun run(GetParam(), Script(R"([{"t": 0}])"), {}, true);
    auto motor = RefCast<GasMotor>(run.car->engine);
    ASSERT_TRUE(motor->smoke);
    run.Until(1.0, [] {});
    EXPECT_FLOAT_EQ(motor->smoke->rateOverTime, 0.f);
    EXPECT_GT(motor->initialSmokeEmission, 0.f);
    motor->health = 0.4f;
    run.Until(1.1, [] {});
    EXPECT_FLOAT_EQ(motor->smoke->rateOverTime, 0.6f * motor->initialSmokeEmission);
}

/// Horizontal drift and vertical bob of the idle car from 1 s to 20 s of level time.
struct RestMotion {
    float drift = 0.f, bob = 0.f;
};
RestMotion IdleMotion(const char* car) {
    GroundRun run(car, Script(R"([{"t": 0}])"));
    Vector3 start(0.f);
    RestMotion m;
    run.Until(20.0, [&] {
        const Vector3 p = run.car->transform().position();
        if (run.engine.time().time < 1.0) return;
        // A zero start means that no reference has been taken yet, so the first sample from 1 s on
        // becomes it. Drift and bob are the largest distances from that point, not the path
        // travelled.
        if (start == Vector3(0.f)) start = p;
        m.drift = std::max(m.drift, std::hypot(p.x - start.x, p.z - start.z));
        m.bob = std::max(m.bob, std::fabs(p.y - start.y));
    });
    return m;
}

TEST_P(EachCar, DoesNotCreepAtRest) {
    EXPECT_LT(IdleMotion(GetParam()).drift, 0.05f);  // over 19 s, also after the hold is released
}

// From 1 s on the body stays within a centimetre of where it is: no bobbing on the springs.
TEST_P(EachCar, SettlesOnItsSpringsWithinOneSecond) { EXPECT_LT(IdleMotion(GetParam()).bob, 0.01f); }

// Full throttle down the straight until the road ends: the car meets the far wall and stays
// in the world, however the crash leaves it (before, it drove off the end about 2 km on and
// fell to y = -600 m).
TEST_P(EachCar, DrivingOffTheFarEndMeetsAWallAndStaysOnTheRoad) {
    GroundRun run(GetParam(), Script(R"([{"t": 0}, {"t": 5, "accel": 1}])"));
    float farthest = 0.f, lowest = 1e9f;
    run.Until(150.0, [&] {
        const Vector3 p = run.car->transform().position();
        farthest = std::max(farthest, p.z);
        lowest = std::min(lowest, p.y);
    });
    EXPECT_GT(farthest, 2090.f) << "reached the end of the road";
    EXPECT_LT(farthest, 2100.f);
    EXPECT_GT(lowest, 0.f) << "never below the road's top";
}

INSTANTIATE_TEST_SUITE_P(Cars, EachCar, ::testing::Values("TrophyTruck", "Teshka"));

TEST(ProvingGround, TheSameScriptGivesTheSameTelemetryByteForByte) {
    const tv::testing::ScratchFolder folder("telemetry");
    const auto& dir = folder.path();
    auto script = Script(R"([{"t": 0, "accel": 1}, {"t": 8, "accel": 0.7, "steer": 0.6}, {"t": 11, "brake": 1}])");
    auto read = [](const std::filesystem::path& p) {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    for (int i = 0; i < 2; ++i) {
        GroundRun run("Teshka", script, (dir / ("run" + std::to_string(i) + ".csv")).string());
        run.Until(13.0, [] {});
    }
    const std::string a = read(dir / "run0.csv"), b = read(dir / "run1.csv");
    EXPECT_GT(a.size(), 10000u);
    EXPECT_EQ(a.substr(0, a.find('\n')).substr(0, 20), "car,t,x,y,z,vx,vy,vz");
    EXPECT_TRUE(a == b);
}

TEST(ProvingGround, NitroPushesTheCarOnceItIsUsable) {
    auto speedAt = [](const char* json) {
        GroundRun run("TrophyTruck", Script(json));
        float v = 0.f;
        run.Until(19.0, [&] { v = run.car->speed; });
        return v;
    };
    const float plain = speedAt(R"([{"t": 0}, {"t": 5, "accel": 0.6}])");
    // Both scripts are the same up to 16 s, so the difference at 19 s comes from 3 s of boost at
    // equal throttle.
    const float boosted = speedAt(R"([{"t": 0}, {"t": 5, "accel": 0.6}, {"t": 16, "accel": 0.6, "boost": true}])");
    EXPECT_GT(boosted, plain + 5.f);
}

} // namespace
} // namespace tv
