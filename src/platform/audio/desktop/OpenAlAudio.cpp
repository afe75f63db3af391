/*
 * Plays the game's audio sources through OpenAL, either on a sound device or through a loopback
 * device whose mix is rendered here, limited and, if asked for, recorded. At the end of a frame
 * EndRender drops the entries of vanished sources, then hands the live ones through Follow to
 * Sync, which opens, seeks and closes the voices kept in tracked_. Place works out how a source is
 * heard and Apply passes that to OpenAL. Uploaded clips are shared between voices through
 * buffers_. Without a context the object stays silent, and EndRender and SceneUnloading return at
 * once.
 */
#include "platform/audio/desktop/OpenAlAudio.h"

// OpenAL Soft exports its extensions; calling them directly needs no function pointers.
#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <span>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/WavFileSink.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace tv {

namespace {

// A playback position further than this from where the device should be is a seek.
constexpr double kSeekTolerance = 0.15;
// OpenAL wants a pitch above zero; below this the voice is held instead.
constexpr float kLowestPitch = 0.01f;

ALCdevice* Device(void* d) { return static_cast<ALCdevice*>(d); }
ALCcontext* Context(void* c) { return static_cast<ALCcontext*>(c); }

/// Runs `open` with the process's stderr sent to a scratch file, then hands each line
/// written meanwhile to the debug log. The sound libraries print their probing (ALSA's
/// "cannot find card", OpenAL's own errors) straight to stderr; a machine without a sound
/// card should not greet the player with a screenful of them.
ALCdevice* OpenQuietly(const std::function<ALCdevice*()>& open) {
    // Text already buffered belongs on the real stderr, so it goes out before the switch.
    std::fflush(stderr);
    std::FILE* scratch = std::tmpfile();
    const int saved = scratch ? ::dup(STDERR_FILENO) : -1;
    // Without a scratch file or a spare descriptor the device is still opened, just not quietly.
    if (saved < 0 || ::dup2(::fileno(scratch), STDERR_FILENO) < 0) {
        if (saved >= 0) ::close(saved);
        if (scratch) std::fclose(scratch);
        return open();
    }
    ALCdevice* device = open();
    // Flushed while stderr still points at the scratch file, or the buffered messages would come
    // out on the real one.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    // The redirected stderr shares this file's position, which now stands at the end of what was
    // written.
    std::rewind(scratch);
    char line[512];
    while (std::fgets(line, sizeof line, scratch)) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        if (!text.empty()) Log::debug("audio: " + text);
    }
    std::fclose(scratch);
    return device;
}

/// The player's distance model for every context we make.
void SetUpListener() {
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alDopplerFactor(0.f);
    // The listener stays at the origin, because Place already gives positions relative to the
    // ears.
    alListener3f(AL_POSITION, 0.f, 0.f, 0.f);
    alListenerf(AL_GAIN, 1.f);
}

} // namespace

// Falls back in steps: sound device, then loopback as a null output, then an object with no
// context. The caller gets an object in each case, never null.
std::unique_ptr<OpenAlAudio> OpenAlAudio::Create() {
    std::unique_ptr<OpenAlAudio> a(new OpenAlAudio());
    ALCdevice* device = OpenQuietly([] { return alcOpenDevice(nullptr); });
    if (!device) {
        if (a->OpenLoopback(kLoopbackRate)) {
            Log::info("audio: no sound device could be opened; playing to the null output");
        } else {
            Log::warning("audio: no sound device could be opened; the game runs silently");
        }
        return a;
    }
    // OpenAL Soft's limiter guards the card; the bus levels keep it from having to work.
    const ALCint attributes[] = {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        Log::error("audio: the sound device refused a context; the game runs silently");
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return a;
    }
    // The handles are stored only once the context is current, so on the failure paths above
    // context_ stays null and the destructor has nothing to release.
    a->device_ = device;
    a->context_ = context;
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    a->deviceName_ = name ? name : "";
    SetUpListener();
    Log::debug("audio: playing through " + a->deviceName_);
    return a;
}

