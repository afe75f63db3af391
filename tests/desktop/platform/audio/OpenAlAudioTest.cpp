/*
 * Tests the OpenAL output module from both ends. The first group drives sources on a silent device
 * and reads back the state of the device's voices. The second group renders through a loopback
 * device into a WAV file and measures the sound itself. In both, a change made to a source or
 * listener reaches the device when the engine runs a frame, so each test makes its change, runs
 * frames and only then looks.
 */
#include "platform/audio/desktop/OpenAlAudio.h"

#include <gtest/gtest.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipSynth.h"
#include "platform/audio/WavFileSink.h"
#include "platform/core/Engine.h"
#include "support/MixAnalysis.h"
#include "support/ScratchFolder.h"

namespace tv {
namespace {

/// An engine with sound output on OpenAL's silent device (CTest sets ALSOFT_DRIVERS=null),
/// a listener at the origin looking along +Z and one source with a one-second clip.
class NullDeviceAudio : public ::testing::Test {
protected:
    void SetUp() override {
        auto a = OpenAlAudio::Create();
        // Skipping in SetUp also skips the test body, so the tests may use audio and source
        // without checking them for null.
        if (!a->isOpen()) GTEST_SKIP() << "OpenAL opened no device (set ALSOFT_DRIVERS=null)";
        // The plain pointer is taken before ownership moves to the engine. It stays usable because
        // the engine member lives as long as the fixture.
        audio = a.get();
        engine.AddModule(std::move(a));
        engine.CreateGameObject("Listener").AddComponent<AudioListener>();
        GameObject& go = engine.CreateGameObject("Speaker");
        // The source must not start by itself, because the tests decide when it plays and its clip
        // is only set on the next line.
        source = &go.AddComponent<AudioSource>([](AudioSource& s) { s.playOnAwake = false; });
        source->clip = ClipSynth::Beep(440.f, 1.f);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame(1.0 / 60.0);
    }

    Engine engine;
    OpenAlAudio* audio = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(NullDeviceAudio, DeviceFollowsPlayPauseStopAndMute) {
    EXPECT_FALSE(audio->MainVoice(*source));
    source->Play();
    Frames(1);
    // The result describes the voice at the time of the call, so it is fetched again after each
    // frame.
    auto v = audio->MainVoice(*source);
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->playing);
    EXPECT_FLOAT_EQ(v->gain, 1.f);
    EXPECT_FALSE(v->looping);

    source->Pause();
    Frames(1);
    v = audio->MainVoice(*source);
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->paused);
    EXPECT_FALSE(v->playing);

    source->UnPause();
    // Mute and loop are changed together with the resume, and one frame must carry over all three.
    // A muted source goes on playing at gain 0, so its place in the clip is not lost.
    source->mute = true;
    source->loop = true;
    Frames(1);
    v = audio->MainVoice(*source);
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->playing);
    EXPECT_FLOAT_EQ(v->gain, 0.f);
    EXPECT_TRUE(v->looping);

    source->Stop();
    Frames(1);
    EXPECT_FALSE(audio->MainVoice(*source));
    EXPECT_EQ(audio->voiceCount(), 0);
}

TEST_F(NullDeviceAudio, ClipThatRunsOutStopsOnTheDevice) {
    source->Play();
    Frames(1);
    ASSERT_TRUE(audio->MainVoice(*source));
    // With the frame before, that makes 71 frames, or about 1.18 s.
    Frames(70);  // a little over the clip's second
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(audio->MainVoice(*source));
}

TEST_F(NullDeviceAudio, OneShotPlaysBesideTheMainClipUntilItsEnd) {
    source->loop = true;
    source->Play();
    source->PlayOneShot(ClipSynth::Beep(880.f, 0.1f), 0.5f);
    Frames(1);
    auto shots = audio->OneShotVoices(*source);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_TRUE(shots[0].playing);
    EXPECT_FLOAT_EQ(shots[0].gain, 0.5f);
    ASSERT_TRUE(audio->MainVoice(*source));
    // At 60 frames a second the shot is over after 6 frames. The looping main clip must not be
    // affected by its end.
    Frames(10);  // the shot lasts 0.1 s
    EXPECT_TRUE(audio->OneShotVoices(*source).empty());
    EXPECT_TRUE(audio->MainVoice(*source)->playing);
}

