/*
 * Checks the synthesised game sounds sample by sample, without opening an audio device. One test
 * fills a bank and looks the clips up by name, while the others call the generator functions
 * directly. Looping clips are held to a smooth join and one-shots to silent ends, since a jump at
 * either place would be heard as a click. The last tests cover repeatable output and the
 * replacement of bad arguments.
 */
#include "platform/audio/ClipSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioClipBank.h"
#include "platform/core/Log.h"

namespace tv {
namespace {

// The largest absolute sample, or 0 for a clip with no samples. A NaN sample never replaces the
// running maximum, so a clip made only of NaN also gives 0.
float Peak(const AudioClip& c) {
    float p = 0.f;
    for (float v : c.samples) p = std::max(p, std::abs(v));
    return p;
}

/// Largest step between neighbouring samples inside the clip.
float LargestStep(const AudioClip& c) {
    float step = 0.f;
    // Starting at 1 keeps the unsigned i - 1 from wrapping. The step from the last sample back to
    // the first is left out, as that is what the loop test compares with this result.
    for (std::size_t i = 1; i < c.samples.size(); ++i) step = std::max(step, std::abs(c.samples[i] - c.samples[i - 1]));
    return step;
}

TEST(ClipSynth, AddsEveryGameSoundToTheBankAsAudibleMonoClips) {
    AudioClipBank bank;
    ClipSynth::AddAll(bank);
    struct Case {
        const char* name;
        // Equal bounds pin the length to within a microsecond, and unequal ones leave the sound
        // room to be tuned.
        double minSeconds, maxSeconds;
    };
    const Case cases[] = {
        {ClipSynth::kEngine, 1.0, 1.0},        {ClipSynth::kTireSqueal, 1.0, 1.0},
        {ClipSynth::kNitroHiss, 1.0, 1.0},     {ClipSynth::kImpact, 0.3, 1.0},
        {ClipSynth::kBeepCountdown, 0.15, 0.15}, {ClipSynth::kBeepGo, 0.5, 0.5},
        {ClipSynth::kUiClick, 0.02, 0.1},
        {ClipSynth::kNitroStart, 0.2, 0.5},    {ClipSynth::kNitroEnd, 0.2, 0.5},
        {ClipSynth::kOverheatWarning, 2.0, 2.0}, {ClipSynth::kExplosion, 1.0, 2.0},
        {ClipSynth::kGearUp, 0.05, 0.2},       {ClipSynth::kGearDown, 0.05, 0.2},
    };
    for (const Case& c : cases) {
        const auto clip = bank.Find(c.name);
        ASSERT_TRUE(clip) << c.name;
        EXPECT_EQ(clip->channels, 1) << c.name;
        EXPECT_EQ(clip->frequency, ClipSynth::kFrequency) << c.name;
        EXPECT_GE(clip->length, c.minSeconds - 1e-6) << c.name;
        EXPECT_LE(clip->length, c.maxSeconds + 1e-6) << c.name;
        EXPECT_GT(Peak(*clip), 0.3f) << c.name;
        EXPECT_LE(Peak(*clip), 1.f) << c.name;
    }
}

TEST(ClipSynth, LoopingClipsRunOnFromTheirEndIntoTheirStart) {
    for (const auto& clip : {ClipSynth::EngineTone(), ClipSynth::TireSqueal(), ClipSynth::NitroHiss()}) {
        // When the clip loops, the first sample follows the last, so their difference is one more
        // step. It may be no larger than the steps already inside the clip, with 1% to spare.
        const float seam = std::abs(clip->samples.front() - clip->samples.back());
        EXPECT_LE(seam, LargestStep(*clip) * 1.01f) << clip->name << ": the loop point jumps";
    }
}

TEST(ClipSynth, OneShotsStartAndEndSilent) {
    for (const auto& clip : {ClipSynth::Impact(), ClipSynth::Beep(880.f, 0.15f), ClipSynth::UiClick(),
                             ClipSynth::NitroStart(), ClipSynth::NitroEnd(), ClipSynth::OverheatWarning(),
                             ClipSynth::Explosion(), ClipSynth::GearClunk(true), ClipSynth::GearClunk(false)}) {
        EXPECT_NEAR(clip->samples.front(), 0.f, 1e-3f) << clip->name;
        EXPECT_NEAR(clip->samples.back(), 0.f, 1e-3f) << clip->name;
    }
}

TEST(ClipSynth, SameClipsOnEveryRun) {
    // Each side generates the clip afresh, so noise drawn from a generator that carried its state
    // over between calls would fail here.
    EXPECT_EQ(ClipSynth::TireSqueal()->samples, ClipSynth::TireSqueal()->samples);
    EXPECT_EQ(ClipSynth::Impact()->samples, ClipSynth::Impact()->samples);
}

TEST(ClipSynth, BadFrequencyOrLengthIsReportedAndReplaced) {
    // The capture has to exist before the calls whose messages it is to hold.
    LogCapture log;
    const auto beep = ClipSynth::Beep(-5.f, 0.f);
    // NaN compares false with everything, so a check written as "at or below zero" would let it
    // through.
    const auto engine = ClipSynth::EngineTone(NAN);
    EXPECT_TRUE(log.contains("ClipSynth::Beep: frequency must be > 0 Hz"));
    EXPECT_TRUE(log.contains("ClipSynth::Beep: length must be > 0 seconds"));
    EXPECT_TRUE(log.contains("ClipSynth::EngineTone: base frequency must be > 0 Hz"));
    EXPECT_NEAR(beep->length, 0.15, 1e-4);
    // Had the NaN reached the samples, the peak would be 0, so this shows that a usable frequency
    // took its place.
    EXPECT_GT(Peak(*engine), 0.3f);
}

} // namespace
} // namespace tv