std::unique_ptr<OpenAlAudio> OpenAlAudio::CreateRecording(std::unique_ptr<WavFileSink> recording, int sampleRate) {
    std::unique_ptr<OpenAlAudio> a(new OpenAlAudio());
    if (!recording) {
        Log::error("audio: a recording needs an open file");
        return a;
    }
    // Stored before OpenLoopback, which looks at recording_ to choose the device's name.
    a->recording_ = std::move(recording);
    if (!a->OpenLoopback(sampleRate)) {
        Log::error("audio: OpenAL offers no loopback device; " + a->recording_->path() + " stays silent");
        a->recording_->Close();
        return a;
    }
    Log::info("audio: recording the mix to " + a->recording_->path());
    return a;
}

// Sets up a device that plays nowhere and produces samples only when Render asks for them. The
// members change only on success, so after a false return the object is still without a context.
bool OpenAlAudio::OpenLoopback(int sampleRate) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
    ALCdevice* device = OpenQuietly([] { return alcLoopbackOpenDeviceSOFT(nullptr); });
    if (!device) return false;
    // Plain stereo without HRTF or OpenAL's limiter: ours follows, and the mix must not
    // depend on a user's configuration beyond what the game sets.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, sampleRate, ALC_HRTF_SOFT, ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return false;
    }
    device_ = device;
    context_ = context;
    deviceName_ = recording_ ? "recording" : "null output";
    // Makes EndRender call Render; a real device pulls its samples by itself.
    loopback_ = true;
    rate_ = sampleRate;
    limiter_.emplace(sampleRate);
    // One chunk is a capped frame (0.1 s); longer asks are rendered in pieces.
    mix_.assign(static_cast<std::size_t>(sampleRate / 10 + 1) * 2, 0.f);
    SetUpListener();
    return true;
}

void OpenAlAudio::Render(double seconds) {
    // Written as a negation so that NaN is turned away too, which would otherwise spoil clock_ for
    // good.
    if (!(seconds > 0.0)) return;
    // At 44100 Hz a frame of 1/144 s is worth 306.25 samples. Four of them bring the target to
    // 1225, where rounding each frame by itself would give 1224.
    clock_ += seconds;
    // Counted from the start, so frame times that do not divide the rate lose no samples.
    const auto target = static_cast<std::int64_t>(std::llround(clock_ * rate_));
    while (renderedFrames_ < target) {
        // mix_ bounds one pass. At 44100 Hz it holds 4411 frames, so a 0.25 s step of 11025 is
        // rendered as 4411, 4411 and 2203.
        const auto n = static_cast<std::size_t>(std::min<std::int64_t>(target - renderedFrames_,
                                                                      static_cast<std::int64_t>(mix_.size() / 2)));
        alcRenderSamplesSOFT(Device(device_), mix_.data(), static_cast<ALCsizei>(n));
        const std::span<float> chunk(mix_.data(), n * 2);
        // The limiter runs in place before the write, so the file holds the limited mix. It also
        // runs for the null output, and its gain carries over from chunk to chunk.
        limiter_->Process(chunk);
        if (recording_) recording_->Write(chunk);
        renderedFrames_ += static_cast<std::int64_t>(n);
    }
}

// Closes the recording and logs its length and how hard the limiter worked. Only the first call
// does this, so an explicit call followed by the destructor's logs one summary.
bool OpenAlAudio::FinishRecording() {
    if (!recording_ || recordingFinished_) return true;
    recordingFinished_ = true;
    const bool ok = recording_->Close();
    // There is no limiter when the loopback device failed to open, and then nothing was rendered
    // to report on.
    if (limiter_) {
        char line[256];
        std::snprintf(line, sizeof line, "audio: recorded %.3f s to %s; the limiter held %lld frames (lowest gain %.3f)",
                      static_cast<double>(recording_->framesWritten()) / rate_, recording_->path().c_str(),
                      static_cast<long long>(limiter_->limitedFrames()), static_cast<double>(limiter_->lowestGain()));
        Log::debug(line);
    }
    return ok;
}

OpenAlAudio::~OpenAlAudio() {
    // With no context there are no voices or buffers; a recording is then closed by its own
    // destructor.
    if (!context_) return;
    alcMakeContextCurrent(Context(context_));
    // Voices go before buffers, since OpenAL refuses to delete a buffer that a source still uses.
    for (auto& [key, t] : tracked_) Release(t);
    tracked_.clear();
    for (auto& [key, b] : buffers_)
        if (b.id) alDeleteBuffers(1, &b.id);
    buffers_.clear();
    // A context should not be current when it is destroyed, and the device can be closed only
    // after its contexts are gone.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(Context(context_));
    alcCloseDevice(Device(device_));
    // Needs only the file and the limiter's counters, so it can follow the closing of the device.
    FinishRecording();
}

