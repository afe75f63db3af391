/*
 * Sleeps off the rest of each frame against a due time that advances by whole periods, so small
 * wake-up delays do not add up.
 */
#include "platform/render/desktop/FramePacer.h"

#include <thread>

namespace tv {

void FramePacer::Wait(double framesPerSecond) {
    using Clock = std::chrono::steady_clock;
    const auto now = Clock::now();
    // The negated test also catches NaN.
    if (!(framesPerSecond > 0.0)) {
        started_ = false;
        return;
    }
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / framesPerSecond));
    if (!started_ || now - next_ > period) {
        next_ = now + period;
        started_ = true;
        return;
    }
    std::this_thread::sleep_until(next_);
    next_ += period;
}

} // namespace tv
