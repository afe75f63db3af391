#pragma once

#include <cstdint>
#include <cstring>

namespace tv {

/// Whether two plain values (floats, vectors, quaternions) hold the same bits: -0 and +0
/// differ, a NaN equals its own copy. Compared word by word in registers; a library memcmp
/// call costs more than the compare for values this small.
template <class T> bool SameBits(const T& a, const T& b) {
    static_assert(sizeof(T) % sizeof(std::uint32_t) == 0, "compared in 32-bit words");
    constexpr std::size_t kWords = sizeof(T) / sizeof(std::uint32_t);
    std::uint32_t x[kWords], y[kWords];
    std::memcpy(x, &a, sizeof(T));
    std::memcpy(y, &b, sizeof(T));
    std::uint32_t diff = 0;
    for (std::size_t i = 0; i < kWords; ++i) diff |= x[i] ^ y[i];
    return diff == 0;
}

} // namespace tv
