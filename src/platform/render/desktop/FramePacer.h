#pragma once

#include <chrono>

namespace tv {

/// Keeps frames at a steady rate: sleeps until the next frame is due. Vsync, where the
/// driver honours it, blocks in the swap as well; the pacer then rarely sleeps.
class FramePacer {
public:
    /// Waits until 1 / framesPerSecond after the previous frame was due. A rate <= 0
    /// returns at once. Falls behind by more than a frame and it starts afresh, so one
    /// slow frame does not cause a burst of fast ones.
    void Wait(double framesPerSecond);

private:
    std::chrono::steady_clock::time_point next_{};
    bool started_ = false;
};

} // namespace tv