// Gives the OpenAL buffer for a clip, uploading it on first use. 0 means there is nothing to play,
// and OpenVoice turns that into false.
unsigned int OpenAlAudio::BufferFor(const std::shared_ptr<AudioClip>& clip) {
    if (!clip || clip->samples.empty()) return 0;  // a clip without samples plays silently
    Buffer& b = buffers_[clip.get()];
    // The key is a bare address, which a new clip can take over after an old one is freed. The
    // weak reference tells the two apart, and a stale buffer is replaced below.
    if (b.id && b.clip.lock() == clip) return b.id;
    if (b.id) alDeleteBuffers(1, &b.id);
    b.id = 0;
    b.clip = clip;
    std::vector<ALshort> pcm(clip->samples.size());
    // Clamped before scaling, because a sample of 1.2 would become 39320 and not fit in 16 bits.
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<ALshort>(std::lround(std::clamp(clip->samples[i], -1.f, 1.f) * 32767.f));
    alGenBuffers(1, &b.id);
    alBufferData(b.id, clip->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(ALshort)), clip->frequency);
    if (alGetError() != AL_NO_ERROR) {
        Log::error("audio: clip '" + clip->name + "' could not be loaded onto the sound device");
        alDeleteBuffers(1, &b.id);
        // With id 0 the entry counts as not loaded, so the next request tries the upload again.
        b.id = 0;
    }
    return b.id;
}

// Gets a voice ready with the clip's buffer attached but does not start it; Sync sets the offset
// and plays. False means the clip has no buffer or no voice was free.
bool OpenAlAudio::OpenVoice(Voice& v, const std::shared_ptr<AudioClip>& clip) {
    const ALuint buffer = BufferFor(clip);
    if (!buffer) return false;
    if (!v.id) {
        alGenSources(1, &v.id);
        if (alGetError() != AL_NO_ERROR) {
            v.id = 0;
            return false;  // the device ran out of voices; this one stays silent
        }
        // Positions are read relative to the listener, which is the form Place delivers.
        alSourcei(v.id, AL_SOURCE_RELATIVE, AL_TRUE);
    }
    if (v.clip != clip) {
        // OpenAL does not accept a new buffer on a source that is playing or paused, so it is
        // stopped first.
        alSourceStop(v.id);
        alSourcei(v.id, AL_BUFFER, static_cast<ALint>(buffer));
        // Holding the clip also keeps the weak reference in buffers_ alive, so CollectBuffers
        // leaves a buffer alone while a voice uses it.
        v.clip = clip;
    }
    return true;
}

void OpenAlAudio::CloseVoice(Voice& v) {
    if (v.id) {
        alSourceStop(v.id);
        alSourcei(v.id, AL_BUFFER, 0);
        alDeleteSources(1, &v.id);
    }
    // Clears the id, clip and serial together, so closing the same voice again does nothing.
    v = Voice{};
}

void OpenAlAudio::Release(Tracked& t) {
    if (t.main) CloseVoice(*t.main);
    t.main.reset();
    for (Voice& v : t.shots) CloseVoice(v);
    t.shots.clear();
}

// The mixer's pitch factor for all voices, or 1 without a mixer, without that parameter or with a
// value that is not finite. A negative value becomes 0, which makes Apply hold the voices.
float OpenAlAudio::MasterPitch() const {
    if (!mixer_) return 1.f;
    const auto names = mixer_->parameterNames();
    // The name is looked up first, so a mixer without this parameter is an ordinary case.
    if (std::find(names.begin(), names.end(), kMasterPitch) == names.end()) return 1.f;
    float v = 1.f;
    mixer_->GetFloat(kMasterPitch, v);
    return std::isfinite(v) ? std::max(v, 0.f) : 1.f;
}

