/*
 * Computes gradient noise from a fixed permutation table. PerlinNoise finds the grid cell of the
 * point, takes a hashed gradient at each of its four corners through Hash and Grad, and blends the
 * results with weights from Fade. No state changes at run time.
 */
#include "platform/core/PerlinNoise.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace tv::math {

namespace {

/// A fixed shuffle of 0..255 (Fisher-Yates driven by a small LCG), built once at compile time.
constexpr std::array<std::uint8_t, 256> MakePermutation() {
    std::array<std::uint8_t, 256> p{};
    for (int i = 0; i < 256; ++i) p[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    std::uint32_t state = 0x2545F491u;
    for (int i = 255; i > 0; --i) {
        state = state * 1664525u + 1013904223u;
        // Drops the low 8 bits, which repeat with short periods in a generator modulo 2^32.
        const int j = static_cast<int>((state >> 8) % static_cast<std::uint32_t>(i + 1));
        const std::uint8_t t = p[static_cast<std::size_t>(i)];
        p[static_cast<std::size_t>(i)] = p[static_cast<std::size_t>(j)];
        p[static_cast<std::size_t>(j)] = t;
    }
    return p;
}
constexpr std::array<std::uint8_t, 256> kPerm = MakePermutation();

// Masking makes corner 256 equal corner 0, so the pattern joins up where it repeats.
int Hash(int x, int y) { return kPerm[static_cast<std::size_t>((kPerm[static_cast<std::size_t>(x & 255)] + y) & 255)]; }

// The slope is zero at 0 and 1, so neighbouring cells meet without a crease.
float Fade(float t) { return t * t * t * (t * (t * 6.f - 15.f) + 10.f); }

/// Dot of the offset with one of eight unit-ish gradients picked by the hash.
float Grad(int hash, float x, float y) {
    switch (hash & 7) {
    case 0: return x + y;
    case 1: return -x + y;
    case 2: return x - y;
    case 3: return -x - y;
    case 4: return x;
    case 5: return -x;
    case 6: return y;
    default: return -y;
    }
}

float Mix(float a, float b, float t) { return a + (b - a) * t; }

} // namespace

float PerlinNoise(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
    const float fx = std::floor(x), fy = std::floor(y);
    // Also works below zero: x = -0.25 has floor -1, which gives cell 255 and dx = 0.75.
    const int xi = static_cast<int>(static_cast<std::int64_t>(fx) & 255);
    const int yi = static_cast<int>(static_cast<std::int64_t>(fy) & 255);
    const float dx = x - fx, dy = y - fy;
    const float u = Fade(dx), v = Fade(dy);
    const float n00 = Grad(Hash(xi, yi), dx, dy);
    const float n10 = Grad(Hash(xi + 1, yi), dx - 1.f, dy);
    const float n01 = Grad(Hash(xi, yi + 1), dx, dy - 1.f);
    const float n11 = Grad(Hash(xi + 1, yi + 1), dx - 1.f, dy - 1.f);
    const float n = Mix(Mix(n00, n10, u), Mix(n01, n11, u), v);  // about -1..1
    const float out = n * 0.5f + 0.5f;
    return out < 0.f ? 0.f : (out > 1.f ? 1.f : out);
}

} // namespace tv::math
