#pragma once

#include <cstdint>

namespace tv {

/// The city's own small random stream (splitmix64). It never touches the simulation's
/// generator, so building a city leaves the game's random sequence as it was, and the same
/// seed lays out the same city on every machine and standard library.
class CityRandom {
public:
    /// A stream for one part of the city: the map's seed mixed with up to two numbers
    /// (a block's column and row, say).
    explicit CityRandom(std::uint64_t seed, std::uint64_t a = 0, std::uint64_t b = 0)
        : state_(seed * 0x9E3779B97F4A7C15ull ^ (a + 1) * 0xBF58476D1CE4E5B9ull ^ (b + 1) * 0x94D049BB133111EBull) {
        Next();
    }

    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    /// Uniform in [0, 1).
    float Unit() { return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24); }
    /// Uniform in [lo, hi].
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
    /// Uniform whole number in [0, count); 0 for count <= 0.
    int Index(int count) { return count > 0 ? static_cast<int>(Next() % static_cast<std::uint64_t>(count)) : 0; }

private:
    std::uint64_t state_;
};

} // namespace tv
