#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tv {

/// Writes the mix to a 16-bit PCM stereo WAV file as it is rendered. The header's sizes
/// are kept up to date about once a second and at Close (or the destructor), so a run cut
/// short still leaves a file that players open. The same samples give the same bytes.
class WavFileSink {
public:
    /// Opens (truncates) `path`. Null, with `error` naming the file and the reason, when it
    /// cannot be written.
    static std::unique_ptr<WavFileSink> Open(const std::string& path, int sampleRate, std::string& error);
    ~WavFileSink();
    WavFileSink(const WavFileSink&) = delete;
    WavFileSink& operator=(const WavFileSink&) = delete;

    /// Appends interleaved stereo frames, each sample -1..1 (beyond is clamped).
    void Write(std::span<const float> interleavedStereo);
    /// Fills in the header and closes the file; later writes are ignored. False when the
    /// disk refused part of the file (reported once in the log).
    bool Close();

    const std::string& path() const { return path_; }
    std::int64_t framesWritten() const { return frames_; }

private:
    WavFileSink(std::FILE* file, std::string path, int sampleRate);
    void WriteHeader();

    std::FILE* file_;
    std::string path_;
    int rate_;
    std::int64_t frames_ = 0;
    std::int64_t headerFrames_ = 0;  // frames the header last counted
    bool failed_ = false;
    std::vector<std::int16_t> pcm_;
};

} // namespace tv