TEST_F(NullDeviceAudio, MixerMasterPitchScalesEverySourcesPitch) {
    auto mixer = std::make_shared<AudioMixer>("Master");
    mixer->ExposeParameter(OpenAlAudio::kMasterPitch, 1.f);
    audio->SetMixer(mixer);
    source->pitch = 1.5f;
    source->Play();
    Frames(1);
    EXPECT_FLOAT_EQ(audio->MainVoice(*source)->pitch, 1.5f);
    mixer->SetFloat(OpenAlAudio::kMasterPitch, 0.5f);
    Frames(1);
    // The two pitches multiply: 1.5 * 0.5 = 0.75. The source's own pitch field stays at 1.5, which
    // is why the old value returns below.
    EXPECT_FLOAT_EQ(audio->MainVoice(*source)->pitch, 0.75f);
    // A mixer without the parameter leaves the pitch alone.
    audio->SetMixer(std::make_shared<AudioMixer>("Other"));
    Frames(1);
    EXPECT_FLOAT_EQ(audio->MainVoice(*source)->pitch, 1.5f);
}

TEST_F(NullDeviceAudio, PositionedSoundsPanTowardsTheSourceAndFadeWithDistance) {
    struct Case {
        float spatialBlend;
        Vector3 position;
        float gain;
        float panX;  // sign of the direction's x: +1 right, 0 centre
    };
    // Full 3D gain is minDistance divided by distance, held between two limits. At 4 m it is 1/4,
    // at half a metre it stops at 1, and at 1000 m it stays at the 1/500 reached at maxDistance.
    const Case cases[] = {
        {0.f, {10.f, 0.f, 0.f}, 1.f, 0.f},    // plain 2D sound: centred at full volume
        {1.f, {4.f, 0.f, 0.f}, 0.25f, 1.f},   // minDistance 1 / 4 m
        {1.f, {-0.5f, 0.f, 0.f}, 1.f, -1.f},  // inside minDistance: full volume
        {1.f, {0.f, 0.f, 1000.f}, 1.f / 500.f, 0.f},  // beyond maxDistance it fades no further
    };
    source->loop = true;
    source->Play();
    for (const Case& c : cases) {
        source->spatialBlend = c.spatialBlend;
        source->transform().SetPosition(c.position);
        Frames(1);
        const auto v = audio->MainVoice(*source);
        ASSERT_TRUE(v);
        EXPECT_NEAR(v->gain, c.gain, 1e-4f) << "blend " << c.spatialBlend << " x " << c.position.x;
        // Dividing by the length leaves the direction alone, and multiplying by panX turns left
        // into a positive number. For the source at x = -0.5 that is -1 * -1 = 1, so one
        // comparison serves both sides.
        if (c.panX == 0.f) EXPECT_NEAR(v->position.x, 0.f, 1e-4f);
        else EXPECT_GT(v->position.x / glm::length(v->position) * c.panX, 0.5f);
    }
}

TEST_F(NullDeviceAudio, ListenerPauseHoldsSourcesThatDoNotIgnoreIt) {
    AudioSource& menu = engine.CreateGameObject("Menu").AddComponent<AudioSource>([](AudioSource& s) {
        s.playOnAwake = false;
        s.ignoreListenerPause = true;
        s.loop = true;
    });
    // Both sources share one clip, so ignoreListenerPause is what sets them apart here.
    menu.clip = source->clip;
    source->loop = true;
    source->Play();
    menu.Play();
    engine.FindObjectOfType<AudioListener>()->paused = true;
    Frames(1);
    EXPECT_TRUE(audio->MainVoice(*source)->paused);
    EXPECT_FALSE(audio->MainVoice(menu)->paused);
    EXPECT_TRUE(audio->MainVoice(menu)->playing);
}

TEST_F(NullDeviceAudio, DestroyedSourceFreesItsVoices) {
    source->loop = true;
    source->Play();
    source->PlayOneShot(ClipSynth::Impact());
    Frames(1);
    // One voice is the looping clip and the other the shot, which lasts at least 0.3 s and so is
    // still sounding after a single frame.
    EXPECT_EQ(audio->voiceCount(), 2);
    engine.Destroy(source->gameObject());
    Frames(2);
    EXPECT_EQ(audio->voiceCount(), 0);
}

/// An engine whose mix is recorded to a scratch WAV file, with a listener at the origin.
struct RecordedAudio {
    // The order of these members matters. The path is built from dir, so dir must come first, and
    // members are destroyed in reverse, so the engine and the audio module it owns are gone before
    // the folder object is.
    testing::ScratchFolder dir{"loopback"};
    std::string path = (dir.path() / "mix.wav").string();
    Engine engine;
    OpenAlAudio* audio = nullptr;

