#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioListener.h"
#include "platform/core/Component.h"

namespace tv {

class AudioClip;

/// Plays a clip at the object's position. The playback state (playing, paused, position)
/// is kept here in game time, so it is identical with or without a sound device; the
/// back-end only renders it.
///
/// Playback advances every frame by the frame's unscaled time × pitch: sounds keep
/// playing while the time scale is 0 (a paused race), and game code that wants silence
/// there pauses or mutes them (or pauses the AudioListener). A muted source keeps
/// advancing silently. A non-looping clip stops at its length; a looping one wraps.
/// Disabling the source (or deactivating its object) stops it.
class AudioSource : public Component {
    TV_COMPONENT(AudioSource, Component)
public:
    static void Reflect(TypeBuilder<AudioSource>& b);

    /// A clip fired by PlayOneShot; it plays alongside the main clip until its end.
    struct OneShot {
        std::shared_ptr<AudioClip> clip;
        float volumeScale = 1.f;   ///< 0..1, multiplies `volume`
        double time = 0.0;         ///< playback position, seconds
        std::uint64_t serial = 0;  ///< distinct per shot, for the back-end
    };

    /// The main clip. In data it is named ("clip": "engine_idle") and found in the
    /// engine's AudioClipBank when the source is enabled or played.
    std::shared_ptr<AudioClip> clip;
    /// Loudness, 0..1 (clamped by effectiveVolume()).
    float volume = 1.f;
    /// Playback speed and pitch factor, 0..3 (1 = as recorded; below 0 counts as 0).
    float pitch = 1.f;
    /// Restart at the beginning when the clip ends.
    bool loop = false;
    /// Silences without stopping; playback keeps advancing.
    bool mute = false;
    /// Start playing as soon as the source is enabled (needs a clip).
    bool playOnAwake = true;
    /// 0 = plain 2D sound, 1 = fully positioned in 3D; 0..1.
    float spatialBlend = 0.f;
    /// Distance within which the sound is at full volume, metres, > 0.
    float minDistance = 1.f;
    /// Distance beyond which the sound no longer gets quieter, metres, >= minDistance.
    float maxDistance = 500.f;
    /// How fast a positioned sound fades past minDistance, 0..10: the gain there is
    /// minDistance / (minDistance + rolloff × (distance - minDistance)).
    float rolloff = 1.f;
    /// Name of the mixer group this source plays through ("" = the master output).
    std::string outputMixerGroup;
    /// Keeps playing while the AudioListener is paused (menu sounds).
    bool ignoreListenerPause = false;

    /// Starts the main clip from the beginning (restarts if already playing).
    void Play();
    /// Plays `shot` once on top of whatever plays, at volume × volumeScale (0..1).
    void PlayOneShot(std::shared_ptr<AudioClip> shot, float volumeScale = 1.f);
    /// Stops the main clip and every one-shot; the position returns to 0.
    void Stop();
    /// Holds the position until UnPause.
    void Pause();
    void UnPause();

    /// True while the main clip or a one-shot plays and the source is not paused.
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    /// Playback position of the main clip, seconds, 0..clip length.
    double time() const { return time_; }
    /// Seeks the main clip; clamped to 0..clip length.
    void SetTime(double seconds);
    /// What the back-end should output: 0 when muted or paused, else volume (clamped) ×
    /// the listener's volume.
    float effectiveVolume() const;
    /// Grows by one on every Play, so the back-end can tell a restart from a continuation.
    std::uint64_t playSerial() const { return playSerial_; }
    const std::vector<OneShot>& oneShots() const { return oneShots_; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    /// Moves playback on by `seconds` of real time (Update does this each frame).
    void Advance(double seconds);

    /// Name of the clip (of `clip`, or the one named by data and not yet found).
    std::string clipName() const;
    /// Names the clip to play; it is looked up in the AudioClipBank at once if the
    /// source is on an object, otherwise when it is enabled.
    void SetClipName(std::string name);

private:
    bool ListenerPauses() const;
    void ResolveClip();
    const AudioListener* Listener() const;

    std::vector<OneShot> oneShots_;
    std::string pendingClip_;
    double time_ = 0.0;
    std::uint64_t playSerial_ = 0;
    std::uint64_t shotSerial_ = 0;
    bool playing_ = false;
    bool paused_ = false;
    bool reportedNoClip_ = false;
    mutable Ref<AudioListener> listener_;
    mutable std::size_t listenerSearchedAt_ = static_cast<std::size_t>(-1);
};

} // namespace tv
