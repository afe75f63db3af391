/*
 * Stores a 64-bit integer as two 32-bit preference entries and joins them again on reading.
 * Writing and the defaults for reading share one split, so a value or default comes back bit for
 * bit.
 */
#include "shell/LongPrefs.h"

#include "platform/prefs/PreferenceStore.h"

#include <algorithm>
#include <array>
#include <string>

namespace tv {

namespace {

std::string Join(std::string_view key, std::string_view suffix) {
    std::string joined;
    joined.reserve(key.size() + suffix.size());
    joined.append(key).append(suffix);
    return joined;
}

// Reads one half without building a heap string for the usual short keys.
std::int32_t ReadHalf(const PreferenceStore& store, std::string_view key, std::string_view suffix,
                      std::int32_t defaultValue) {
    std::array<char, 64> buffer;
    // With the 9-character high suffix, keys of up to 55 characters fit the stack buffer for both
    // halves; longer ones take the heap string.
    if (key.size() + suffix.size() > buffer.size()) return store.GetInt(Join(key, suffix), defaultValue);
    std::copy(key.begin(), key.end(), buffer.begin());
    std::copy(suffix.begin(), suffix.end(), buffer.begin() + static_cast<std::ptrdiff_t>(key.size()));
    return store.GetInt(std::string_view(buffer.data(), key.size() + suffix.size()), defaultValue);
}

} // namespace

void LongPrefs::SplitLong(std::int64_t input, std::int32_t& lowBits, std::int32_t& highBits) {
    // Going through unsigned keeps the bit pattern: 5000000000 splits into high 1 and low
    // 705032704, and -1 into -1 and -1.
    lowBits = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(input)));
    highBits = static_cast<std::int32_t>(input >> 32);
}

// The halves default separately, so if only one is stored the other comes from defaultValue.
std::int64_t LongPrefs::GetLong(const PreferenceStore& store, std::string_view key, std::int64_t defaultValue) {
    std::int32_t lowDefault = 0;
    std::int32_t highDefault = 0;
    SplitLong(defaultValue, lowDefault, highDefault);
    const std::int32_t low = ReadHalf(store, key, kLowSuffix, lowDefault);
    const std::int32_t high = ReadHalf(store, key, kHighSuffix, highDefault);
    // The low half must be widened as unsigned: high 0 with low -1 gives 4294967295, whereas sign
    // extension would overwrite the high half.
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(high)) << 32) |
                                     static_cast<std::uint32_t>(low));
}

std::int64_t LongPrefs::GetLong(const PreferenceStore& store, std::string_view key) {
    return GetLong(store, key, 0);
}

void LongPrefs::SetLong(PreferenceStore& store, std::string_view key, std::int64_t value) {
    std::int32_t low = 0;
    std::int32_t high = 0;
    SplitLong(value, low, high);
    store.SetInt(Join(key, kLowSuffix), low);
    store.SetInt(Join(key, kHighSuffix), high);
}

} // namespace tv
