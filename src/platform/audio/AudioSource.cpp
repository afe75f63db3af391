/*
 * Keeps the playback clock of a main clip and its overlapping one-shots without touching a sound
 * device. A clip given by name waits in pendingClip_ until ResolveClip finds it in the bank, on
 * enabling, on Play or on renaming an awake source. Update then feeds unscaled frame time to
 * Advance, which moves the main clip and the one-shots by the same pitch-scaled step and ends or
 * wraps them. Pausing, by the source or by the listener, stops that clock and silences
 * effectiveVolume.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioClipBank.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"

namespace tv {

TV_DEFINE_COMPONENT(AudioSource)

namespace {
// Frame times summed in double land a hair off the clip length; within this, it has ended.
constexpr double kEndTolerance = 1e-9;
} // namespace

void AudioSource::Reflect(TypeBuilder<AudioSource>& b) {
    b.Property("clip", &AudioSource::clipName, &AudioSource::SetClipName)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("mute", &AudioSource::mute)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Field("minDistance", &AudioSource::minDistance)
        .Field("maxDistance", &AudioSource::maxDistance)
        .Field("rolloff", &AudioSource::rolloff)
        .Field("outputMixerGroup", &AudioSource::outputMixerGroup)
        .Field("ignoreListenerPause", &AudioSource::ignoreListenerPause)
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop)
        .Method("Pause", &AudioSource::Pause)
        .Method("UnPause", &AudioSource::UnPause);
}

std::string AudioSource::clipName() const {
    // Until the lookup has run, clip may still be the previous one, so the requested name is
    // reported instead.
    if (clip && (pendingClip_.empty() || clip->name == pendingClip_)) return clip->name;
    return pendingClip_;
}

void AudioSource::SetClipName(std::string name) {
    pendingClip_ = std::move(name);
    if (pendingClip_.empty()) clip.reset();
    // A copy still being built from data looks its clip up when it is enabled: template
    // checks build copies in an engine without sounds.
    if (isAwake()) ResolveClip();
}

void AudioSource::ResolveClip() {
    if (pendingClip_.empty() || (clip && clip->name == pendingClip_)) return;
    const AudioClipBank* bank = engine().GetModule<AudioClipBank>();
    std::shared_ptr<AudioClip> found = bank ? bank->Find(pendingClip_) : nullptr;
    if (!found) {
        Log::error("AudioSource on '" + gameObject().name + "': no clip named '" + pendingClip_ +
                   "' in the AudioClipBank");
        // Forgetting the name keeps later Play calls from repeating the failed lookup and its
        // error; a clip already held stays.
        pendingClip_.clear();
        return;
    }
    clip = std::move(found);
}

void AudioSource::Play() {
    ResolveClip();
    if (!clip) {
        // Reported once per source: game code often calls Play every frame.
        if (!reportedNoClip_)
            Log::error("AudioSource on '" + gameObject().name + "': Play without a clip");
        reportedNoClip_ = true;
        return;
    }
    playing_ = true;
    paused_ = false;
    time_ = 0.0;
    ++playSerial_;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> shot, float volumeScale) {
    if (!shot) {
        Log::error("AudioSource on '" + gameObject().name + "': PlayOneShot without a clip");
        return;
    }
    // The null check above lets Advance dereference every shot's clip. A shot added while the
    // source is paused waits at 0 until UnPause.
    oneShots_.push_back({std::move(shot), std::clamp(volumeScale, 0.f, 1.f), 0.0, ++shotSerial_});
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    time_ = 0.0;
    oneShots_.clear();
}

void AudioSource::Pause() {
    // Pausing an idle source does nothing, so a later PlayOneShot is not held back by it.
    if (playing_ || !oneShots_.empty()) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

bool AudioSource::isPlaying() const { return (playing_ || !oneShots_.empty()) && !paused_; }

void AudioSource::SetTime(double seconds) {
    if (!std::isfinite(seconds)) {
        Log::error("AudioSource on '" + gameObject().name + "': SetTime needs a finite number of seconds");
        return;
    }
    // Without a clip the position can only be 0. Seeking does not start playback.
    time_ = std::clamp(seconds, 0.0, clip ? clip->length : 0.0);
}

float AudioSource::effectiveVolume() const {
    // ignoreListenerPause lifts only the listener's pause; its volume still scales the source
    // below.
    if (mute || paused_ || ListenerPauses()) return 0.f;
    const AudioListener* l = Listener();
    return std::clamp(volume, 0.f, 1.f) * (l ? l->effectiveVolume() : 1.f);
}

void AudioSource::OnEnable() {
    ResolveClip();
    // Testing clip first keeps a source without one from logging Play's error on enabling.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Update() { Advance(engine().time().unscaledDeltaTime); }

void AudioSource::Advance(double seconds) {
    // Written as a negated comparison so that a NaN step is rejected along with zero and negative
    // ones.
    if (paused_ || ListenerPauses() || !(seconds > 0.0)) return;
    const double step = seconds * std::max(0.f, pitch);
    if (playing_) {
        const double length = clip ? clip->length : 0.0;
        time_ += step;
        if (time_ + kEndTolerance >= length) {
            if (loop && length > 0.0) {
                // Keeps the overshoot so loops stay in step: with length 2.0, position 1.9 and
                // step 0.3, 2.2 wraps to 0.2.
                time_ = std::fmod(time_, length);
                // A position just short of the length passes the tolerance test but is unchanged
                // by fmod, so it is set to the start here.
                if (time_ + kEndTolerance >= length) time_ = 0.0;
            } else if (!loop) {
                playing_ = false;
                time_ = 0.0;
            } else {
                time_ = 0.0;  // a looping empty clip plays on, silently
            }
        }
    }
    for (OneShot& s : oneShots_) s.time += step;
    // One-shots never loop; each is dropped on reaching its own clip's length, whatever the main
    // clip does.
    std::erase_if(oneShots_, [](const OneShot& s) { return s.time + kEndTolerance >= s.clip->length; });
}

const AudioListener* AudioSource::Listener() const {
    if (listener_ && listener_->isActiveAndEnabled()) return listener_.get();
    // Search again only when the scene's object count changed, so a scene without a
    // listener does not scan every frame.
    const std::size_t count = engine().objects().size();
    if (count != listenerSearchedAt_) {
        // Starts at the largest size_t, so the first call searches. Storing the count before the
        // search also remembers a search that found nothing.
        listenerSearchedAt_ = count;
        listener_ = engine().FindObjectOfType<AudioListener>();
    }
    return listener_ && listener_->isActiveAndEnabled() ? listener_.get() : nullptr;
}

bool AudioSource::ListenerPauses() const {
    if (ignoreListenerPause) return false;
    const AudioListener* l = Listener();
    return l && l->paused;
}

} // namespace tv
