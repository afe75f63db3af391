/*
 * Checks how drifts, jumps and flips are measured, named and turned into score. StuntManager
 * publishes rates and stunt templates when it starts, and the detector on the car works from them.
 * Most tests build a scripted car, write its motion values by hand, run fixed physics steps and
 * read the detector's strings, distances and score. Amounts stay pending until a drift ends or the
 * car lands, and a crash drops the pending drift and the active flips. Rates, templates and the
 * drift and jump totals are held per engine and go back to zero on a scene load. The closing test
 * lets a simulated car fly and land by itself.
 */
#include "race/StuntDetect.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

#include "content/SceneCatalog.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "race/Stunt.h"
#include "race/StuntManager.h"
#include "vehicle/CarRig.h"
#include "vehicle/TimeMaster.h"
#include "vehicle/VehicleParent.h"

namespace tv {
namespace {

// The expected distances, hold times and angles below are multiples of this step, so changing it
// means working them all out again.
constexpr double kStep = 0.02;
/// One turn a second about the car's forward axis: 7.2 degrees a step.
constexpr float kSpin = 2.f * math::kPi;

/// The scene's stunt configuration as scene data: one roll about the car's forward axis
/// (one turn = 360 degrees) unless the test gives its own templates.
nlohmann::json Config(float driftRate, float driftDelay, float jumpRate, nlohmann::json stunts = nullptr) {
    // Only a null value, the default argument, selects the barrel roll. An array given by a test
    // is used as it is.
    if (stunts.is_null())
        stunts = nlohmann::json::array({{{"name", "Barrel Roll"},
                                         {"rotationAxis", {0, 0, 1}},
                                         {"scoreRate", 2},
                                         {"multiplier", 1.5},
                                         {"angleThreshold", 360}}});
    // In the JSON library a braced list made up only of string-keyed pairs becomes an object and
    // any other list an array. The extra braces around the component therefore make `components`
    // an array with one object.
    return {{"name", "Stunts"},
            {"components",
             {{{"type", "StuntManager"},
               {"driftScoreRate", driftRate},
               {"driftConnectDelay", driftDelay},
               {"jumpScoreRate", jumpRate},
               {"stunts", stunts}}}}};
}

GameObject& AddManager(Engine& engine, const nlohmann::json& config) {
    // The type must be registered before the data is read, because the data refers to it by name.
    engine.types().Register<StuntManager>();
    std::string error;
    auto t = ObjectTemplate::FromJson(config, "stunts.json", engine.types(), error);
    // Throws because the fatal GoogleTest assertions only work in functions returning void, and
    // this one returns a reference. GoogleTest reports the exception, with the loader's text, as a
    // failure of the calling test.
    if (!t) throw std::runtime_error(error);
    return engine.Instantiate(*t, Vector3(0.f), kQuatIdentity);
}

/// A car whose motion values the test writes between physics steps: its VehicleParent is
/// switched off so nothing overwrites them, the body floats without gravity, and every
/// frame is one 0.02 s physics step. Detection is on when the constructor returns, with the
/// car resting on four wheels at (0, 1, 0).
struct ScriptedCar {
    Engine engine;
    Rigidbody* body = nullptr;
    VehicleParent* vp = nullptr;
    StuntDetect* detector = nullptr;
    /// World spin given to the body before every step (its drag would slow it otherwise).
    Vector3 spin{0.f};

