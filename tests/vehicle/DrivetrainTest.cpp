/*
 * Follows torque, spin and feedback along the chain of DriveForce links from the engine through
 * the gearbox or continuous transmission to the suspensions and wheels. Tests of the chain and the
 * engine run a CarRig; tests of shifting and torque splitting use GearboxBench, which stops the
 * body code so that speed and inputs stay as set. Gears are numbered by list index: 0 is reverse,
 * 1 neutral and 2 first. State carries over between frames, so the case tables get a new car per
 * case, except where carry-over is what is checked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/CarRig.h"
#include "vehicle/ContinuousTransmission.h"
#include "vehicle/DriveForce.h"
#include "vehicle/GasMotor.h"
#include "vehicle/GearboxTransmission.h"
#include "vehicle/Suspension.h"
#include "vehicle/TimeMaster.h"
#include "vehicle/VehicleParent.h"
#include "vehicle/Wheel.h"

namespace tv {
namespace {

/// A car whose body code is switched off, so a test can set the speed and inputs the
/// gearbox reads.
struct GearboxBench : CarRig {
    // One short run lets the components start before the body code is switched off; groundedWheels
    // is set after that, so the vehicle does not recount it. Freed constraints and zero drag let a
    // push on the body show up in full as velocity.
    GearboxBench() {
        Run(0.02);
        vp->SetEnabled(false);
        vp->groundedWheels = 4;
        body->SetConstraints(RigidbodyConstraints::None);
        body->drag = 0.f;
    }
    void Step(float speedKmh, float accelInput, float brakeInput = 0.f) {
        vp->speed = speedKmh;
        vp->accelInput = accelInput;
        vp->brakeInput = brakeInput;
        engine.RunFrame(0.02);
    }
};

TEST(AutomaticGearbox, PicksTheGearOfEachSpeedBandAndHoldsInTheGaps) {
    struct Case {
        float speed;
        float accel;
        int startGear;
        int expected;
    };
    // At 50 km/h index 2 goes up to 3, and at 60 without throttle 6 comes down to 3. At 36.5 and
    // 210 no band applies, so the start gear stays. At 10 without throttle the pick is 0, reverse.
    const Case cases[] = {
        {10.f, 1.f, 0, 2},   {10.f, 0.f, 2, 0},   {36.5f, 1.f, 4, 4}, {50.f, 1.f, 2, 3},  {74.5f, 1.f, 3, 3},
        {90.f, 1.f, 3, 4},   {111.5f, 1.f, 5, 5}, {120.f, 1.f, 4, 5}, {145.5f, 1.f, 5, 5}, {150.f, 1.f, 5, 6},
        {210.f, 1.f, 3, 3},  {60.f, 0.f, 6, 3},
    };
    for (const Case& c : cases) {
        GearboxBench bench;
        bench.gearbox->currentGear = c.startGear;
        bench.gearbox->shiftTime = 0.f;
        bench.vp->reversing = false;
        bench.Step(c.speed, c.accel);
        EXPECT_EQ(bench.gearbox->currentGear, c.expected) << c.speed << " km/h, throttle " << c.accel;
    }
}

TEST(AutomaticGearbox, LeavingReverseUnderFullThrottleShiftsToFirstOnce) {
    GearboxBench bench;
    bench.gearbox->currentGear = 0;
    bench.vp->reversing = true;
    bench.Step(5.f, 1.f);
    EXPECT_EQ(bench.gearbox->currentGear, 2);
    const float afterShift = bench.gearbox->shiftTime;
    EXPECT_GT(afterShift, 0.f);
    // The same inputs again must only run the timer down; a second shift would set it back up. The
    // 20 steps after it add 0.4 s, enough for the shift to end and torque to return.
    bench.Step(5.f, 1.f);
    EXPECT_LT(bench.gearbox->shiftTime, afterShift);
    for (int i = 0; i < 20; ++i) bench.Step(5.f, 1.f);
    EXPECT_FLOAT_EQ(bench.gearbox->shiftTime, 0.f);
    EXPECT_GT(bench.gearbox->newDrive->torque, 0.f);
}

TEST(AutomaticGearbox, PartThrottleLeavesReverseOnlyWithTheBrakeReleased) {
    // An AI driver's throttle is its waypoint's speed factor, often below full: it must not
    // keep driving backwards while it asks to go forwards.
    struct Case {
        float accel;
        float brake;
        int gearAfter;
    };
    // The brake decides, not the amount of throttle: 0.05 alone is enough to go to first, while
    // 0.5 with half brake stays in reverse.
    for (const Case c : {Case{0.5f, 0.f, 2}, Case{0.05f, 0.f, 2}, Case{0.5f, 0.5f, 0}, Case{0.f, 1.f, 0}}) {
        GearboxBench bench;
        bench.gearbox->currentGear = 0;
        bench.vp->reversing = true;
        bench.Step(20.f, c.accel, c.brake);
        EXPECT_EQ(bench.gearbox->currentGear, c.gearAfter) << "accel " << c.accel << " brake " << c.brake;
    }
}

TEST(AutomaticGearbox, LaunchPushOnlyAboveEightyPercentThrottleInFirst) {
    struct Case {
        float accel;
        bool pushed;
    };
    for (const Case c : {Case{0.8f, false}, Case{0.81f, true}}) {
        GearboxBench bench;
        bench.gearbox->currentGear = 2;
        bench.gearbox->automatic = false;
        bench.engine.RunFrame(0.02);
        const float before = bench.body->velocity().z;
        // Clears what the frame before added, so the speed read below comes from a single step.
        // The limit of 0.1 lies between ordinary drive and the launch push.
        bench.body->SetVelocity(Vector3(0.f));
        bench.Step(5.f, c.accel);
        (void)before;
        const float gained = bench.body->velocity().z;
        if (c.pushed) EXPECT_GT(gained, 0.1f) << c.accel;
        else EXPECT_LT(gained, 0.1f) << c.accel;
    }
}

TEST(GearboxShift, SkipNeutralDecidesWhereAnUpshiftFromReverseLands) {
    struct Case {
        bool skipNeutral;
        int expected;
    };
    for (const Case c : {Case{true, 2}, Case{false, 1}}) {
        GearboxBench bench;
        GearboxTransmission& g = *bench.gearbox;
        g.automatic = false;
        g.skipNeutral = c.skipNeutral;
        g.currentGear = 0;
        g.Shift(1);
        EXPECT_EQ(g.currentGear, c.expected);
    }
}

TEST(GearboxShift, ANeutralTopGearDoesNotTrapTheSkipLoop) {
    GearboxBench bench;
    GearboxTransmission& g = *bench.gearbox;
    // From index 2 the next gear up is a neutral with nothing above it. The skip has to stop
    // there, at 3, or it would run past the end of the list.
    g.gears = {Gear{-3.f}, Gear{0.f}, Gear{3.f}, Gear{0.f}};
    g.skipNeutral = true;
    g.currentGear = 2;
    g.Shift(1);
    EXPECT_EQ(g.currentGear, 3);
}

TEST(GearboxShift, ShiftToGearPlaysTheUpSoundAndShiftAlwaysTheDownSound) {
    GearboxBench bench;
    GearboxTransmission& g = *bench.gearbox;
    AudioSource& src = g.gameObject().AddComponent<AudioSource>();
    g.gearboxChangeSound = &src;
    g.UPSound.clip = AudioClip::Create("up", 0.5);
    g.DOWNSound.clip = AudioClip::Create("down", 0.5);
    g.currentGear = 2;
    g.ShiftToGear(4);
    ASSERT_FALSE(src.oneShots().empty());
    EXPECT_EQ(src.oneShots().back().clip, g.UPSound.clip);
    g.Shift(1);
    EXPECT_EQ(src.oneShots().back().clip, g.DOWNSound.clip);
    g.ShiftToGear(2);
    EXPECT_EQ(src.oneShots().back().clip, g.DOWNSound.clip);
}

TEST(GearboxShift, AWreckedGearboxCannotShift) {
    GearboxBench bench;
    GearboxTransmission& g = *bench.gearbox;
    g.health = 0.f;
    g.currentGear = 2;
    g.Shift(1);
    g.ShiftToGear(5);
    EXPECT_EQ(g.currentGear, 2);
}

TEST(TransmissionSplit, TorqueDividesByTheCubeOfTheActiveOutputCount) {
    struct Case {
        int active;
        float share;
    };
    // The share is 1 / count^3: with 4 active outputs a torque of 2 gives 2 / 64 = 0.03125 to
    // each, so the outputs together carry less than came in.
    for (const Case c : {Case{4, 1.f / 64.f}, Case{2, 1.f / 8.f}, Case{1, 1.f}}) {
        GearboxBench bench;
        GearboxTransmission& g = *bench.gearbox;
        g.driveDividePower = 3.f;
        for (int i = 0; i < 4; ++i) g.outputDrives[i]->active = i < c.active;
        g.newDrive->torque = 2.f;
        g.SetOutputDrives(1.f);
        for (int i = 0; i < c.active; ++i) EXPECT_FLOAT_EQ(g.outputDrives[i]->torque, 2.f * c.share) << c.active;
    }
}

// The share is remembered between steps; one gearbox whose active outputs and divide power
// change from step to step must follow every change.
TEST(TransmissionSplit, OneGearboxFollowsChangesOfTheActiveCountAndThePower) {
    struct Case {
        int active;
        float power;
        float share;
    };
    GearboxBench bench;
    GearboxTransmission& g = *bench.gearbox;
    g.newDrive->torque = 2.f;
    // The steps change the count alone, the power alone and both together, so a share remembered
    // for only one of the two would show. Power 0 gives 4^0 = 1, the full torque on each output,
    // and the last case returns to the first.
    for (const Case c : {Case{4, 3.f, 1.f / 64.f}, Case{2, 3.f, 1.f / 8.f}, Case{2, 1.f, 1.f / 2.f}, Case{4, 1.f, 1.f / 4.f},
                         Case{1, 1.f, 1.f}, Case{4, 0.f, 1.f}, Case{4, 3.f, 1.f / 64.f}}) {
        g.driveDividePower = c.power;
        for (int i = 0; i < 4; ++i) g.outputDrives[i]->active = i < c.active;
        g.SetOutputDrives(1.f);
        for (int i = 0; i < c.active; ++i)
            EXPECT_FLOAT_EQ(g.outputDrives[i]->torque, 2.f * c.share) << c.active << " outputs, power " << c.power;
    }
}

TEST(TransmissionSplit, NoActiveOutputPassesNothingAndReportsZeroFeedback) {
    GearboxBench bench;
    GearboxTransmission& g = *bench.gearbox;
    // Torque starts at 0 and feedback at 100, so a torque that leaks through or a feedback taken
    // from an inactive output would show.
    for (auto& out : g.outputDrives) {
        out->active = false;
        out->torque = 0.f;
        out->feedbackRPM = 100.f;
    }
    g.newDrive->torque = 2.f;
    g.SetOutputDrives(3.f);
    EXPECT_FLOAT_EQ(g.targetDrive->feedbackRPM, 0.f);
    for (auto& out : g.outputDrives) EXPECT_FLOAT_EQ(out->torque, 0.f);
}

TEST(TransmissionSplit, NeutralPassesNoSpinTorqueOrFeedback) {
    GearboxBench bench;
    GearboxTransmission& g = *bench.gearbox;
    g.automatic = false;
    g.currentGear = 1;
    g.shiftTime = 0.f;
    bench.Step(0.f, 1.f);
    EXPECT_FLOAT_EQ(g.newDrive->rpm, 0.f);
    EXPECT_FLOAT_EQ(g.newDrive->torque, 0.f);
    EXPECT_FLOAT_EQ(g.targetDrive->feedbackRPM, 0.f);
}

// A link handed the drive copies its curve only when the keys differ bit for bit. After a
// change of the engine curve, in length, in a value or only in the sign of a zero, every
// link handed the drive must hold its giver's curve to the bit.
TEST(DriveChain, EveryLinkHoldsTheCurveItWasHandedAfterAChange) {
    CarRig rig;
    rig.Run(0.1);
    const Curve curves[] = {Curve::Linear(0.f, 0.5f, 8.f, 1.f), Curve::Linear(0.f, 0.6f, 8.f, 1.f),
                            Curve({Keyframe{0.f, 0.6f, 0.f, 0.f}, Keyframe{4.f, 1.f, 0.f, 0.f}, Keyframe{8.f, 0.7f, 0.f, 0.f}}),
                            Curve({Keyframe{0.f, 0.6f, -0.f, 0.f}, Keyframe{4.f, 1.f, 0.f, 0.f}, Keyframe{8.f, 0.7f, 0.f, 0.f}}),
                            Curve()};
    // Compares bytes because == would take 0 and -0 as equal. Empty curves are settled first, as
    // their data pointer may be null and memcmp must not be given one.
    const auto same = [](const DriveForce& a, const DriveForce& b) {
        const auto x = a.curve.keys(), y = b.curve.keys();
        return x.size() == y.size() && (x.empty() || std::memcmp(x.data(), y.data(), x.size_bytes()) == 0);
    };
    int step = 0;
    for (const Curve& c : curves) {
        // The engine and the gearbox pass the curve on to their own output links by value
        // (a -0 key counts as unchanged there); set those to the bit.
        rig.motor->torqueCurve = c;
        rig.motor->targetDrive->curve = c;
        // Two runs are needed: the first brings the engine's curve to the gearbox input, the copy
        // to its output is then made by hand, and the second run passes that on through
        // suspensions and wheels.
        rig.Run(0.1);
        rig.gearbox->newDrive->curve = rig.gearbox->targetDrive->curve;
        rig.Run(0.1);
        EXPECT_TRUE(same(*rig.gearbox->targetDrive, *rig.motor->targetDrive)) << step;
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(same(*rig.sus[i]->targetDrive, *rig.gearbox->newDrive)) << step << " suspension " << i;
            EXPECT_TRUE(same(*rig.wheels[i]->targetDrive, *rig.sus[i]->targetDrive)) << step << " wheel " << i;
        }
        ++step;
    }
}

TEST(ContinuousTransmissionFaults, AZeroRatioPassesNothingInsteadOfInfiniteSpin) {
    CarRig rig;
    GameObject& obj = rig.engine.CreateGameObject("CVT", &rig.car->transform());
    // A real input spin of 5000 rpm makes the zero output telling: divided by a ratio of 0 it
    // would be infinite.
    obj.AddComponent<DriveForce>().rpm = 5000.f;
    ContinuousTransmission& cvt = obj.AddComponent<ContinuousTransmission>([](ContinuousTransmission& c) {
        c.minRatio = 0.f;
        c.maxRatio = 0.f;
    });
    rig.Run(0.1);
    EXPECT_FLOAT_EQ(cvt.newDrive->rpm, 0.f);
    EXPECT_FLOAT_EQ(cvt.newDrive->torque, 0.f);
}

TEST(Engine, FullInertiaFreezesSpinAndTorque) {
    CarRig rig;
    // Set before the first run, because full inertia holds whatever values are there: a frame of
    // lower inertia could spin the engine up and leave it frozen above 0.
    rig.motor->inertia = 1.f;
    rig.Run(5.5);
    rig.Drive(1.f, 0.f);
    rig.Run(1.0);
    EXPECT_FLOAT_EQ(rig.motor->targetDrive->rpm, 0.f);
    EXPECT_FLOAT_EQ(rig.motor->targetDrive->torque, 0.f);
}

struct FeedbackCase {
    float throttle;
    float feedbackRPM;  ///< the rig's target is throttle x 8,000 rpm
    bool torque;
};
void PrintTo(const FeedbackCase& c, std::ostream* os) {
    *os << "throttle " << c.throttle << ", feedback " << c.feedbackRPM << " rpm";
}
class EngineFeedback : public ::testing::TestWithParam<FeedbackCase> {};

// At part throttle the target is well above zero, so only the feedback rule can cut the
// torque; at zero throttle the target torque is still the full power.
TEST_P(EngineFeedback, WheelsSpinningFasterThanTheTargetGetNoTorque) {
    const FeedbackCase c = GetParam();
    CarRig rig;
    rig.Run(0.1);
    DriveForce& d = *rig.motor->targetDrive;
    rig.motor->SetEnabled(false);
    // The spin starts away from the targets of 0 and 4,000 rpm, so the check below shows that the
    // motor reaches its target within one frame. The torque starts high enough for a cut to be
    // seen.
    d.rpm = 1000.f;
    d.torque = 0.5f;
    d.feedbackRPM = c.feedbackRPM;
    rig.motor->SetEnabled(true);
    rig.vp->accelInput = c.throttle;
    rig.engine.RunFrame(0.02);
    EXPECT_FLOAT_EQ(d.rpm, c.throttle * 8000.f);
    if (c.torque)
        EXPECT_GT(d.torque, 0.4f);
    else
        EXPECT_FLOAT_EQ(d.torque, 0.f);
}

// Half throttle aims at 0.5 x 8,000 = 4,000 rpm: feedback of 6,000 is above it and cuts the
// torque, 3,000 is below and does not. At zero throttle the target is 0, so 2,000 cuts and -500
// does not.
INSTANTIATE_TEST_SUITE_P(Cases, EngineFeedback,
                         ::testing::Values(FeedbackCase{0.f, 2000.f, false}, FeedbackCase{0.5f, 6000.f, false},
                                           FeedbackCase{0.5f, 3000.f, true}, FeedbackCase{0.f, -500.f, true}),
                         [](const ::testing::TestParamInfo<FeedbackCase>& i) {
                             const FeedbackCase& c = i.param;
                             return "Throttle" + std::to_string(static_cast<int>(c.throttle * 100.f)) + "Feedback" +
                                    (c.feedbackRPM < 0.f ? "Minus" : "") +
                                    std::to_string(static_cast<int>(std::fabs(c.feedbackRPM)));
                         });

TEST(Engine, AiEnginesGetARandomPowerInRange) {
    CarRigOptions o;
    // With both tags set to "Untagged" the engine counts as an AI's and its power is drawn at
    // random, so only the range can be checked.
    o.tag = "Untagged";
    o.engineTag = "Untagged";
    CarRig rig(o);
    rig.Run(0.02);
    EXPECT_GE(rig.motor->power, 0.8f);
    EXPECT_LE(rig.motor->power, 1.2f);
}

} // namespace
} // namespace tv
