#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace tv {

/// A sound asset shared by every source that plays it. Clips are synthesized at start-up
/// or loaded from assets/sounds; the sources only need the length to keep their playback
/// state, the samples are for the device back-end.
class AudioClip {
public:
    /// Name of the clip, unique in the game's sound set ("engine_idle", "beep_go").
    std::string name;
    /// Playback length at pitch 1, seconds, >= 0.
    double length = 0.0;
    /// Interleaved channels: 1 (mono) or 2 (stereo).
    int channels = 1;
    /// Sample rate, Hz, > 0 (typically 44100).
    int frequency = 44100;
    /// Synthesized samples, interleaved by channel, each -1..1. Empty when the back-end
    /// loads the data itself.
    std::vector<float> samples;

    /// A clip of the given length without samples. Bad values are reported and replaced
    /// (length 0, mono, 44100 Hz), so the result is always usable.
    static std::shared_ptr<AudioClip> Create(std::string name, double lengthSeconds, int channels = 1,
                                             int frequency = 44100);
    /// A clip holding `samples`; its length follows from the frame count and the rate. A
    /// trailing partial frame is reported and dropped.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> samples,
                                                  int channels = 1, int frequency = 44100);

    /// Samples per channel.
    std::size_t sampleFrames() const;
};

} // namespace tv
