/*
 * Combines a token bucket, which decides between Pass and Drop, with a count of events per window,
 * which detects floods. Take drives both from the caller's clock; a dropped event still counts
 * towards a flood.
 */
#include "server/rooms/RateCap.h"

#include <algorithm>
#include <cmath>

namespace tv {

RateCap::RateCap(double perSecond, double floodFactor, int floodSeconds, double window)
    : capacity_(perSecond * window), refillPerSecond_(perSecond), window_(window),
      floodLimit_(floodFactor * perSecond * window), floodWindows_(std::max(1, static_cast<int>(floodSeconds / window))),
      tokens_(capacity_) {}

void RateCap::Refill(double now) {
    tokens_ = std::min(capacity_, tokens_ + (now - last_) * refillPerSecond_);
    last_ = now;
}

// Works out the refill without storing it, so asking changes nothing.
bool RateCap::Idle(double now) const { return tokens_ + (now - last_) * refillPerSecond_ >= capacity_; }

RateCap::Verdict RateCap::Take(double now) {
    now = std::max(now, last_);
    if (now - windowStart_ >= window_) {
        // The window that just closed counts towards a flood only if the next one follows it.
        const bool over = inWindow_ > floodLimit_;
        const bool adjacent = now - windowStart_ < 2 * window_;
        overWindows_ = over && adjacent ? overWindows_ + 1 : 0;
        windowStart_ = adjacent ? windowStart_ + window_ : now;
        inWindow_ = 0;
        droppedInWindow_ = 0;
    }
    ++inWindow_;
    // With 90 a second, factor 3 and 5 s, four windows in a row over 270 must come before; the
    // 271st event of the fifth then gives Flood.
    if (inWindow_ > floodLimit_ && overWindows_ >= floodWindows_ - 1) return Verdict::Flood;
    Refill(now);
    if (tokens_ >= 1) {
        tokens_ -= 1;
        return Verdict::Pass;
    }
    ++droppedInWindow_;
    return Verdict::Drop;
}

} // namespace tv
