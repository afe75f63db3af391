#pragma once

#include <cstdint>
#include <string_view>

namespace tv {

class PreferenceStore;

/// A 64-bit signed integer kept in the preference store as two 32-bit int entries:
/// key + "_lowBits" holds bits 0-31 and key + "_highBits" bits 32-63, each reinterpreted as
/// a signed 32-bit value. Nothing is stored under the key itself.
class LongPrefs {
public:
    /// Reads both halves, each defaulting to the matching half of `defaultValue`, and
    /// returns (high << 32) | (low as unsigned 32-bit). A never-written key gives back
    /// `defaultValue` exactly.
    static std::int64_t GetLong(const PreferenceStore& store, std::string_view key, std::int64_t defaultValue);
    /// The same with both halves defaulting to 0.
    static std::int64_t GetLong(const PreferenceStore& store, std::string_view key);
    /// Writes the low half to key + "_lowBits", then the high half to key + "_highBits".
    static void SetLong(PreferenceStore& store, std::string_view key, std::int64_t value);
    /// lowBits = bits 0-31 of `input`, highBits = bits 32-63, both as two's complement.
    static void SplitLong(std::int64_t input, std::int32_t& lowBits, std::int32_t& highBits);

    static constexpr std::string_view kLowSuffix = "_lowBits";
    static constexpr std::string_view kHighSuffix = "_highBits";
};

} // namespace tv
