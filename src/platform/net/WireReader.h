#pragma once

#include "platform/net/WireType.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

/// The longest string, array and byte block a reader takes; a server reading its players
/// sets its own, smaller ones.
struct WireLimits {
    std::size_t stringBytes = kMaxStringBytes; ///< bytes of one string, 0-65535
    std::size_t arrayItems = kMaxArrayItems;   ///< items of one array, 0-65535
    std::size_t bytes = kMaxBytes;             ///< bytes of one byte block, 0-65535
};

/// Reads a typed value stream written by WireWriter. Each read names the field it expects;
/// the first value of another type, a stream that ends early or a length beyond the limits
/// stops the reader: that read and every later one fail and Error() says which field and why.
/// Nothing is read past the given bytes.
class WireReader {
public:
    explicit WireReader(std::span<const std::uint8_t> bytes, WireLimits limits = {})
        : bytes_(bytes), limits_(limits) {}

    bool Bool(std::string_view field, bool& out);
    bool Int(std::string_view field, std::int32_t& out);
    bool Float(std::string_view field, float& out);
    bool Double(std::string_view field, double& out);
    bool String(std::string_view field, std::string& out);
    bool Vector3(std::string_view field, std::array<float, 3>& out);
    bool Quaternion(std::string_view field, std::array<float, 4>& out);
    /// Fills `out` (its capacity is kept, so a reused vector allocates only when it grows).
    bool IntArray(std::string_view field, std::vector<std::int32_t>& out);
    bool Bytes(std::string_view field, std::vector<std::uint8_t>& out);
    /// Fills `out`, reusing its strings' capacity.
    bool StringArray(std::string_view field, std::vector<std::string>& out);
    /// Checks a string array and steps over it without keeping (or allocating for) it.
    bool SkipStringArray(std::string_view field);
    /// Checks one value of any type against the limits and steps over it.
    bool SkipValue(std::string_view field);

    bool Failed() const { return !error_.empty(); }
    /// "field \"x\": expected float, found string", or empty.
    const std::string& Error() const { return error_; }
    /// True when every byte was read (a message with bytes left over is malformed too).
    bool AtEnd() const { return offset_ == bytes_.size(); }
    /// Fails unless every byte was read.
    bool ExpectEnd(std::string_view what);
    /// Records a failure of the caller's own checks (a value out of range), naming the field.
    void Fail(std::string_view field, std::string_view why);

private:
    bool Begin(std::string_view field, WireType type);
    bool Take(std::string_view field, void* out, std::size_t size);
    bool Length(std::string_view field, std::size_t limit, std::size_t& out);

    std::span<const std::uint8_t> bytes_;
    WireLimits limits_;
    std::size_t offset_ = 0;
    std::string error_;
};

} // namespace tv
