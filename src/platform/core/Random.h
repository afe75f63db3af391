#pragma once

#include "platform/core/MathTypes.h"

#include <array>
#include <cstdint>

namespace tv {

/// Small, fast, seeded generator (xoshiro128**, seeded through splitmix64). The sequence
/// depends only on the seed: no standard-library distributions and no trigonometry, so runs
/// replay identically on every compiler and machine. Not for cryptography.
class Random {
public:
    explicit Random(uint64_t seed);
    void Seed(uint64_t seed);

    uint32_t NextU32();
    /// Uniform in [0, 1], both ends included.
    float Value();
    /// Uniform in [min, max], both ends included (the order of the bounds does not matter).
    float Range(float min, float max);
    /// Uniform integer in [min, maxExclusive); min when maxExclusive <= min.
    int Range(int min, int maxExclusive);
    /// Uniform integer in [min, max]; min when max <= min.
    int RangeInclusive(int min, int max);
    /// Uniform point in the unit ball (boundary included).
    Vector3 InsideUnitSphere();
    /// Uniform direction (unit length).
    Vector3 OnUnitSphere();
    /// Uniform point in the unit disc (boundary included).
    Vector2 InsideUnitCircle();
    /// Uniformly distributed rotation.
    Quaternion RotationUniform();

private:
    /// Uniform in [0, span) without modulo bias; span in 1 .. 2^32.
    uint32_t Below(uint64_t span);
    /// Uniform in [-1, 1].
    float Signed() { return Value() * 2.f - 1.f; }

    std::array<uint32_t, 4> state_{};
};

} // namespace tv
