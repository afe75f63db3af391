/*
 * Checks and stores the preferences given as KEY=VALUE. StoredKindOf decides the type from the key
 * alone, and both Check and Apply use it, so a value is tested as the type it will be stored as.
 * Check is meant to run first: it reports the first bad entry and stores nothing, while Apply
 * passes over bad entries without a word.
 */
#include "app/PrefOptions.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "platform/core/TextExcerpt.h"
#include "platform/prefs/PreferenceStore.h"
#include "shell/LongPrefs.h"
#include "shell/PrefKeys.h"

namespace tv {

namespace {

enum class Kind { None, Int, Float, Text, Long };

// The one table of accepted keys, matched exactly and with case. A new preference has to be listed
// here under its stored type, or Check refuses it.
Kind StoredKindOf(std::string_view key) {
    using namespace prefkeys;
    for (std::string_view k : {kScene, kGameType, kIsMultiplayer, kFramerate, kResolution, kShadows, kEffects,
                               kPosteffects, kControlType, kPlayerCar})
        if (key == k) return Kind::Int;
    if (key == kAntialising || key == kMasterVolume) return Kind::Float;
    for (std::string_view k : {kUserID, kUserName, kCurrentRaceID, kColorTrophyTruck, kColorTeshka})
        if (key == k) return Kind::Text;
    for (std::string_view k : {kSkinDeffault, kDanceDeffault, kRaceDeffault})
        if (key == k) return Kind::Long;
    return Kind::None;
}

// Succeeds only if the number fills the whole text: "12x" stops early and fails, as do an empty
// text, a leading space and a plus sign. The type sets the range, so 2147483648 fails as 32-bit
// and passes as 64-bit.
template <class T> bool ParseWhole(std::string_view text, T& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && end == text.data() + text.size() && !text.empty();
}

bool ParseFloat(const std::string& text, float& out) {
    // stof reports how much it read, so "1.5x" gives 3 of 4 characters and fails. It throws on
    // text with no number and on values out of range, and it accepts "inf" and "nan", which
    // isfinite then refuses.
    std::size_t used = 0;
    try {
        out = std::stof(text, &used);
    } catch (const std::exception&) {
        return false;
    }
    return used == text.size() && std::isfinite(out);
}

std::string Quoted(std::string_view text) { return "'" + ShortenText(text) + "'"; }

struct Entry {
    std::string key;
    std::string value;
};

Entry Split(const std::string& entry) {
    // Cuts at the first equals sign, so "K=a=b" keeps "a=b" as the value. "K" and "K=" both come
    // out with an empty value, which is why Check looks for the sign in the raw text.
    const auto eq = entry.find('=');
    if (eq == std::string::npos) return {entry, {}};
    return {entry.substr(0, eq), entry.substr(eq + 1)};
}

} // namespace

void PrefOptions::Register(CLI::App& app) {
    app.add_option("--pref", entries,
                   "Store a game preference before the first scene, KEY=VALUE typed as the game stores the key "
                   "(repeatable), e.g. --pref Shadows=2");
}

std::string PrefOptions::Check() const {
    for (const std::string& raw : entries) {
        const Entry e = Split(raw);
        const std::string quoted = "--pref " + Quoted(raw);
        if (raw.find('=') == std::string::npos) return quoted + ": expected KEY=VALUE";
        const Kind kind = StoredKindOf(e.key);
        std::int32_t i = 0;
        std::int64_t l = 0;
        float f = 0.f;
        switch (kind) {
        case Kind::None: return quoted + ": " + Quoted(e.key) + " is not a preference of the game";
        case Kind::Int:
            if (!ParseWhole(e.value, i)) return quoted + ": " + e.key + " takes a whole number (32-bit)";
            break;
        case Kind::Long:
            if (!ParseWhole(e.value, l)) return quoted + ": " + e.key + " takes a whole number (64-bit)";
            break;
        case Kind::Float:
            if (!ParseFloat(e.value, f)) return quoted + ": " + e.key + " takes a finite number";
            break;
        // Text takes any value, the empty one included.
        case Kind::Text: break;
        }
    }
    return {};
}

void PrefOptions::Apply(PreferenceStore& prefs) const {
    // Goes in command-line order, so for a key given twice the later value is set last.
    for (const std::string& raw : entries) {
        const Entry e = Split(raw);
        std::int32_t i = 0;
        std::int64_t l = 0;
        float f = 0.f;
        switch (StoredKindOf(e.key)) {
        case Kind::Int:
            if (ParseWhole(e.value, i)) prefs.SetInt(e.key, i);
            break;
        case Kind::Long:
            // 64-bit values go through LongPrefs rather than a setter of the store itself.
            if (ParseWhole(e.value, l)) LongPrefs::SetLong(prefs, e.key, l);
            break;
        case Kind::Float:
            if (ParseFloat(e.value, f)) prefs.SetFloat(e.key, f);
            break;
        case Kind::Text: prefs.SetString(e.key, e.value); break;
        case Kind::None: break;
        }
    }
}

} // namespace tv