OpenAlAudio::Placement OpenAlAudio::Place(const AudioSource& s, const AudioListener* listener) const {
    Placement p;
    p.busGain = bus_.Gain(s.outputMixerGroup);
    const float blend = std::clamp(s.spatialBlend, 0.f, 1.f);
    // A fully 2D source needs only the bus gain; the rest keeps Placement's defaults.
    if (blend <= 0.f) return p;
    Vector3 local = s.transform().position();
    if (listener) {
        const Transform& ears = listener->transform();
        // Undoing the listener's rotation turns the world offset into the ears' own axes. With no
        // listener the world position is used as it is, as if the ears sat unrotated at the
        // origin.
        local = glm::inverse(ears.rotation()) * (local - listener->earPosition());
    }
    const float distance = glm::length(local);
    p.reference = std::max(s.minDistance, 1e-3f);
    p.maxDistance = std::max(s.maxDistance, p.reference);
    // The 2D share weakens the falloff instead of moving the source closer.
    p.rolloff = std::clamp(s.rolloff, 0.f, 10.f) * blend;
    // What OpenAL's clamped inverse-distance model will apply, for VoiceState.
    const float clamped = std::clamp(distance, p.reference, p.maxDistance);
    // With reference 2, rolloff 1 and distance 10 this is 2 / (2 + 8) = 0.2. At blend 0.5 the
    // rolloff is halved and it becomes 2 / (2 + 4), about 0.33.
    p.attenuation = p.reference / (p.reference + p.rolloff * (clamped - p.reference));
    const Vector3 direction = distance > 1e-4f ? local / distance : Vector3(0.f, 0.f, 1.f);
    // Straight ahead pans to the middle: blending towards it fades the panning with the 2D
    // share; the distance stays the source's, so the model sees it.
    const Vector3 heading = glm::mix(Vector3(0.f, 0.f, 1.f), direction, blend);
    // The heading can vanish: a source straight behind at blend 0.5 averages (0, 0, 1) and (0, 0,
    // -1) to zero. It is then placed straight ahead, which avoids a division by zero.
    const float headingLength = glm::length(heading);
    p.position = (headingLength > 1e-4f ? heading / headingLength : Vector3(0.f, 0.f, 1.f)) * std::max(distance, 1e-3f);
    return p;
}

