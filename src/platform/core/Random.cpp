#include "platform/core/Random.h"

#include <cmath>

namespace tv {
namespace {

uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

} // namespace

Random::Random(uint64_t seed) { Seed(seed); }

void Random::Seed(uint64_t seed) {
    uint64_t x = seed;
    const uint64_t a = SplitMix64(x);
    const uint64_t b = SplitMix64(x);
    state_ = {static_cast<uint32_t>(a), static_cast<uint32_t>(a >> 32), static_cast<uint32_t>(b),
              static_cast<uint32_t>(b >> 32)};
    // An all-zero state would only ever produce zeros.
    if ((state_[0] | state_[1] | state_[2] | state_[3]) == 0) state_[0] = 1;
}

uint32_t Random::NextU32() {
    const uint32_t result = Rotl(state_[1] * 5u, 7) * 9u;
    const uint32_t t = state_[1] << 9;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = Rotl(state_[3], 11);
    return result;
}

float Random::Value() {
    // 24 bits fit a float exactly; dividing by 2^24 - 1 makes both 0 and 1 reachable.
    return static_cast<float>(NextU32() >> 8) / 16777215.f;
}

float Random::Range(float min, float max) {
    const float t = Value();
    // This form returns min at t = 0 and max at t = 1 exactly.
    return min * (1.f - t) + max * t;
}

uint32_t Random::Below(uint64_t span) {
    if (span >= (1ull << 32)) return NextU32();
    const auto s = static_cast<uint32_t>(span);
    // Lemire's multiply-and-reject: unbiased with one multiplication in the common case.
    uint64_t m = static_cast<uint64_t>(NextU32()) * s;
    auto low = static_cast<uint32_t>(m);
    if (low < s) {
        const uint32_t threshold = (0u - s) % s;
        while (low < threshold) {
            m = static_cast<uint64_t>(NextU32()) * s;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<uint32_t>(m >> 32);
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    const auto span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    return static_cast<int>(static_cast<int64_t>(min) + Below(span));
}

int Random::RangeInclusive(int min, int max) {
    if (max <= min) return min;
    const auto span = static_cast<uint64_t>(static_cast<int64_t>(max) - min + 1);
    return static_cast<int>(static_cast<int64_t>(min) + Below(span));
}

Vector3 Random::InsideUnitSphere() {
    for (;;) {
        const Vector3 p{Signed(), Signed(), Signed()};
        if (glm::dot(p, p) <= 1.f) return p;
    }
}

Vector3 Random::OnUnitSphere() {
    for (;;) {
        const Vector3 p{Signed(), Signed(), Signed()};
        const float sqr = glm::dot(p, p);
        // Points too near the centre have an imprecise direction.
        if (sqr <= 1.f && sqr > 1e-4f) return p / std::sqrt(sqr);
    }
}

Vector2 Random::InsideUnitCircle() {
    for (;;) {
        const Vector2 p{Signed(), Signed()};
        if (glm::dot(p, p) <= 1.f) return p;
    }
}

Quaternion Random::RotationUniform() {
    // A uniform point of the 4-ball, pushed onto its surface, is a uniform unit quaternion.
    for (;;) {
        const float w = Signed(), x = Signed(), y = Signed(), z = Signed();
        const float sqr = w * w + x * x + y * y + z * z;
        if (sqr <= 1.f && sqr > 1e-4f) {
            const float inv = 1.f / std::sqrt(sqr);
            return Quaternion(w * inv, x * inv, y * inv, z * inv);
        }
    }
}

} // namespace tv
