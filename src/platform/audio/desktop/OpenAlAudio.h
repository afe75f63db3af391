#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/EngineModule.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"

namespace tv {

class AudioClip;
class AudioListener;
class AudioMixer;
class AudioSource;

/// Sound output through OpenAL Soft. Each frame, after the cameras, it makes the device
/// play what the AudioSources say: their main clip and one-shots, at their position,
/// volume, pitch, loop and mute, paused with them or with the listener. The sources keep
/// their own state in game time; this only follows it, so a missing device changes
/// nothing but the silence. Without a device (or with ALSOFT_DRIVERS=null and its
/// silent device) everything runs the same.
///
/// Positions are taken relative to the scene's AudioListener and attenuated here (full
/// volume within minDistance, then minDistance / distance up to maxDistance), blended
/// with the plain 2D sound by spatialBlend; OpenAL only pans.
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
        float pitch = 1.f;         ///< source pitch × the mixer's MasterPitch
        double offsetSeconds = 0;  ///< the device's playback position in the clip
        Vector3 position{0.f};     ///< direction the sound comes from, listener space
    };

    /// Opens the default sound device. Never null: without a device the module stays
    /// closed and silent (the reason is logged once).
    static std::unique_ptr<OpenAlAudio> Create();
    ~OpenAlAudio() override;
    OpenAlAudio(const OpenAlAudio&) = delete;
    OpenAlAudio& operator=(const OpenAlAudio&) = delete;

    bool isOpen() const { return context_ != nullptr; }
    /// The device's name ("" when closed).
    const std::string& deviceName() const { return deviceName_; }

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
        float gain = 1.f;
        Vector3 position{0.f, 0.f, 1.f};
    };

    OpenAlAudio() = default;
    unsigned int BufferFor(const std::shared_ptr<AudioClip>& clip);
    bool OpenVoice(Voice& voice, const std::shared_ptr<AudioClip>& clip);
    void CloseVoice(Voice& voice);
    void Release(Tracked& t);
    void Sync(Tracked& t, const AudioSource& s, const Placement& where, float masterPitch, bool paused, double dt);
    void Apply(Voice& v, float gain, float pitch, bool loop, const Vector3& position, bool paused);
    Placement Place(const AudioSource& s, const AudioListener* listener) const;
    float MasterPitch() const;
    VoiceState Read(const Voice& v) const;
    void CollectBuffers();

    void* device_ = nullptr;   // ALCdevice
    void* context_ = nullptr;  // ALCcontext
    std::string deviceName_;
    std::shared_ptr<AudioMixer> mixer_;
    std::unordered_map<const AudioSource*, Tracked> tracked_;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    std::int64_t frames_ = 0;
};

} // namespace tv
