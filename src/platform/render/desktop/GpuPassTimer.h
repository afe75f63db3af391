#pragma once

#include <epoxy/gl.h>

#include <array>
#include <chrono>
#include <vector>

namespace tv {

/// GPU time per render pass from timestamp queries. Results are read three frames late so
/// the CPU never waits for the GPU.
///
/// Software renderers (llvmpipe) draw lazily when they are flushed, so their timestamps land
/// in whichever pass forces the flush. With `synchronous` set, each pass instead ends with
/// glFinish and is timed on the wall clock: slower, but honest on any driver.
class GpuPassTimer {
public:
    /// Time passes by glFinish and the wall clock (for measurements).
    bool synchronous = false;

    enum Pass { Shadow, Main, Post, Ui, PassCount };

    GpuPassTimer() = default;
    ~GpuPassTimer();
    GpuPassTimer(const GpuPassTimer&) = delete;
    GpuPassTimer& operator=(const GpuPassTimer&) = delete;

    /// Starts a new frame and collects the oldest frame's results.
    void BeginFrame();
    void Begin(Pass pass);
    void End(Pass pass);
    /// Milliseconds of each pass in the last collected frame; negative before the first.
    double milliseconds(Pass pass) const { return results_[pass]; }

private:
    struct Span {
        Pass pass;
        GLuint begin = 0, end = 0;
    };
    GLuint Take();

    std::array<std::vector<Span>, 3> frames_;
    std::size_t current_ = 0;
    std::vector<GLuint> free_;
    std::vector<GLuint> all_;
    std::array<double, PassCount> results_{-1.0, -1.0, -1.0, -1.0};
    std::array<GLuint, PassCount> open_{};
    std::array<std::chrono::steady_clock::time_point, PassCount> wallStart_{};
    std::array<double, PassCount> wallSum_{0.0, 0.0, 0.0, 0.0};
    bool wallUsed_ = false;
};

} // namespace tv
