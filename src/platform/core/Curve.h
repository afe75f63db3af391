#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace tv {

/// One point of a Curve.
struct Keyframe {
    float time = 0.f;        ///< where the key sits, in the curve's time unit (often seconds or 0..1)
    float value = 0.f;       ///< curve value at `time`
    float inTangent = 0.f;   ///< slope arriving at the key, value per time unit; infinite = step
    float outTangent = 0.f;  ///< slope leaving the key, value per time unit; infinite = step
    bool operator==(const Keyframe&) const = default;
};

/// A designer-tuned function of one variable: keyframes joined by cubic Hermite segments.
/// Before the first key and after the last one it holds their values.
///
/// A value type whose keys never change in place: a copy shares its original's keys, and
/// AddKey gives the curve keys of its own. Many parts evaluate equal curves every step (a
/// car's four tyres, every car of a fleet); sharing lets them read one copy of the keys.
class Curve {
public:
    Curve() = default;
    /// Keys in any order; sorted by time, equal times keeping their order.
    explicit Curve(std::vector<Keyframe> initialKeys);
    /// Straight line from (t0, v0) to (t1, v1): both tangents equal the slope.
    static Curve Linear(float t0, float v0, float t1, float v1);
    /// Smooth S from (t0, v0) to (t1, v1): flat tangents at both ends.
    static Curve EaseInOut(float t0, float v0, float t1, float v1);
    /// Flat at `value` from t0 to t1.
    static Curve Constant(float t0, float t1, float value);

    /// Value at t; 0 for an empty curve.
    float Evaluate(float t) const;
    /// Inserts a key with flat tangents. Returns its index, or -1 (with an error logged) if
    /// a key already sits at that time.
    int AddKey(float time, float value);
    int AddKey(const Keyframe& key);

    /// The keys, sorted by time.
    std::span<const Keyframe> keys() const { return {keys_.get(), count_}; }
    /// Number of keys.
    std::size_t length() const { return count_; }
    /// Time of the first / last key; 0 for an empty curve.
    float FirstKeyTime() const { return count_ == 0 ? 0.f : keys_[0].time; }
    float LastKeyTime() const { return count_ == 0 ? 0.f : keys_[count_ - 1].time; }
    /// Whether both read the very same keys (one is a copy of the other, neither changed since).
    bool SharesKeysWith(const Curve& other) const { return keys_ == other.keys_; }
    /// The same keys, bit for bit (-0 and +0 differ, a NaN equals its copy).
    bool SameBitsAs(const Curve& other) const;

    /// Equal keys, compared as numbers; curves sharing their keys are equal.
    bool operator==(const Curve& other) const;

private:
    void Assign(const std::vector<Keyframe>& sorted);

    std::shared_ptr<const Keyframe[]> keys_;
    std::size_t count_ = 0;
};

} // namespace tv
