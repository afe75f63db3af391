#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBus.h"
#include "platform/audio/MasterLimiter.h"
#include "platform/core/EngineModule.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"

namespace tv {

class AudioClip;
class AudioListener;
class AudioMixer;
class AudioSource;
class WavFileSink;

/// Sound output through OpenAL Soft. Each frame, after the cameras, it makes the device
/// play what the AudioSources say: their main clip and one-shots, at their position,
/// volume, pitch, loop and mute, paused with them or with the listener. The sources keep
/// their own state in game time; this only follows it, so a missing device changes
/// nothing but the silence.
///
/// Every voice plays through the AudioBus (its group's level × the master volume).
/// Positions are taken relative to the scene's AudioListener; OpenAL attenuates them by
/// its clamped inverse-distance model (reference minDistance, rolloff × spatialBlend, no
/// further fade beyond maxDistance) and pans them.
///
/// Three outputs: the sound card (OpenAL Soft's own limiter guards it); the null output
/// when no card opens, which mixes and discards so nothing else changes; and the
/// recording, a loopback device the game pulls exactly frame time × sample rate frames
/// from each frame, through the MasterLimiter into a WAV file. The recording depends on
/// nothing but the game's state, so the same seed and script give the same file.
class OpenAlAudio : public EngineModule {
public:
    /// Name of the mixer parameter that scales every source's pitch.
    static constexpr const char* kMasterPitch = "MasterPitch";

    /// What the device is doing for one voice (a main clip or a one-shot); for tests and
    /// the debug overlay.
    struct VoiceState {
        bool playing = false;      ///< the device is playing it
        bool paused = false;       ///< held by a pause of the source or the listener
        bool looping = false;
        float gain = 0.f;          ///< 0..1, after volume, mute, listener and distance
        float busGain = 1.f;       ///< 0..1, the source's group level × master volume
        float pitch = 1.f;         ///< source pitch × the mixer's MasterPitch
        double offsetSeconds = 0;  ///< the device's playback position in the clip
        Vector3 position{0.f};     ///< where the sound is, listener space, metres
    };

    /// Sample rate of the null output and of recordings, Hz.
    static constexpr int kLoopbackRate = 48000;

    /// Opens the default sound device, keeping the device libraries' complaints out of the
    /// terminal (they go to the debug log). Without a device it plays to the null output
    /// and says so once. Never null.
    static std::unique_ptr<OpenAlAudio> Create();
    /// Renders the mix into `recording` (which must be open) instead of a sound card.
    /// Closed (and an error logged) when OpenAL offers no loopback device.
    static std::unique_ptr<OpenAlAudio> CreateRecording(std::unique_ptr<WavFileSink> recording,
                                                        int sampleRate = kLoopbackRate);
    ~OpenAlAudio() override;
    OpenAlAudio(const OpenAlAudio&) = delete;
    OpenAlAudio& operator=(const OpenAlAudio&) = delete;

    bool isOpen() const { return context_ != nullptr; }
    /// The device's name ("" when closed).
    const std::string& deviceName() const { return deviceName_; }
    /// True when the mix is rendered by the game (the null output or a recording).
    bool isLoopback() const { return loopback_; }

    /// Group levels and the master volume every voice plays through.
    AudioBus& bus() { return bus_; }
    const AudioBus& bus() const { return bus_; }
    /// The limiter of the rendered mix (loopback outputs); null on a sound card.
    const MasterLimiter* limiter() const { return limiter_ ? &*limiter_ : nullptr; }
    /// Frames rendered so far (loopback outputs).
    std::int64_t renderedFrames() const { return renderedFrames_; }
    /// Finishes the recording's file now (the destructor does it otherwise). False when
    /// the file could not be completed.
    bool FinishRecording();

    /// The mixer whose exposed float "MasterPitch" (when it has one) scales every pitch.
    void SetMixer(std::shared_ptr<AudioMixer> mixer) { mixer_ = std::move(mixer); }
    const std::shared_ptr<AudioMixer>& mixer() const { return mixer_; }

    /// Brings the device in line with the sources (once per frame, after the cameras).
    void EndRender(Engine& engine) override;
    void SceneUnloading(Engine&) override;

    /// The device's state for `source`'s main clip; empty when it plays none.
    std::optional<VoiceState> MainVoice(const AudioSource& source) const;
    /// One entry per one-shot of `source` the device plays, oldest first.
    std::vector<VoiceState> OneShotVoices(const AudioSource& source) const;
    /// Voices open on the device.
    int voiceCount() const;

private:
    struct Voice {
        unsigned int id = 0;  // ALuint source
        std::shared_ptr<AudioClip> clip;
        std::uint64_t serial = 0;
        bool paused = false;
        float gain = 0.f;      // source volume × distance, as reported by VoiceState
        float busGain = 1.f;
    };
    struct Tracked {
        Ref<AudioSource> source;
        std::optional<Voice> main;
        std::vector<Voice> shots;
        std::uint64_t playSerial = 0;
        double lastTime = 0.0;
        bool mainPlaying = false;
    };
    struct Buffer {
        std::weak_ptr<AudioClip> clip;
        unsigned int id = 0;  // ALuint buffer
    };
    struct Placement {
        float attenuation = 1.f;  // what the inverse-distance model makes of it, for VoiceState
        float rolloff = 0.f;
        float reference = 1.f;
        float maxDistance = 500.f;
        float busGain = 1.f;
        Vector3 position{0.f, 0.f, 1.f};
    };

    OpenAlAudio() = default;
    unsigned int BufferFor(const std::shared_ptr<AudioClip>& clip);
    bool OpenVoice(Voice& voice, const std::shared_ptr<AudioClip>& clip);
    void CloseVoice(Voice& voice);
    void Release(Tracked& t);
    void Sync(Tracked& t, const AudioSource& s, const Placement& where, float masterPitch, bool paused, double dt);
    void Apply(Voice& v, float gain, float pitch, bool loop, const Placement& where, bool paused);
    bool OpenLoopback(int sampleRate);
    void Render(double seconds);
    Placement Place(const AudioSource& s, const AudioListener* listener) const;
    void Follow(Engine& engine, AudioSource& s, const AudioListener* listener, float masterPitch, double dt);
    float MasterPitch() const;
    VoiceState Read(const Voice& v) const;
    void CollectBuffers();

    void* device_ = nullptr;   // ALCdevice
    void* context_ = nullptr;  // ALCcontext
    std::string deviceName_;
    bool loopback_ = false;
    int rate_ = kLoopbackRate;
    AudioBus bus_;
    std::optional<MasterLimiter> limiter_;
    std::unique_ptr<WavFileSink> recording_;
    bool recordingFinished_ = false;
    std::vector<float> mix_;  // one render chunk, interleaved stereo
    double clock_ = 0.0;      // seconds of game frames the loopback has been asked for
    std::int64_t renderedFrames_ = 0;
    std::shared_ptr<AudioMixer> mixer_;
    std::unordered_map<const AudioSource*, Tracked> tracked_;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    std::int64_t frames_ = 0;
};

} // namespace tv
