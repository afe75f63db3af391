/*
 * Keeps one paint entry per car in the preferences, as text of two numbers with a space between.
 * The stored player car selects the key, so reads and writes follow the current choice. Read
 * returns the two fields as text, and ParseInt can turn such text into a number with a fallback.
 */
#include "shell/PaintPrefs.h"

#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "shell/LongPrefs.h"
#include "shell/PrefKeys.h"

#include <charconv>

namespace tv {

std::optional<std::string_view> PaintPrefs::KeyForCar(std::int32_t playerCar) {
    switch (playerCar) {
    case 0: return prefkeys::kColorTrophyTruck;
    case 1: return prefkeys::kColorTeshka;
    // An unknown car has no key, which makes Read return nothing and Write store nothing.
    default: return std::nullopt;
    }
}

std::optional<std::string_view> PaintPrefs::CurrentKey(const PreferenceStore& store) {
    return KeyForCar(store.GetInt(prefkeys::kPlayerCar, prefkeys::kPlayerCarDefault));
}

std::string PaintPrefs::DefaultValue(const PreferenceStore& store) {
    // Only the low 32 bits of the stored long are kept, so 4294967297 yields "1 0".
    const auto skin = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(LongPrefs::GetLong(store, prefkeys::kSkinDeffault, prefkeys::kLongDefault)));
    return std::to_string(skin) + " 0";
}

// "3 7" gives car "3" and paint "7"; "3" leaves paint empty, and in "3 7 9" the last part is
// dropped.
PaintFields PaintPrefs::Split(std::string_view text) {
    PaintFields fields;
    const std::size_t first = text.find(' ');
    fields.car = std::string(text.substr(0, first));
    if (first != std::string_view::npos) {
        const std::string_view rest = text.substr(first + 1);
        fields.paint = std::string(rest.substr(0, rest.find(' ')));
    }
    return fields;
}

std::optional<PaintFields> PaintPrefs::Read(const PreferenceStore& store) {
    const auto key = CurrentKey(store);
    if (!key) return std::nullopt;
    const std::string text = store.GetString(*key, DefaultValue(store));
    const std::size_t space = text.find(' ');
    // A malformed entry is only logged; its fields are still split and returned, possibly empty.
    if (space == std::string::npos || text.find(' ', space + 1) != std::string::npos) {
        Log::error("preferences: paint '" + std::string(*key) + "' holds \"" + text +
                   "\", expected two numbers separated by one space");
    }
    return Split(text);
}

bool PaintPrefs::Write(PreferenceStore& store, std::int32_t carIndex, std::int32_t paintIndex) {
    const auto key = CurrentKey(store);
    if (!key) return false;
    store.SetString(*key, std::to_string(carIndex) + " " + std::to_string(paintIndex));
    return true;
}

std::int32_t PaintPrefs::ParseInt(std::string_view text, std::int32_t fallback, std::string_view key) {
    std::string_view digits = text;
    // from_chars rejects a leading plus, so one is removed, but "+-5" keeps its plus and fails.
    if (digits.size() > 1 && digits.front() == '+' && digits[1] != '-') digits.remove_prefix(1);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole text must be consumed, so "5x", " 5", empty text and values beyond 32 bits all
    // give the fallback.
    if (error == std::errc() && end == digits.data() + digits.size() && !digits.empty()) return value;
    Log::error("preferences: '" + std::string(key) + "' holds \"" + std::string(text) +
               "\", not a whole number; using " + std::to_string(fallback));
    return fallback;
}

} // namespace tv