    explicit ScriptedCar(const nlohmann::json& config) {
        PhysicsWorld::Of(engine);
        engine.CreateGameObject("Time").AddComponent<TimeMaster>([](TimeMaster& t) { t.destroyOnLoad = true; });
        AddManager(engine, config);
        GameObject& car = engine.CreateGameObject("Car");
        car.transform().SetPosition(Vector3(0.f, 1.f, 0.f));
        body = &car.AddComponent<Rigidbody>();
        body->useGravity = false;
        vp = &car.AddComponent<VehicleParent>();
        vp->SetEnabled(false);
        vp->groundedWheels = 4;
        detector = &car.AddComponent<StuntDetect>();
        // The limit of 400 steps is 8 s, well beyond the three-second start wait, so a detector
        // that never switches on fails its test and does not hang it.
        for (int i = 0; i < 400 && !detector->canDetect; ++i) Step();
        Step();  // one detected step on the ground marks the take-off point
    }
    void Step(int count = 1) {
        for (int i = 0; i < count; ++i) {
            body->SetAngularVelocity(spin);
            engine.RunFrame(kStep);
        }
    }
    /// Sliding on the ground at `sideways` m/s across, covering `speed` m/s.
    void Slide(float sideways, float speed) {
        // The two values are used separately: the sideways speed starts and refreshes a drift and
        // earns its points, while velMag gives its length. Slide(8, 10.25) for one step adds 8 x 2
        // = 16 points at rate 1 and 10.25 x 0.02 = 0.205 m.
        vp->groundedWheels = 4;
        vp->localVelocity = Vector3(sideways, 0.f, 0.f);
        vp->velMag = speed;
    }
    /// Airborne and spinning about the car's local `axis` at `rate` rad/s.
    void Fly(Vector3 axis, float rate) {
        // One vector serves as both the local and the world spin. That holds because the car
        // starts unrotated and turning about an axis leaves that axis where it is. A rate of zero
        // means airborne without rotation.
        vp->groundedWheels = 0;
        vp->localAngularVel = axis * rate;
        spin = axis * rate;
    }
    void Land() {
        // The spin must be cleared too, since Step writes it to the body again every time.
        vp->groundedWheels = 4;
        vp->localAngularVel = Vector3(0.f);
        spin = Vector3(0.f);
    }
    // The body is given no velocity and has no gravity, so the car stays here until it is placed
    // again.
    void Place(Vector3 position) { detector->transform().SetPosition(position); }
};

// ---- the record and the configuration ----

TEST(Stunt, ACopyTakesEveryFieldButTheGatheredRotationWhileAMoveKeepsIt) {
    Stunt roll;
    roll.name = "Roll";
    roll.rotationAxis = Vector3(0.f, 0.f, 1.f);
    roll.precision = 0.9f;
    roll.scoreRate = 3.f;
    roll.multiplier = 2.f;
    roll.angleThreshold = 180.f;
    roll.progress = 4.f;

    const Stunt copy = roll;
    EXPECT_EQ(copy.name, "Roll");
    EXPECT_EQ(copy.rotationAxis, roll.rotationAxis);
    EXPECT_FLOAT_EQ(copy.precision, 0.9f);
    EXPECT_FLOAT_EQ(copy.scoreRate, 3.f);
    EXPECT_FLOAT_EQ(copy.multiplier, 2.f);
    EXPECT_FLOAT_EQ(copy.angleThreshold, 180.f);
    EXPECT_FLOAT_EQ(copy.progress, 0.f);

    Stunt assigned;
    // With 9 here and 4 in the source, a result of 0 shows that the assignment neither copied the
    // progress nor left the old value.
    assigned.progress = 9.f;
    assigned = roll;
    EXPECT_FLOAT_EQ(assigned.progress, 0.f);

    // A list of stunts may move its elements when it grows or shrinks, and losing the progress
    // there would wipe out rotation already gathered.
    Stunt moved = std::move(roll);
    EXPECT_FLOAT_EQ(moved.progress, 4.f);
}

TEST(StuntManager, PublishesItsRatesAndTemplatesFromSceneDataWhenItStarts) {
    Engine engine;
    // The first record leaves out precision and multiplier, so it shows the defaults. The second
    // sets its own precision.
    const nlohmann::json stunts = {{{"name", "Roll"}, {"rotationAxis", {0, 0, 1}}, {"scoreRate", 1}, {"angleThreshold", 360}},
                                   {{"name", "Flip"}, {"rotationAxis", {1, 0, 0}}, {"precision", 0.7}, {"angleThreshold", 300}}};
    AddManager(engine, Config(1.5f, 40.f, 3.f, stunts));
    EXPECT_TRUE(StuntManager::stuntsStatic(engine).empty());  // nothing is published before Start
    engine.RunFrame(kStep);
    EXPECT_FLOAT_EQ(StuntManager::driftScoreRateStatic(engine), 1.5f);
    EXPECT_FLOAT_EQ(StuntManager::driftConnectDelayStatic(engine), 40.f);
    EXPECT_FLOAT_EQ(StuntManager::jumpScoreRateStatic(engine), 3.f);
    ASSERT_EQ(StuntManager::stuntsStatic(engine).size(), 2u);
    EXPECT_EQ(StuntManager::stuntsStatic(engine)[1].name, "Flip");
    EXPECT_FLOAT_EQ(StuntManager::stuntsStatic(engine)[1].precision, 0.7f);
    EXPECT_FLOAT_EQ(StuntManager::stuntsStatic(engine)[0].precision, 0.8f);  // the record's default
    EXPECT_FLOAT_EQ(StuntManager::stuntsStatic(engine)[0].multiplier, 1.f);

    engine.shared().ResetForSceneLoad();  // as a scene load does
    EXPECT_FLOAT_EQ(StuntManager::driftScoreRateStatic(engine), 0.f);
    EXPECT_FLOAT_EQ(StuntManager::driftConnectDelayStatic(engine), 0.f);
    EXPECT_FLOAT_EQ(StuntManager::jumpScoreRateStatic(engine), 0.f);
    EXPECT_TRUE(StuntManager::stuntsStatic(engine).empty());
}

TEST(StuntManager, AnUnknownFieldInAStuntRecordIsRejectedWithItsPath) {
    Engine engine;
    // Registered by hand because AddManager would throw on the bad record, while this test wants
    // the error text.
    engine.types().Register<StuntManager>();
    std::string error;
    const nlohmann::json stunts = {{{"name", "Roll"}, {"spin", 2}}};
    EXPECT_FALSE(ObjectTemplate::FromJson(Config(1.f, 1.f, 1.f, stunts), "stunts.json", engine.types(), error));
    EXPECT_NE(error.find("stunts.json"), std::string::npos) << error;
    // The path runs from the field through the list index to the key, so 0 is the first record.
    EXPECT_NE(error.find("stunts/0/spin: unknown field"), std::string::npos) << error;
}

TEST(StuntManager, TemplatesWithoutATurnAngleOrAxisAreReportedAndLeftOut) {
    LogCapture log;
    Engine engine;
    // Turns are counted against angleThreshold and the spin is compared with rotationAxis, so a
    // zero in either leaves nothing to measure with. Only the third record has both.
    const nlohmann::json stunts = {{{"name", "NoTurn"}, {"rotationAxis", {0, 0, 1}}},
                                   {{"name", "NoAxis"}, {"angleThreshold", 360}},
                                   {{"name", "Roll"}, {"rotationAxis", {0, 0, 1}}, {"angleThreshold", 360}}};
    AddManager(engine, Config(1.f, 1.f, 1.f, stunts));
    engine.RunFrame(kStep);
    ASSERT_EQ(StuntManager::stuntsStatic(engine).size(), 1u);
    EXPECT_EQ(StuntManager::stuntsStatic(engine)[0].name, "Roll");
    EXPECT_TRUE(log.contains("stunts[0] ('NoTurn') has angleThreshold"));
    // The index is the template's place in the scene data. It is still 1 although the record
    // before it was dropped.
    EXPECT_TRUE(log.contains("stunts[1] ('NoAxis') has a zero rotationAxis"));
}

// ---- start ----

TEST(StuntDetect, DetectsNothingForThreeSecondsAfterItStarts) {
    // The scene is put together by hand because ScriptedCar's constructor already steps past the
    // wait being tested.
    Engine engine;
    PhysicsWorld::Of(engine);
    engine.CreateGameObject("Time").AddComponent<TimeMaster>([](TimeMaster& t) { t.destroyOnLoad = true; });
    AddManager(engine, Config(1.f, 50.f, 1.f));
    GameObject& car = engine.CreateGameObject("Car");
    car.AddComponent<Rigidbody>().useGravity = false;
    auto& vp = car.AddComponent<VehicleParent>();
    vp.SetEnabled(false);
    vp.groundedWheels = 4;
    // The car slides fast enough to drift from the first step, so only the start wait can keep
    // `drifting` false.
    vp.localVelocity = Vector3(9.f, 0.f, 0.f);
    vp.velMag = 9.f;
    auto& detector = car.AddComponent<StuntDetect>();
    engine.RunFor(2.9, kStep);
    EXPECT_FALSE(detector.canDetect);
    EXPECT_FALSE(detector.drifting);
    // The two runs end at 2.9 s and 3.1 s, on either side of the three-second wait.
    engine.RunFor(0.2, kStep);
    EXPECT_TRUE(detector.canDetect);
    EXPECT_TRUE(detector.drifting);
}

TEST(StuntDetect, ACarWithoutAVehicleParentIsReportedAndDetectsNothing) {
    LogCapture log;
    Engine engine;
    PhysicsWorld::Of(engine);
    GameObject& box = engine.CreateGameObject("Crate");
    box.AddComponent<Rigidbody>().useGravity = false;
    auto& detector = box.AddComponent<StuntDetect>();
    // Longer than the start wait, so the silence is not merely the detector still waiting.
    engine.RunFor(3.5, kStep);
    EXPECT_TRUE(log.contains("StuntDetect on 'Crate': no VehicleParent"));
    EXPECT_EQ(detector.stuntString, "");
    EXPECT_FLOAT_EQ(detector.score, 0.f);
}

// ---- drifts ----

TEST(StuntDetect, ASidewaysSpeedOfExactlyFiveDoesNotStartOrRefreshADrift) {
    ScriptedCar rig(Config(1.f, 50.f, 0.f));
    // The threshold is strict: at 5 m/s nothing starts, at 5.01 a drift does.
    rig.Slide(5.f, 10.f);
    rig.Step(5);
    EXPECT_FALSE(rig.detector->drifting);
    EXPECT_FLOAT_EQ(rig.detector->endDriftTime, 0.f);

    rig.Slide(5.01f, 10.f);
    rig.Step();
    EXPECT_TRUE(rig.detector->drifting);
    EXPECT_FLOAT_EQ(rig.detector->endDriftTime, 50.f);
    // Back at exactly 5 the hold runs down by 2 hundredths a 0.02 s step instead of refilling.
    rig.Slide(5.f, 10.f);
    // Three steps take 6 hundredths off the full hold: 50 - 6 = 44.
    rig.Step(3);
    EXPECT_TRUE(rig.detector->drifting);
    EXPECT_FLOAT_EQ(rig.detector->endDriftTime, 44.f);
}

TEST(StuntDetect, AnEightMetreDriftShowsNoTextButAddsEightMetresAndItsPointsWhenItEnds) {
    ScriptedCar rig(Config(1.f, 10.f, 0.f));
    // Forty steps make 8.2 m, clear of a whole metre, so float rounding cannot change the banked
    // 8. It also stays below the 10 m a drift must pass before its text appears.
    rig.Slide(8.f, 10.25f);  // 0.205 m a step
    for (int i = 0; i < 40; ++i) {
        rig.Step();
        EXPECT_EQ(rig.detector->stuntString, "") << "step " << i;
    }
    EXPECT_NEAR(rig.detector->driftDist, 8.2f, 1e-3f);
    // Points: rate 1 x 8 m/s x 2 hundredths, every step.
    EXPECT_NEAR(rig.detector->driftScore, 40 * 16.f, 1e-2f);
    EXPECT_FLOAT_EQ(rig.detector->score, 0.f);  // not banked while the drift lasts

    // Both speeds are zero, so the steps in which the hold runs out add neither metres nor points.
    rig.Slide(0.f, 0.f);
    rig.Step(4);  // the hold of 10 hundredths runs down by 2 a step
    EXPECT_TRUE(rig.detector->drifting);
    // The hold went 10, 8, 6, 4, 2 over the four steps before. This one brings it to zero, which
    // ends the drift and banks it.
    rig.Step();
    EXPECT_FALSE(rig.detector->drifting);
    EXPECT_EQ(StuntDetect::drift(rig.engine), 8);
    EXPECT_NEAR(rig.detector->score, 640.f, 1e-2f);
    EXPECT_FLOAT_EQ(rig.detector->driftDist, 0.f);
    EXPECT_FLOAT_EQ(rig.detector->driftScore, 0.f);
}

TEST(StuntDetect, ADriftPastTenMetresNamesItsLengthAndLeavingTheGroundBanksIt) {
    ScriptedCar rig(Config(1.f, 50.f, 0.f));
    rig.Slide(-12.f, 25.f);  // sliding to the left counts the same; 0.5 m a step
    rig.Step(26);
    EXPECT_EQ(rig.detector->stuntString, "Drift: 13 m");
    // The hold of 50 would last another 25 steps on the ground, so banking within one step comes
    // from the take-off.
    rig.Fly(Vector3(0.f, 1.f, 0.f), 0.f);
    rig.Step();
    EXPECT_FALSE(rig.detector->drifting);
    EXPECT_EQ(StuntDetect::drift(rig.engine), 13);
    EXPECT_EQ(rig.detector->driftString, "");
}

TEST(StuntDetect, ACrashDropsThePendingDriftWithoutBankingIt) {
    ScriptedCar rig(Config(1.f, 50.f, 0.f));
    rig.Slide(9.f, 30.f);
    // Each step covers 30 x 0.02 = 0.6 m, which puts the drift past 10 m so that it has a text to
    // lose.
    rig.Step(30);  // 18 m
    ASSERT_EQ(rig.detector->driftString, "Drift: 18 m");
    rig.vp->crashing = true;
    rig.Step();
    EXPECT_EQ(rig.detector->stuntString, "Crashed");
    EXPECT_FALSE(rig.detector->drifting);
    EXPECT_FLOAT_EQ(rig.detector->driftDist, 0.f);
    EXPECT_FLOAT_EQ(rig.detector->driftScore, 0.f);

    rig.vp->crashing = false;
    rig.Slide(0.f, 0.f);
    // Forty steps are 80 hundredths, longer than the full hold of 50, so a drift that had survived
    // the crash would have ended and been banked by now.
    rig.Step(40);
    EXPECT_FALSE(rig.detector->drifting);
    EXPECT_FLOAT_EQ(rig.detector->score, 0.f);
    EXPECT_EQ(StuntDetect::drift(rig.engine), 0);
    EXPECT_EQ(rig.detector->stuntString, "");
}

// ---- jumps and flips ----

struct FlightCase {
    int airSteps;
    const char* text;
};

TEST(StuntDetect, AThirtyMetreJumpNamesTheFlipAndCountsTurnsFromTheSecond) {
    // At 7.2 degrees a step the flights turn 216, 432 and 792 degrees: no full turn, one turn and
    // two. An unfinished turn is not named, and the count appears only from the second.
    for (const FlightCase& c : {FlightCase{30, "Jump: 30 m"}, FlightCase{60, "Jump: 30 m + Barrel Roll"},
                                FlightCase{110, "Jump: 30 m + Barrel Roll x2"}}) {
        // A new car for each case, since rotation gathered in one flight would otherwise carry
        // into the next.
        ScriptedCar rig(Config(0.f, 50.f, 0.f));
        const Vector3 takeOff(0.f, 1.f, 0.f);
        for (int i = 1; i <= c.airSteps; ++i) {
            rig.Fly(Vector3(0.f, 0.f, 1.f), kSpin);
            // The path is divided by the number of steps, so each flight ends exactly 30 m out and
            // only the rotation differs.
            rig.Place(takeOff + Vector3(0.f, 0.f, 30.f * static_cast<float>(i) / static_cast<float>(c.airSteps)));
            rig.Step();
        }
        EXPECT_EQ(rig.detector->stuntString, c.text) << c.airSteps << " steps in the air";
    }
}

struct LandingCase {
    int airSteps;  // 7.2 degrees each
    // Whole turns only. The fraction is dropped here but stays in the degrees, so 3.4 turns score
    // 1224 degrees times 3.
    int turns;
};

TEST(StuntDetect, ALandingScoresTheRotationTimesTheCompletedTurnsAndTheMultiplier) {
    // 216, 432 and 1224 degrees: the last is 3.4 turns.
    for (const LandingCase& c : {LandingCase{30, 0}, LandingCase{60, 1}, LandingCase{170, 3}}) {
        // The drift and jump rates are zero, which leaves flips as the only source of score.
        ScriptedCar rig(Config(0.f, 50.f, 0.f));
        rig.Fly(Vector3(0.f, 0.f, 1.f), kSpin);
        rig.Step(c.airSteps);
        ASSERT_EQ(rig.detector->stunts.size(), 1u);
        // Read before the landing, which empties the list.
        const float deg = rig.detector->stunts[0].degrees();
        EXPECT_NEAR(deg, 7.2f * static_cast<float>(c.airSteps), 0.05f);
        EXPECT_EQ(rig.detector->stunts[0].completedTurns(), c.turns);
        rig.Land();
        // The landing gives 216 x 2 x 0 = 0, then 432 x 2 x 1 x 1.5 = 1296, then 1224 x 2 x 3 x
        // 1.5 = 11016. Without a completed turn the rotation is worth nothing.
        rig.Step();
        // scoreRate 2 and multiplier 1.5 from the configuration.
        EXPECT_FLOAT_EQ(rig.detector->score, deg * 2.f * static_cast<float>(c.turns) * 1.5f) << c.airSteps;
        EXPECT_TRUE(rig.detector->stunts.empty());
        EXPECT_TRUE(rig.detector->doneStunts.empty());
        EXPECT_EQ(rig.detector->stuntString, "");
    }
}

TEST(StuntDetect, ASpinAwayFromTheAxisGathersNothing) {
    ScriptedCar rig(Config(0.f, 50.f, 0.f));
    // cos 45 degrees is below the default precision of 0.8.
    rig.Fly(math::Normalized(Vector3(1.f, 0.f, 1.f)), kSpin);
    // A hundred steps are 720 degrees, two full turns if the spin had counted.
    rig.Step(100);
    EXPECT_TRUE(rig.detector->stunts.empty());
    EXPECT_EQ(rig.detector->flipString, "");
}

TEST(StuntDetect, ADiagonalSpinCloseToTwoAxesGathersBothStuntsAndListsThemInCompletionOrder) {
    // The spin lies 45 degrees from both axes, and its cosine of 0.707 passes a precision of 0.6.
    // The different angles fix the order of completion: Flip is done at step 42 (302.4 degrees)
    // and Roll at step 56 (403.2).
    const nlohmann::json stunts = {
        {{"name", "Roll"}, {"rotationAxis", {0, 0, 1}}, {"precision", 0.6}, {"scoreRate", 1}, {"angleThreshold", 400}},
        {{"name", "Flip"}, {"rotationAxis", {1, 0, 0}}, {"precision", 0.6}, {"scoreRate", 1}, {"angleThreshold", 300}}};
    ScriptedCar rig(Config(0.f, 50.f, 0.f, stunts));
    rig.Fly(math::Normalized(Vector3(1.f, 0.f, 1.f)), kSpin);
    rig.Step(60);  // 432 degrees of spin, counted in full by both
    ASSERT_EQ(rig.detector->stunts.size(), 2u);
    // The active list follows the order of the templates, unlike the text, which follows the order
    // of completion.
    EXPECT_EQ(rig.detector->stunts[0].name, "Roll");
    EXPECT_EQ(rig.detector->flipString, "Flip + Roll");
}

TEST(StuntDetect, ACrashInTheAirDropsTheActiveFlipsButKeepsTheCompletedOnesListed) {
    ScriptedCar rig(Config(0.f, 50.f, 0.f));
    rig.Fly(Vector3(0.f, 0.f, 1.f), kSpin);
    rig.Step(60);  // one turn done
    rig.vp->crashing = true;
    rig.Step();
    EXPECT_EQ(rig.detector->stuntString, "Crashed");
    EXPECT_TRUE(rig.detector->stunts.empty());
    // Finished stunts sit in a list of their own, which the crash does not clear.
    ASSERT_EQ(rig.detector->doneStunts.size(), 1u);

    // Still flying after the crash: a fresh copy starts while the old entry keeps its angle.
    rig.vp->crashing = false;
    // These steps add 792 degrees to a new copy, two turns. It gets its own entry after the old
    // one and does not raise that one's count.
    rig.Step(110);
    EXPECT_EQ(rig.detector->flipString, "Barrel Roll + Barrel Roll x2");
    // 60 x 7.2 = 432: neither the crash step nor the flight after it added to the old entry.
    EXPECT_NEAR(rig.detector->doneStunts[0].degrees(), 432.f, 0.05f);
    const float deg = rig.detector->stunts[0].degrees();
    rig.Land();
    // The landing pays 792 x 2 x 2 x 1.5 = 4752. The turn finished before the crash stays unpaid.
    rig.Step();
    EXPECT_FLOAT_EQ(rig.detector->score, deg * 2.f * 2.f * 1.5f);  // only the copy still active
}

TEST(StuntDetect, TheLandingBanksTheJumpDistancePlusAirTimeOnce) {
    ScriptedCar rig(Config(0.f, 50.f, 10.f));
    rig.Fly(Vector3(0.f), 0.f);
    rig.Place(Vector3(0.f, 4.f, 4.f));  // 5 m from the take-off point, height included
    rig.Step(50);
    EXPECT_EQ(rig.detector->jumpString, "");  // not past 5 m
    rig.Place(Vector3(0.f, 1.f, 12.f));
    rig.Step();
    EXPECT_EQ(rig.detector->stuntString, "Jump: 12 m");
    rig.Land();
    // Several steps on the ground, so a jump banked on each of them would show as a total above
    // 12.
    rig.Step(10);
    EXPECT_EQ(StuntDetect::jump(rig.engine), 12);
    // The car was in the air for 50 + 1 steps, or 1.02 s, so the score is (12 + 1.02) x 10 =
    // 130.2.
    EXPECT_NEAR(rig.detector->score, (12.f + 51 * 0.02f) * 10.f, 1e-3f);
    // On the ground the take-off point follows the car, so the next jump is measured from where it
    // landed.
    EXPECT_EQ(rig.detector->jumpStart, Vector3(0.f, 1.f, 12.f));
}

TEST(StuntDetect, SwitchedOffDetectorsNeitherScoreNorShowText) {
    ScriptedCar rig(Config(1.f, 50.f, 10.f));
    // The switches are turned off after the constructor, when detection is already running.
    rig.detector->detectDrift = false;
    rig.detector->detectJump = false;
    rig.detector->detectFlips = false;
    rig.Slide(9.f, 30.f);
    rig.Step(30);
    rig.Fly(Vector3(0.f, 0.f, 1.f), kSpin);
    rig.Place(Vector3(0.f, 1.f, 40.f));
    // By now the car has slid 18 m, flown 40 m and turned 864 degrees, enough for all three kinds
    // had they been on.
    rig.Step(120);
    rig.Land();
    rig.Step();
    EXPECT_FLOAT_EQ(rig.detector->score, 0.f);
    EXPECT_EQ(StuntDetect::drift(rig.engine) + StuntDetect::jump(rig.engine), 0);
    EXPECT_EQ(rig.detector->stuntString, "");
}

// ---- the totals ----

TEST(StuntDetect, ASceneLoadZeroesTheTotals) {
    Engine engine;
    // The accessors return references into the engine's shared values, so the totals can be set
    // without a scene or a detector.
    StuntDetect::drift(engine) = 120;
    StuntDetect::jump(engine) = 45;
    engine.shared().ResetForSceneLoad();  // as a scene load does
    EXPECT_EQ(StuntDetect::drift(engine), 0);
    EXPECT_EQ(StuntDetect::jump(engine), 0);
}

TEST(StuntDetect, LoadingTheNextSceneStartsItWithZeroTotalsAndNoStuntConfiguration) {
    Engine engine;
    SceneCatalog::RegisterAll(engine);
    StuntDetect::drift(engine) = 300;
    StuntDetect::jump(engine) = 80;
    StuntManager::stuntsStatic(engine).emplace_back();
    StuntManager::jumpScoreRateStatic(engine) = 4.f;
    // No frame runs after the load, so the values read are those left by the reset, before a
    // manager in the new scene could publish its own.
    ASSERT_TRUE(engine.LoadScene(4));
    EXPECT_EQ(StuntDetect::drift(engine), 0);
    EXPECT_EQ(StuntDetect::jump(engine), 0);
    EXPECT_TRUE(StuntManager::stuntsStatic(engine).empty());
    EXPECT_FLOAT_EQ(StuntManager::jumpScoreRateStatic(engine), 0.f);
}

// ---- a real car ----

TEST(StuntDetect, ARealCarThrownForwardOffTheRoadBanksItsJumpAtLanding) {
    CarRig rig;
    AddManager(rig.engine, Config(1.f, 50.f, 10.f));
    auto& detector = rig.car->AddComponent<StuntDetect>();
    rig.Run(5.5);  // past the start hold, which pins the car for 5 s
    ASSERT_TRUE(detector.canDetect);
    // A wheel must touch the road before the throw, because the take-off point is recorded on the
    // ground.
    ASSERT_GE(rig.vp->groundedWheels, 1);
    EXPECT_FLOAT_EQ(detector.score, 0.f);

    // Rising at 6 m/s under ordinary gravity means about 1.2 s in the air, and at 15 m/s that is
    // some 18 m, comfortably above the 10 m expected below.
    rig.body->SetVelocity(Vector3(0.f, 6.f, 15.f));
    bool jumpShown = false;
    // The wheels still touch the road at the moment of the throw, so waiting for contact alone
    // would stop at once. The jump text must have been seen first. The limit is 4 s.
    for (int i = 0; i < 200 && !(jumpShown && rig.vp->groundedWheels > 0); ++i) {
        rig.Run(0.02);
        // rfind from position 0 tests for a prefix. The flag is kept once set because the text is
        // empty again after the landing.
        jumpShown = jumpShown || detector.jumpString.rfind("Jump: ", 0) == 0;
    }
    // Gives the detector a few more steps to notice the landing and bank the jump.
    rig.Run(0.1);
    EXPECT_TRUE(jumpShown);
    EXPECT_GE(StuntDetect::jump(rig.engine), 10);
    EXPECT_GT(detector.score, 10.f * static_cast<float>(StuntDetect::jump(rig.engine)));  // distance plus air time
    EXPECT_EQ(detector.jumpString, "");
}

} // namespace
} // namespace tv