void OpenAlAudio::Apply(Voice& v, float gain, float pitch, bool loop, const Placement& where, bool paused) {
    // Kept for VoiceState with the attenuation included. The gain sent to OpenAL leaves it out,
    // because the distance model applies it there and it would count twice.
    v.gain = std::clamp(gain, 0.f, 1.f) * where.attenuation;
    v.busGain = where.busGain;
    alSourcef(v.id, AL_GAIN, std::clamp(gain, 0.f, 1.f) * where.busGain);
    // A pitch of 0, from the source or the master, cannot be sent to OpenAL, so the voice is
    // paused and goes on from the same place once the pitch rises.
    const bool held = paused || pitch < kLowestPitch;
    alSourcef(v.id, AL_PITCH, std::max(pitch, kLowestPitch));
    alSourcei(v.id, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(v.id, AL_REFERENCE_DISTANCE, where.reference);
    alSourcef(v.id, AL_MAX_DISTANCE, where.maxDistance);
    alSourcef(v.id, AL_ROLLOFF_FACTOR, where.rolloff);
    // Our +Z is forward; OpenAL's listener looks down -Z.
    alSource3f(v.id, AL_POSITION, where.position.x, where.position.y, -where.position.z);
    ALint state = AL_STOPPED;
    // Only a playing voice is paused and only a paused one resumed. A voice that has run to its
    // end is stopped and must not be started again here.
    alGetSourcei(v.id, AL_SOURCE_STATE, &state);
    if (held && state == AL_PLAYING) alSourcePause(v.id);
    if (!held && state == AL_PAUSED) alSourcePlay(v.id);
    v.paused = held;
}

void OpenAlAudio::Sync(Tracked& t, const AudioSource& s, const Placement& where, float masterPitch, bool paused,
                       double dt) {
    // A negative pitch counts as 0, so the voice is held rather than played backwards.
    const float pitch = std::max(0.f, s.pitch) * masterPitch;
    const float gain = s.effectiveVolume();

    // The main clip: a new play serial is a (re)start; a stop, or a non-looping clip coming
    // back to 0, ends it.
    bool restart = false;
    if (s.playSerial() != t.playSerial) {
        t.playSerial = s.playSerial();
        // A play without a clip counts as not playing, so the old voice is closed below.
        t.mainPlaying = s.clip != nullptr;
        restart = true;
    } else if (t.mainPlaying) {
        if (!s.isPlaying() && !s.isPaused()) t.mainPlaying = false;
        else if (!s.loop && s.time() == 0.0 && t.lastTime > 0.0) t.mainPlaying = false;
    }
    if (t.mainPlaying && s.clip) {
        if (!t.main) t.main.emplace();
        // Compared before OpenVoice, which stores the new clip and would hide the change. A swap
        // stops the voice, so it has to be started again.
        if (t.main->clip != s.clip) restart = true;
        if (OpenVoice(*t.main, s.clip)) {
            const double length = s.clip->length;
            if (restart) {
                alSourceStop(t.main->id);
                // An offset set on a stopped source takes effect at the next play, so a source
                // that starts midway is heard from there.
                alSourcef(t.main->id, AL_SEC_OFFSET, static_cast<float>(s.time()));
                alSourcePlay(t.main->id);
            } else if (!paused) {
                // The device runs on its own clock; only a jump in the source's time is a seek.
                double expected = t.lastTime + dt * std::max(0.f, s.pitch);
                if (s.loop && length > 0.0) expected = std::fmod(expected, length);
                // Both times come from the source, this frame's against last frame's plus the
                // step. The device's own offset is not read, so its slow drift does not cause a
                // seek.
                double gap = std::abs(s.time() - expected);
                // Measures the shorter way round the loop. In a 1 s loop with 0.98 expected and
                // 0.02 found, the gap is 0.04 rather than 0.96, and no seek follows.
                if (s.loop && length > 0.0) gap = std::min(gap, length - gap);
                if (gap > kSeekTolerance) alSourcef(t.main->id, AL_SEC_OFFSET, static_cast<float>(s.time()));
            }
            Apply(*t.main, gain, pitch, s.loop, where, paused);
        }
    } else if (t.main) {
        CloseVoice(*t.main);
        t.main.reset();
    }
    // Recorded even when nothing plays, since the next frame uses it both to predict the time and
    // to notice a clip that fell back to 0.
    t.lastTime = s.time();

    // One-shots: a voice per shot serial, closed when the source no longer lists it.
    const auto& shots = s.oneShots();
    std::erase_if(t.shots, [&](Voice& v) {
        // Matched by serial rather than by clip, because the same clip may sound several times at
        // once.
        const bool live = std::any_of(shots.begin(), shots.end(), [&](const auto& o) { return o.serial == v.serial; });
        if (!live) CloseVoice(v);
        return !live;
    });
    for (const AudioSource::OneShot& shot : shots) {
        auto it = std::find_if(t.shots.begin(), t.shots.end(), [&](const Voice& v) { return v.serial == shot.serial; });
        if (it == t.shots.end()) {
            // The voice joins the list only once it has opened. A shot that found no free voice is
            // therefore tried again next frame, for as long as the source lists it.
            Voice v;
            v.serial = shot.serial;
            if (!OpenVoice(v, shot.clip)) continue;  // silent clip: nothing to play
            // Starting at the shot's own time keeps a voice that opened late in step with the
            // source.
            alSourcef(v.id, AL_SEC_OFFSET, static_cast<float>(shot.time));
            alSourcePlay(v.id);
            t.shots.push_back(v);
            it = std::prev(t.shots.end());
        }
        Apply(*it, gain * shot.volumeScale, pitch, false, where, paused);
    }
}

void OpenAlAudio::EndRender(Engine& engine) {
    if (!context_) return;
    // OpenAL calls act on the current context, so each entry point that makes them selects this
    // one first.
    alcMakeContextCurrent(Context(context_));
    ++frames_;
    const double dt = engine.time().unscaledDeltaTime;
    const float masterPitch = MasterPitch();
    const auto listenerRef = engine.FindObjectOfType<AudioListener>();
    const AudioListener* listener = listenerRef.get();

    // Sources that are gone (destroyed, or a new object at a freed address) first.
    for (auto it = tracked_.begin(); it != tracked_.end();) {
        if (it->second.source.get() != it->first) {
            Release(it->second);
            it = tracked_.erase(it);
        } else {
            ++it;
        }
    }
    // Walked in place rather than through FindObjectsOfType: no list is built per frame.
    for (const auto& go : engine.objects()) {
        if (go->destroyRequested()) continue;
        for (const auto& component : go->components()) {
            AudioSource* s = ComponentCast<AudioSource>(component.get());
            if (s) Follow(engine, *s, listener, masterPitch, dt);
        }
    }
    // Buffers of dead clips can wait: at 60 frames a second this sweep comes every 5 seconds.
    if (frames_ % 300 == 0) CollectBuffers();
    // Rendered last, so the samples already reflect this frame's starts, stops and positions.
    if (loopback_) Render(dt);
}

// Keeps the entry in tracked_ in line with whether the source can be heard, then brings its voices
// up to date through Sync.
void OpenAlAudio::Follow(Engine& engine, AudioSource& source, const AudioListener* listener, float masterPitch,
                         double dt) {
    AudioSource* s = &source;
    auto found = tracked_.find(s);
    if (!s->isActiveAndEnabled()) {
        if (found != tracked_.end()) {
            // A disabled source gives its voices back at once; when enabled again it gets a fresh
            // entry.
            Release(found->second);
            tracked_.erase(found);
        }
        return;
    }
    if (found == tracked_.end()) {
        if (s->playSerial() == 0 && s->oneShots().empty()) return;  // never played: nothing to follow yet
        found = tracked_.emplace(s, Tracked{}).first;
        // EndRender compares this reference with the key to notice that the source is gone, so it
        // must be set along with the entry.
        found->second.source = s;
    }
    // A paused listener holds the voices where they are, except for sources that opt out. Without
    // a listener only the source's own pause counts.
    const bool listenerPause = listener && listener->paused && !s->ignoreListenerPause;
    engine.Guard("audio output", [&] {
        Sync(found->second, *s, Place(*s, listener), masterPitch, s->isPaused() || listenerPause, dt);
    });
}

// Frees the buffers of clips that no longer exist. Voices hold their clips, so an expired clip has
// no voice left on its buffer.
void OpenAlAudio::CollectBuffers() {
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (it->second.clip.expired()) {
            if (it->second.id) alDeleteBuffers(1, &it->second.id);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

void OpenAlAudio::SceneUnloading(Engine&) {
    if (!context_) return;
    alcMakeContextCurrent(Context(context_));
    // Only voices are released. Buffers stay, so a clip that outlives the scene need not be
    // uploaded again, and CollectBuffers frees the others later.
    for (auto& [key, t] : tracked_) Release(t);
    tracked_.clear();
}

// Mixes the device's answers with values kept by Apply: state, pitch, offset and position are read
// from OpenAL, while the gains and the pause flag are the last ones applied.
OpenAlAudio::VoiceState OpenAlAudio::Read(const Voice& v) const {
    VoiceState st;
    ALint state = AL_STOPPED, looping = AL_FALSE;
    alGetSourcei(v.id, AL_SOURCE_STATE, &state);
    alGetSourcei(v.id, AL_LOOPING, &looping);
    st.playing = state == AL_PLAYING;
    st.paused = v.paused;
    st.looping = looping == AL_TRUE;
    st.gain = v.gain;
    st.busGain = v.busGain;
    alGetSourcef(v.id, AL_PITCH, &st.pitch);
    float offset = 0.f;
    alGetSourcef(v.id, AL_SEC_OFFSET, &offset);
    st.offsetSeconds = offset;
    float x = 0.f, y = 0.f, z = 0.f;
    alGetSource3f(v.id, AL_POSITION, &x, &y, &z);
    // Undoes the sign change made in Apply, so callers see +Z as forward again.
    st.position = {x, y, -z};
    return st;
}

std::optional<OpenAlAudio::VoiceState> OpenAlAudio::MainVoice(const AudioSource& source) const {
    auto it = tracked_.find(&source);
    // No value is returned for a source that is not followed or whose main clip has no device
    // voice, such as a clip without samples.
    if (!context_ || it == tracked_.end() || !it->second.main || !it->second.main->id) return std::nullopt;
    alcMakeContextCurrent(Context(context_));
    return Read(*it->second.main);
}

std::vector<OpenAlAudio::VoiceState> OpenAlAudio::OneShotVoices(const AudioSource& source) const {
    std::vector<VoiceState> out;
    auto it = tracked_.find(&source);
    if (!context_ || it == tracked_.end()) return out;
    alcMakeContextCurrent(Context(context_));
    for (const Voice& v : it->second.shots) out.push_back(Read(v));
    return out;
}

int OpenAlAudio::voiceCount() const {
    int n = 0;
    // The main voice may exist without an id when it could not be opened, so it is checked.
    // One-shots are listed only after opening and can simply be counted.
    for (const auto& [key, t] : tracked_) n += (t.main && t.main->id ? 1 : 0) + static_cast<int>(t.shots.size());
    return n;
}

} // namespace tv
