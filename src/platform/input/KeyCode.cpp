/*
 * Converts between KeyCode values and binding control names through one table indexed by the
 * enum's value.
 */
#include "platform/input/KeyCode.h"

#include <array>
#include <cctype>
#include <string>

#include "platform/core/TextCompare.h"

namespace tv {
namespace {

// The order must follow the KeyCode enum, since both lookups cast between index and key. Leaving
// out an entry still compiles, but shifts the later names and leaves an empty one at the end.
constexpr std::array<std::string_view, kKeyCodeCount> kNames = {
    "none",
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
    "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z",
    "digit0", "digit1", "digit2", "digit3", "digit4", "digit5", "digit6", "digit7", "digit8", "digit9",
    "leftArrow", "rightArrow", "upArrow", "downArrow",
    "space", "enter", "escape", "backspace", "tab", "delete",
    "leftShift", "rightShift", "leftCtrl", "rightCtrl", "leftAlt", "rightAlt",
    "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12",
};


} // namespace

std::string_view KeyControlName(KeyCode key) {
    auto i = static_cast<std::size_t>(key);
    return i < kNames.size() ? kNames[i] : std::string_view{"none"};
}

std::optional<KeyCode> KeyFromControlName(std::string_view name) {
    // "7" gives Digit0 + 7, which is Digit7.
    if (name.size() == 1 && std::isdigit(static_cast<unsigned char>(name[0])))
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Digit0) + (name[0] - '0'));
    // The table holds "enter", "leftCtrl" and "rightCtrl", so these other spellings need their own
    // tests.
    if (EqualsIgnoringCase(name, "return")) return KeyCode::Return;
    if (EqualsIgnoringCase(name, "leftControl")) return KeyCode::LeftControl;
    if (EqualsIgnoringCase(name, "rightControl")) return KeyCode::RightControl;
    // Starting at 1 keeps "none" from resolving to a key.
    for (std::size_t i = 1; i < kNames.size(); ++i)
        if (EqualsIgnoringCase(name, kNames[i])) return static_cast<KeyCode>(i);
    return std::nullopt;
}

} // namespace tv
