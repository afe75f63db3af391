/*
 * Plays clips on AudioSource components inside a real Engine and checks when playback starts,
 * advances, holds and ends. Time comes only from RunFrame and RunFor, and the expected positions
 * follow from seconds run times pitch. Most tests get their source from MakeSource, whose clip
 * starts by itself, while the others add a bare source to look at one-shots, a missing clip or a
 * clip looked up by name. The last test needs no engine and covers how AudioClip repairs bad
 * input.
 */
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioClipBank.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>

namespace tv {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Resolves no reference at all, which is enough here because the fields set through it are a clip
// name and a volume, not links to objects.
struct NoRefs : RefReader {
    GameObject* FindObject(std::string_view) const override { return nullptr; }
    Object* External(std::size_t) const override { return nullptr; }
};

// Clip and loop are set in the hook rather than on the returned source, because playback begins
// during AddComponent and needs the clip by then.
AudioSource& MakeSource(Engine& engine, std::shared_ptr<AudioClip> clip, bool loop) {
    return engine.CreateGameObject("Speaker").AddComponent<AudioSource>([&](AudioSource& s) {
        s.clip = std::move(clip);
        s.loop = loop;
    });
}

TEST(AudioSource, NonLoopingClipEndsAtItsLengthWithIsPlayingTrueUntilThen) {
    for (double length : {0.5, 1.0, 0.25, 0.7}) {
        SCOPED_TRACE(length);
        Engine engine;
        AudioSource& src = MakeSource(engine, AudioClip::Create("hit", length), false);
        ASSERT_TRUE(src.isPlaying());  // playOnAwake
        // The last frame that ends before the clip does. For 0.5 s the quotient is 30, giving
        // frame 29, and frame 30 ends the clip. The 1e-6 stops a quotient that rounds to just
        // above 30 from being raised to 31.
        const int lastPlayingFrame = static_cast<int>(std::ceil(length / kFrame - 1e-6)) - 1;
        double previous = -1.0;
        for (int f = 1; f <= lastPlayingFrame; ++f) {
            engine.RunFrame(kFrame);
            ASSERT_TRUE(src.isPlaying()) << "frame " << f;
            EXPECT_GT(src.time(), previous);
            EXPECT_LT(src.time(), length);
            previous = src.time();
        }
        engine.RunFrame(kFrame);
        EXPECT_FALSE(src.isPlaying());
        // Once ended, the position goes back to 0 rather than staying at the clip's length.
        EXPECT_EQ(src.time(), 0.0);
        engine.RunFor(1.0);
        EXPECT_FALSE(src.isPlaying());
    }
}

TEST(AudioSource, LoopingClipKeepsPlayingAndWrapsItsPosition) {
    Engine engine;
    AudioSource& src = MakeSource(engine, AudioClip::Create("engine", 1.0), true);
    engine.RunFor(3.5);
    EXPECT_TRUE(src.isPlaying());
    // 3.5 s over a 1 s clip is three full loops and 0.5 s into the fourth.
    EXPECT_NEAR(src.time(), 0.5, 1e-6);
}

TEST(AudioSource, PlaybackRunsOnRealTimeTimesPitchAndHoldsWhilePaused) {
    Engine engine;
    AudioSource& src = MakeSource(engine, AudioClip::Create("engine", 10.0), true);
    engine.SetTimeScale(0.0);  // a paused race: sounds go on
    engine.RunFor(1.0);
    EXPECT_NEAR(src.time(), 1.0, 1e-6);

    src.pitch = 2.f;
    engine.RunFor(1.0);
    // One second at pitch 2 moves 2 s through the clip, on top of the 1 s already played.
    EXPECT_NEAR(src.time(), 3.0, 1e-6);

    src.Pause();
    EXPECT_FALSE(src.isPlaying());
    engine.RunFor(1.0);
    EXPECT_NEAR(src.time(), 3.0, 1e-6);
    src.UnPause();
    EXPECT_TRUE(src.isPlaying());

    src.mute = true;  // silent, still advancing
    engine.RunFor(0.5);
    // The pitch is still 2, so 0.5 s adds 1 s: 3 becomes 4.
    EXPECT_NEAR(src.time(), 4.0, 1e-6);
    EXPECT_EQ(src.effectiveVolume(), 0.f);
}

TEST(AudioSource, PausedListenerHoldsSourcesExceptThoseThatIgnoreIt) {
    Engine engine;
    auto& listener = engine.CreateGameObject("Camera").AddComponent<AudioListener>();
    AudioSource& race = MakeSource(engine, AudioClip::Create("engine", 10.0), true);
    AudioSource& menu = MakeSource(engine, AudioClip::Create("music", 10.0), true);
    menu.ignoreListenerPause = true;
    // Both sources are already playing when the listener is paused, so the pause has to hold
    // running playback, not just block new starts.
    listener.paused = true;
    engine.RunFor(1.0);
    EXPECT_EQ(race.time(), 0.0);
    EXPECT_NEAR(menu.time(), 1.0, 1e-6);
    listener.paused = false;
    listener.volume = 0.5f;
    race.volume = 0.8f;
    // Source and listener volumes multiply: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(race.effectiveVolume(), 0.4f);
}

TEST(AudioSource, OneShotsPlayAlongsideAndEndAtTheirOwnLength) {
    Engine engine;
    AudioSource& src = engine.CreateGameObject("Horn").AddComponent<AudioSource>();
    EXPECT_FALSE(src.isPlaying());
    // This source has no clip, so isPlaying can only be true here because of the one-shot.
    src.PlayOneShot(AudioClip::Create("beep", 0.5), 0.7f);
    ASSERT_EQ(src.oneShots().size(), 1u);
    EXPECT_TRUE(src.isPlaying());
    engine.RunFor(0.4);
    EXPECT_TRUE(src.isPlaying());
    // 0.6 s in total is past the 0.5 s clip, and the finished one-shot must also leave the list.
    engine.RunFor(0.2);
    EXPECT_FALSE(src.isPlaying());
    EXPECT_TRUE(src.oneShots().empty());
}

TEST(AudioSource, DisablingStopsAndEnablingPlaysOnAwakeAgain) {
    Engine engine;
    AudioSource& src = MakeSource(engine, AudioClip::Create("engine", 10.0), true);
    engine.RunFor(1.0);
    src.SetEnabled(false);
    EXPECT_FALSE(src.isPlaying());
    src.SetEnabled(true);
    EXPECT_TRUE(src.isPlaying());
    // Enabling starts from the beginning; the 1 s played before is not resumed.
    EXPECT_EQ(src.time(), 0.0);
}

TEST(AudioSource, PlayWithoutAClipIsReportedOnceAndPlaysNothing) {
    Engine engine;
    LogCapture log;
    AudioSource& src = engine.CreateGameObject("Mute").AddComponent<AudioSource>();
    src.Play();
    // The second call is there to show that the message is not repeated.
    src.Play();
    EXPECT_FALSE(src.isPlaying());
    EXPECT_EQ(log.count("AudioSource on 'Mute': Play without a clip"), 1);
}

TEST(AudioSource, ClipNamedInDataIsFoundInTheBankAndUnknownNamesAreReported) {
    Engine engine;
    auto bank = std::make_unique<AudioClipBank>();
    bank->Add(AudioClip::Create("skid", 2.0));
    // The bank is an engine module, and it has to be added before a clip name is set, since the
    // name is looked up in it.
    engine.AddModule(std::move(bank));
    AudioSource& src = engine.CreateGameObject("Tyre").AddComponent<AudioSource>();
    const NoRefs refs;
    EXPECT_EQ(AudioSource::StaticType().SetField(src, "clip", "skid", refs), "");
    ASSERT_TRUE(src.clip);
    EXPECT_EQ(src.clip->length, 2.0);
    EXPECT_EQ(src.clipName(), "skid");

    LogCapture log;
    // An unknown clip name gives the same SetField result as a found one and shows up only in the
    // log. A volume that is not a number is refused by SetField itself.
    EXPECT_EQ(AudioSource::StaticType().SetField(src, "clip", "nope", refs), "");
    EXPECT_TRUE(log.contains("no clip named 'nope'"));
    EXPECT_NE(AudioSource::StaticType().SetField(src, "volume", "loud", refs), "");
}

TEST(AudioClip, BadFormatsAreReportedAndReplacedAndSamplesSetTheLength) {
    LogCapture log;
    // Length, channel count and frequency are all bad here, and each is replaced and logged on its
    // own, hence three messages.
    auto bad = AudioClip::Create("x", -1.0, 5, 0);
    EXPECT_EQ(bad->length, 0.0);
    EXPECT_EQ(bad->channels, 1);
    EXPECT_EQ(bad->frequency, 44100);
    EXPECT_EQ(log.count("AudioClip 'x'"), 3);

    // 88201 samples in 2 channels make 44100 whole frames with one sample left over, which is
    // dropped. 44100 frames at 44100 Hz last 1 s.
    auto stereo = AudioClip::FromSamples("tone", std::vector<float>(44100 * 2 + 1, 0.f), 2, 44100);
    EXPECT_EQ(stereo->sampleFrames(), 44100u);
    EXPECT_DOUBLE_EQ(stereo->length, 1.0);
    EXPECT_TRUE(log.contains("dropping the last 1"));
}

} // namespace
} // namespace tv
