#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tv {

/// The type code in front of every value of a wire stream (shared by the game and the rooms
/// server; a code's meaning never changes, new types take new codes).
enum class WireType : std::uint8_t {
    Bool = 1,       ///< 1 byte, 0 or 1
    Int = 2,        ///< int32
    Float = 3,      ///< IEEE float32
    Double = 4,     ///< IEEE float64
    String = 5,     ///< uint16 length, UTF-8 bytes
    Vector3 = 6,    ///< 3 x float32
    Quaternion = 7, ///< 4 x float32, x y z w
    IntArray = 8,   ///< uint16 count, count x int32
    Bytes = 9,      ///< uint16 length, raw bytes
    StringArray = 10, ///< uint16 count, count x (uint16 length, UTF-8 bytes)
};

inline constexpr std::size_t kMaxStringBytes = 1024;
inline constexpr std::size_t kMaxArrayItems = 256;
inline constexpr std::size_t kMaxBytes = 4096;

/// "bool", "int", ... or "unknown type 0x2a".
std::string_view WireTypeName(std::uint8_t code);

} // namespace tv
