#pragma once

#include "platform/net/WireType.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

/// Writes a typed value stream: each value is its type code followed by its bytes,
/// little-endian. Clear() keeps the buffer, so a writer reused each update allocates only
/// while its largest message grows.
class WireWriter {
public:
    void Clear() { bytes_.clear(); }
    void Reserve(std::size_t size) { bytes_.reserve(size); }

    void Bool(bool value);
    void Int(std::int32_t value);
    void Float(float value);
    void Double(double value);
    /// At most kMaxStringBytes bytes; a longer text is cut there.
    void String(std::string_view text);
    void Vector3(const std::array<float, 3>& value);
    void Quaternion(const std::array<float, 4>& value); ///< x, y, z, w
    /// At most kMaxArrayItems items; more are cut there.
    void IntArray(std::span<const std::int32_t> values);
    /// At most kMaxArrayItems texts of at most kMaxStringBytes bytes each; more are cut there.
    void StringArray(std::span<const std::string> texts);
    /// At most kMaxBytes bytes; more are cut there.
    void Bytes(std::span<const std::uint8_t> data);

    std::span<const std::uint8_t> Data() const { return bytes_; }
    std::size_t Size() const { return bytes_.size(); }

private:
    void Raw(const void* data, std::size_t size);
    void Type(WireType type) { bytes_.push_back(static_cast<std::uint8_t>(type)); }
    void U16(std::uint16_t value);

    std::vector<std::uint8_t> bytes_;
};

} // namespace tv
