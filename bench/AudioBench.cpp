// The sound output's work per frame with a race's worth of cars: eight cars with the
// templates' five sources each (the engine looping at changing revs, nitro hiss on two of
// them, a gear clunk fired now and then), positioned around a moving listener, followed by
// OpenAlAudio and mixed on its loopback device at 48 kHz, 1/60 s a frame (800 frames of
// stereo through the limiter). BM_AudioFrame is the whole of the module's frame;
// BM_AudioFollowOnly leaves the mixing out (on a sound card OpenAL's own thread mixes).
// Time is per frame.
// The allocs_per_frame counter counts operator new calls inside the timed frames.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipSynth.h"
#include "platform/audio/WavFileSink.h"
#include "platform/audio/desktop/OpenAlAudio.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

namespace {

std::atomic<long long> gAllocations{0};

} // namespace

void* operator new(std::size_t size) {
    ++gAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kCars = 8;
constexpr double kFrame = 1.0 / 60.0;

struct Car {
    tv::GameObject* body = nullptr;
    tv::AudioSource* engine = nullptr;
    tv::AudioSource* gearbox = nullptr;
};

struct Race {
    tv::Engine engine;
    tv::OpenAlAudio* audio = nullptr;
    tv::GameObject* ears = nullptr;
    std::vector<Car> cars;
    std::shared_ptr<tv::AudioClip> clunk = tv::ClipSynth::GearClunk(true);
    long long frame = 0;

    Race() {
        // The loopback output, as a recording or the null output uses it: this process
        // does the mixing, so the timing holds all of it. The file is thrown away.
        std::string error;
        auto a = tv::OpenAlAudio::CreateRecording(tv::WavFileSink::Open("/dev/null", 48000, error));
        audio = a.get();
        engine.AddModule(std::move(a));
        ears = &engine.CreateGameObject("Main Camera");
        ears->AddComponent<tv::AudioListener>();
        auto place = [](tv::AudioSource& s, const char* group) {
            s.playOnAwake = false;
            s.spatialBlend = 1.f;
            s.minDistance = 3.f;
            s.maxDistance = 250.f;
            s.outputMixerGroup = group;
        };
        for (int i = 0; i < kCars; ++i) {
            Car c;
            c.body = &engine.CreateGameObject("Car");
            auto sound = [&](const char* name, const char* group, std::shared_ptr<tv::AudioClip> clip, bool loop) {
                tv::GameObject& go = engine.CreateGameObject(name, &c.body->transform());
                auto& s = go.AddComponent<tv::AudioSource>([&](tv::AudioSource& a) { place(a, group); });
                s.clip = std::move(clip);
                s.loop = loop;
                return &s;
            };
            c.engine = sound("Engine", "Engines", tv::ClipSynth::EngineTone(), true);
            c.engine->Play();
            tv::AudioSource* nitro = sound("NOS", "Effects", tv::ClipSynth::NitroHiss(), true);
            if (i < 2) nitro->Play();
            sound("Overheat Warning", "Effects", tv::ClipSynth::OverheatWarning(), false);
            sound("Explosion", "Effects", tv::ClipSynth::Explosion(), false);
            c.gearbox = sound("Gearbox", "Effects", nullptr, false);
            cars.push_back(c);
        }
        engine.RunFrame(kFrame);
    }

    /// Moves the cars and the revs on, as a race would, without the rest of the game.
    void Drive() {
        ++frame;
        const double t = static_cast<double>(frame) * kFrame;
        for (int i = 0; i < kCars; ++i) {
            const double a = t * 0.3 + i * 0.7;
            cars[i].body->transform().SetPosition(
                tv::Vector3(static_cast<float>(std::sin(a) * (10.0 + 12.0 * i)), 0.5f,
                            static_cast<float>(std::cos(a) * (10.0 + 12.0 * i))));
            cars[i].engine->pitch = 0.5f + 0.5f * static_cast<float>(1.0 + std::sin(t * 0.8 + i));
            cars[i].engine->volume = 0.3f + 0.7f * static_cast<float>(0.5 + 0.5 * std::sin(t + i));
            if ((frame + i * 7) % 30 == 0) cars[i].gearbox->PlayOneShot(clunk);
        }
        for (Car& c : cars) c.gearbox->Advance(kFrame);  // one-shots end, as Update does
    }
};

void Run(benchmark::State& state, bool mix) {
    Race race;
    if (!race.audio->isOpen()) {
        state.SkipWithError("no sound output could be opened");
        return;
    }
    // Warm-up: the clips' buffers and the voices are made once, the first frames.
    for (int i = 0; i < 120; ++i) {
        race.Drive();
        race.audio->EndRender(race.engine);
    }
    const long long before = gAllocations.load();
    long long frames = 0;
    for (auto _ : state) {
        race.Drive();
        if (mix) {
            race.audio->EndRender(race.engine);
        } else {
            // The same following of the sources with the mixing skipped: a frame of no time.
            race.engine.time().unscaledDeltaTime = 0.0;
            race.audio->EndRender(race.engine);
            race.engine.time().unscaledDeltaTime = kFrame;
        }
        ++frames;
    }
    // Shots fired inside the timed loop open a voice each (a small list entry); that is
    // an event, not a per-frame cost, and shows as a fraction here.
    state.counters["allocs_per_frame"] =
        static_cast<double>(gAllocations.load() - before) / static_cast<double>(std::max(frames, 1LL));
    state.counters["voices"] = race.audio->voiceCount();
}

void BM_AudioFrame(benchmark::State& state) { Run(state, true); }
void BM_AudioFollowOnly(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_AudioFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AudioFollowOnly)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
