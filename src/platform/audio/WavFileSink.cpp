/*
 * Turns float stereo samples into 16-bit PCM and streams them to a WAV file. Open writes a header
 * with zero sizes to reserve its 44 bytes, Write appends samples behind it, and WriteHeader later
 * goes back to fill in the sizes from the running frame count. Close does this a last time, and
 * the destructor calls it too.
 */
#include "platform/audio/WavFileSink.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/core/Log.h"

namespace tv {

namespace {

void Put16(unsigned char* p, std::uint32_t v) {
    p[0] = static_cast<unsigned char>(v & 0xff);
    p[1] = static_cast<unsigned char>((v >> 8) & 0xff);
}
void Put32(unsigned char* p, std::uint32_t v) {
    Put16(p, v & 0xffff);
    Put16(p + 2, v >> 16);
}

constexpr int kChannels = 2;
constexpr int kBytesPerSample = 2;
// Enough for a frame capped at 0.1 s at 96 kHz; larger writes are converted in pieces.
constexpr std::size_t kChunkSamples = 9600 * kChannels;

} // namespace

std::unique_ptr<WavFileSink> WavFileSink::Open(const std::string& path, int sampleRate, std::string& error) {
    if (sampleRate <= 0) {
        error = "audio recording " + path + ": the sample rate must be above 0";
        return nullptr;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "audio recording " + path + ": cannot write the file (" + std::strerror(errno) + ")";
        return nullptr;
    }
    std::unique_ptr<WavFileSink> sink(new WavFileSink(f, path, sampleRate));
    sink->WriteHeader();
    return sink;
}

WavFileSink::WavFileSink(std::FILE* file, std::string path, int sampleRate)
    : file_(file), path_(std::move(path)), rate_(sampleRate), pcm_(kChunkSamples) {}

WavFileSink::~WavFileSink() { Close(); }

void WavFileSink::WriteHeader() {
    const std::uint64_t dataBytes = static_cast<std::uint64_t>(frames_) * kChannels * kBytesPerSample;
    // The cap keeps 36 + data within 32 bits. At 44100 Hz the file grows by 176400 bytes a second,
    // so the sizes stop growing after about 6.8 hours.
    const auto data = static_cast<std::uint32_t>(std::min<std::uint64_t>(dataBytes, 0xffffffffu - 36));
    unsigned char h[44];
    std::memcpy(h, "RIFF", 4);
    Put32(h + 4, 36 + data);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1);  // PCM
    Put16(h + 22, kChannels);
    Put32(h + 24, static_cast<std::uint32_t>(rate_));
    Put32(h + 28, static_cast<std::uint32_t>(rate_ * kChannels * kBytesPerSample));
    Put16(h + 32, kChannels * kBytesPerSample);
    Put16(h + 34, 8 * kBytesPerSample);
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, data);
    if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h, 1, sizeof h, file_) != sizeof h) failed_ = true;
    // Back to the end, or the next Write would overwrite the first samples.
    std::fseek(file_, 0, SEEK_END);
}

void WavFileSink::Write(std::span<const float> s) {
    if (!file_) return;
    while (!s.empty()) {
        // Whole frames only: of 5 samples 4 are written, then the one left over gives n = 0 and
        // ends the loop.
        const std::size_t n = std::min(s.size() - s.size() % kChannels, kChunkSamples);
        if (n == 0) break;
        for (std::size_t i = 0; i < n; ++i) {
            const float v = std::isfinite(s[i]) ? std::clamp(s[i], -1.f, 1.f) : 0.f;
            // Scaling by 32767 keeps both signs symmetric: -1 becomes -32767 and 1 becomes 32767.
            const auto q = static_cast<std::int16_t>(std::lround(v * 32767.f));
            // Little-endian on disk whatever the machine.
            unsigned char* p = reinterpret_cast<unsigned char*>(&pcm_[i]);
            Put16(p, static_cast<std::uint16_t>(q));
        }
        if (std::fwrite(pcm_.data(), kBytesPerSample, n, file_) != n && !failed_) {
            failed_ = true;
            Log::error("audio recording " + path_ + ": the disk refused part of the recording");
        }
        frames_ += static_cast<std::int64_t>(n / kChannels);
        s = s.subspan(n);
    }
    // The sizes are brought up to date about once a second, so a run that ends without
    // closing the file (killed, or its display gone) still leaves all but the last second
    // playable.
    if (frames_ - headerFrames_ >= rate_) {
        WriteHeader();
        std::fflush(file_);
        headerFrames_ = frames_;
    }
}

bool WavFileSink::Close() {
    // A repeated call, such as the destructor's after an explicit Close, only returns the stored
    // result.
    if (!file_) return !failed_;
    WriteHeader();
    // Buffered data may reach the disk only here, so a failing fclose counts as a failed
    // recording.
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    return !failed_;
}

} // namespace tv