    RecordedAudio() {
        std::string error;
        auto file = WavFileSink::Open(path, OpenAlAudio::kLoopbackRate, error);
        auto a = OpenAlAudio::CreateRecording(std::move(file));
        audio = a.get();
        engine.AddModule(std::move(a));
        engine.CreateGameObject("Listener").AddComponent<AudioListener>();
    }
    // Call this once, after the last frame: the recording has to be finished before the file is
    // read back. The module itself stays alive, so its counters can still be read afterwards.
    mix::Recording Finish() {
        audio->FinishRecording();
        return mix::Load(path);
    }
};

TEST(LoopbackAudio, RendersExactlyTheFramesOfTheGameClockWhateverTheFrameTime) {
    RecordedAudio rec;
    ASSERT_TRUE(rec.audio->isOpen());
    ASSERT_TRUE(rec.audio->isLoopback());
    // 1/144 s does not divide 48 kHz; the count is kept from the start, so nothing is lost.
    for (int i = 0; i < 144; ++i) rec.engine.RunFrame(1.0 / 144.0);
    // Each frame is 333.33 samples long. Rounding every frame by itself would give 144 * 333 =
    // 47952 and lose 48 samples.
    EXPECT_EQ(rec.audio->renderedFrames(), 48000);
    for (int i = 0; i < 7; ++i) rec.engine.RunFrame(0.0123);
    // The clock now stands at 1.0861 s, which is 52132.8 samples and rounds to 52133.
    EXPECT_EQ(rec.audio->renderedFrames(), std::llround((1.0 + 7 * 0.0123) * 48000));
    const mix::Recording r = rec.Finish();
    EXPECT_EQ(static_cast<std::int64_t>(r.mono.size()), rec.audio->renderedFrames());
}

TEST(LoopbackAudio, ACarsSoundIsOverTwentyDecibelsQuieterAtAHundredMetresThanAtFive) {
    RecordedAudio rec;
    GameObject& car = rec.engine.CreateGameObject("Car");
    AudioSource& engineSound = car.AddComponent<AudioSource>([](AudioSource& s) {
        s.playOnAwake = false;
        s.loop = true;
        // As the car templates set it.
        s.spatialBlend = 1.f;
        // With these distances the gain is 3/5 = 0.6 at 5 m and 3/100 = 0.03 at 100 m. The ratio
        // of 20 is about 26 dB, which leaves some room above the 20 dB asked for.
        s.minDistance = 3.f;
        s.maxDistance = 250.f;
        s.outputMixerGroup = "Engines";
    });
    engineSound.clip = ClipSynth::EngineTone();
    engineSound.Play();
    car.transform().SetPosition(Vector3(0.f, 0.f, 5.f));
    for (int i = 0; i < 60; ++i) rec.engine.RunFrame(1.0 / 60.0);
    car.transform().SetPosition(Vector3(0.f, 0.f, 100.f));
    for (int i = 0; i < 60; ++i) rec.engine.RunFrame(1.0 / 60.0);
    const mix::Recording r = rec.Finish();
    // The car moves at the 1 s mark. Both windows begin 0.2 s into their half, so neither the
    // start of the sound nor the jump in distance is measured.
    const double near = mix::Measure(r, 0.2, 1.0).rmsDb;
    const double far = mix::Measure(r, 1.2, 2.0).rmsDb;
    EXPECT_GT(near, -40.0);
    EXPECT_GT(near - far, 20.0) << near << " dB at 5 m, " << far << " dB at 100 m";
}

TEST(LoopbackAudio, TheMixNeverPassesTheLimitersCeiling) {
    RecordedAudio rec;
    rec.audio->bus().SetLevel("Effects", 1.f);
    // Twenty full-scale explosions at once, right at the listener.
    for (int i = 0; i < 20; ++i) {
        AudioSource& s = rec.engine.CreateGameObject("Bang").AddComponent<AudioSource>([](AudioSource& a) {
            a.playOnAwake = false;
        });
        // The same clip starts in the same frame on each source, so the copies add up sample on
        // sample. At full gain a peak of only 0.3 would already sum to 6.
        s.clip = ClipSynth::Explosion();
        s.Play();
    }
    for (int i = 0; i < 60; ++i) rec.engine.RunFrame(1.0 / 60.0);
    const mix::Recording r = rec.Finish();
    const mix::Levels lv = mix::Measure(r, 0.0, 1.0);
    EXPECT_EQ(lv.clipped, 0);
    EXPECT_LE(lv.peakDb, -0.99);
    // This shows that the limiter really had to act. A mix that happened to be quiet would pass
    // the two checks above without it.
    EXPECT_GT(rec.audio->limiter()->limitedFrames(), 0);
}

} // namespace
} // namespace tv
