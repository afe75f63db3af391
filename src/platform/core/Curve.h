#pragma once

#include <cstddef>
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
class Curve {
public:
    /// The keys, sorted by time. AddKey keeps the order; code that fills this directly
    /// should call SortKeys() afterwards.
    std::vector<Keyframe> keys;

    Curve() = default;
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
    void SortKeys();

    /// Number of keys.
    std::size_t length() const { return keys.size(); }
    /// Time of the first / last key; 0 for an empty curve.
    float FirstKeyTime() const { return keys.empty() ? 0.f : keys.front().time; }
    float LastKeyTime() const { return keys.empty() ? 0.f : keys.back().time; }

    bool operator==(const Curve&) const = default;
};

} // namespace tv
