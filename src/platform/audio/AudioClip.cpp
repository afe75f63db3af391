/*
 * Builds clips in two ways: from a stated length without sample data, or from samples whose length
 * is calculated. Both first pass channels and frequency through the same check, which replaces bad
 * values instead of failing, so the later divisions have non-zero divisors. The caller gets a
 * shared clip in either case.
 */
#include "platform/audio/AudioClip.h"

#include <cmath>

#include "platform/core/Log.h"

namespace tv {

namespace {

// Corrects the caller's variables through the references, so it must run before they are stored or
// used in arithmetic.
void CheckFormat(const std::string& name, int& channels, int& frequency) {
    if (channels != 1 && channels != 2) {
        Log::error("AudioClip '" + name + "': channels must be 1 or 2, got " + std::to_string(channels) +
                   "; using mono");
        channels = 1;
    }
    if (frequency <= 0) {
        Log::error("AudioClip '" + name + "': frequency must be > 0 Hz, got " + std::to_string(frequency) +
                   "; using 44100");
        frequency = 44100;
    }
}

} // namespace

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, double lengthSeconds, int channels,
                                             int frequency) {
    auto clip = std::make_shared<AudioClip>();
    CheckFormat(name, channels, frequency);
    if (!std::isfinite(lengthSeconds) || lengthSeconds < 0.0) {
        Log::error("AudioClip '" + name + "': length must be a finite number of seconds >= 0, got " +
                   std::to_string(lengthSeconds) + "; using 0");
        lengthSeconds = 0.0;
    }
    // Moved last because the error messages above still need the name.
    clip->name = std::move(name);
    clip->length = lengthSeconds;
    clip->channels = channels;
    clip->frequency = frequency;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples, int channels,
                                                  int frequency) {
    auto clip = std::make_shared<AudioClip>();
    CheckFormat(name, channels, frequency);
    // Interleaved data must hold whole frames: 7 stereo samples leave a remainder of 1, so 6 are
    // kept, which is 3 frames.
    const std::size_t extra = samples.size() % static_cast<std::size_t>(channels);
    if (extra != 0) {
        Log::error("AudioClip '" + name + "': " + std::to_string(samples.size()) +
                   " samples do not fill whole frames of " + std::to_string(channels) +
                   " channels; dropping the last " + std::to_string(extra));
        samples.resize(samples.size() - extra);
    }
    clip->name = std::move(name);
    clip->channels = channels;
    clip->frequency = frequency;
    clip->samples = std::move(samples);
    // Needs the clip's samples and channels in place, since sampleFrames reads them. 88200 stereo
    // samples at 44100 Hz are 44100 frames, so 1 second.
    clip->length = static_cast<double>(clip->sampleFrames()) / frequency;
    return clip;
}

std::size_t AudioClip::sampleFrames() const {
    // `channels` is a public field and can be changed after creation, so division by zero is
    // guarded here too.
    if (channels <= 0) return 0;
    return samples.size() / static_cast<std::size_t>(channels);
}

} // namespace tv
