#pragma once

#include <algorithm>

namespace tv {

/// A cap on how often a peer may do one thing: a bucket of `perSecond` tokens refilled at
/// `perSecond` a second lets a second's worth through at once and the rate after that. It
/// also watches for floods: once each of `floodSeconds` whole seconds in a row held more than
/// `floodFactor` x the cap, Take() answers Flood (the server then disconnects the peer).
class RateCap {
public:
    enum class Verdict { Pass, Drop, Flood };

    /// `perSecond` > 0; `window` is the bucket's length in seconds (1 for a rate a second,
    /// 60 for one a minute), and a flood is counted in windows of that length.
    RateCap(double perSecond, double floodFactor, int floodSeconds, double window = 1);

    /// One more event at `now` (seconds, never going back).
    Verdict Take(double now);
    /// Events refused in the current window (for a log line on the first).
    int DroppedInWindow() const { return droppedInWindow_; }
    /// True while the next Take() would be refused (for caps counted only on failure).
    bool Exhausted(double now) const { return tokens_ + (std::max(now, last_) - last_) * refillPerSecond_ < 1; }
    /// True when the bucket is full again (nothing to remember about the peer).
    bool Idle(double now) const;

private:
    void Refill(double now);

    double capacity_;
    double refillPerSecond_;
    double window_;
    double floodLimit_;
    int floodWindows_;
    double tokens_;
    double last_ = 0;
    double windowStart_ = 0;
    int inWindow_ = 0;
    int droppedInWindow_ = 0;
    int overWindows_ = 0; ///< whole windows in a row above the flood limit
};

} // namespace tv
