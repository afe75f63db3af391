/*
 * Keeps keyframes sorted by time in a shared block and joins them with cubic Hermite segments.
 * Building from keys and AddKey both end in Assign, which allocates a new block instead of writing
 * to the old one; that is why copies can share keys. Evaluate depends on the sort order.
 */
#include "platform/core/Curve.h"

#include "platform/core/Log.h"
#include "platform/core/SameBits.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace tv {
namespace {

Curve TwoKeys(float t0, float v0, float t1, float v1, float tangent) {
    if (t1 < t0) {
        std::swap(t0, t1);
        std::swap(v0, v1);
    }
    // Two ends at one time collapse into a single key with the second value, so Linear(1, 2, 1, 5)
    // is 5 everywhere.
    if (t0 == t1) return Curve({Keyframe{t0, v1, 0.f, 0.f}});
    return Curve({Keyframe{t0, v0, tangent, tangent}, Keyframe{t1, v1, tangent, tangent}});
}

bool ByTime(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

} // namespace

Curve::Curve(std::vector<Keyframe> initialKeys) {
    // The order of equal times matters: between the outer keys, Evaluate at a doubled time starts
    // from the later of the two, which makes a jump.
    std::stable_sort(initialKeys.begin(), initialKeys.end(), ByTime);
    Assign(initialKeys);
}

void Curve::Assign(const std::vector<Keyframe>& sorted) {
    count_ = sorted.size();
    if (count_ == 0) {
        keys_.reset();
        return;
    }
    std::shared_ptr<Keyframe[]> block = std::make_shared<Keyframe[]>(count_);
    std::copy(sorted.begin(), sorted.end(), block.get());
    keys_ = std::move(block);
}

bool Curve::SameBitsAs(const Curve& other) const {
    if (count_ != other.count_) return false;
    if (keys_ == other.keys_) return true;
    for (std::size_t i = 0; i < count_; ++i)
        if (!SameBits(keys_[i], other.keys_[i])) return false;
    return true;
}

bool Curve::operator==(const Curve& other) const {
    // Shared keys are equal keys; the usual case for a curve passed down a chain of parts.
    if (keys_ == other.keys_ && count_ == other.count_) return true;
    const std::span<const Keyframe> a = keys(), b = other.keys();
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
    // Linear(0, 0, 2, 1) has slope 0.5. Swapping both ends in TwoKeys leaves the slope unchanged,
    // since both differences change sign.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.f;
    return TwoKeys(t0, v0, t1, v1, slope);
}

Curve Curve::EaseInOut(float t0, float v0, float t1, float v1) {
    return TwoKeys(t0, v0, t1, v1, 0.f);
}

Curve Curve::Constant(float t0, float t1, float value) {
    return TwoKeys(t0, value, t1, value, 0.f);
}

float Curve::Evaluate(float t) const {
    if (count_ == 0) return 0.f;
    const Keyframe* const first = keys_.get();
    const Keyframe& last = first[count_ - 1];
    if (!(t > first->time)) return first->value;  // NaN lands here too
    // Past these two exits t lies strictly between the first and last key times, so the walk below
    // stops at the last key at the latest.
    if (t >= last.time) return last.value;

    // First key strictly after t; the segment is [right - 1, right]. Curves have a handful
    // of keys, where a straight walk beats a binary search.
    const Keyframe* right = first + 1;
    while (!(t < right->time)) ++right;
    const Keyframe& k1 = *right;
    const Keyframe& k0 = *(right - 1);
    const float dt = k1.time - k0.time;
    if (!(dt > 0.f)) return k1.value;
    // An infinite tangent on either side makes a step: the left value holds until the right key's
    // time.
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;

    // s runs from 0 to 1 across the segment. Tangents are slopes per time unit, so they are
    // multiplied by dt. At s = 0.5 the weights are 0.5, 0.125, 0.5 and -0.125, so flat tangents
    // give the mean of both values.
    const float s = (t - k0.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.f * s3 - 3.f * s2 + 1.f;
    const float h10 = s3 - 2.f * s2 + s;
    const float h01 = -2.f * s3 + 3.f * s2;
    const float h11 = s3 - s2;
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

int Curve::AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0.f, 0.f}); }

int Curve::AddKey(const Keyframe& key) {
    if (!std::isfinite(key.time)) {
        Log::error("Curve::AddKey: key time " + std::to_string(key.time) +
                   " is not a finite number; key not added");
        return -1;
    }
    const std::span<const Keyframe> old = keys();
    // Finds the first key not earlier than the new one, so a duplicate time can only sit right
    // here. With keys at 0, 1 and 2, a key at 1.5 gets index 2.
    const auto at = std::lower_bound(old.begin(), old.end(), key, ByTime);
    if (at != old.end() && at->time == key.time) {
        Log::error("Curve::AddKey: a key already exists at time " + std::to_string(key.time) +
                   "; key not added");
        return -1;
    }
    const auto index = at - old.begin();
    // A fresh block: copies made before still read the keys they were made with.
    std::vector<Keyframe> grown(old.begin(), old.end());
    grown.insert(grown.begin() + index, key);
    Assign(grown);
    return static_cast<int>(index);
}

} // namespace tv
