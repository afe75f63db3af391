/*
 * Estimates the server's time from ping round trips: AddSample fills a ring and picks the offset,
 * Now applies it.
 */
#include "platform/net/NetworkClock.h"

#include <algorithm>

namespace tv {

void NetworkClock::AddSample(double sentLocal, double serverTime, double receivedLocal) {
    const double rtt = receivedLocal - sentLocal;
    // Negated so that a NaN round trip is dropped too.
    if (!(rtt >= 0)) return;
    // Sent at 10.0, answered 100.0, received at 10.2: rtt 0.2, offset 100.0 + 0.1 - 10.2 = 89.9.
    samples_[next_] = {serverTime + rtt / 2 - receivedLocal, rtt};
    next_ = (next_ + 1) % kSamples;
    count_ = std::min(count_ + 1, kSamples);
    const auto best = std::min_element(samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(count_),
                                       [](const Sample& a, const Sample& b) { return a.rtt < b.rtt; });
    offset_ = best->offset;
    bestRtt_ = best->rtt;
}

double NetworkClock::Now(double local) {
    if (count_ == 0) return 0;
    lastReported_ = std::max(lastReported_, local + offset_);
    return lastReported_;
}

} // namespace tv
