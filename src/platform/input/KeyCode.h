#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace tv {

/// The keys the game and its tools listen to. Letters and digits are by position on a US
/// layout, so WASD stays WASD on any keyboard.
enum class KeyCode : unsigned char {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    LeftArrow, RightArrow, UpArrow, DownArrow,
    Space, Return, Escape, Backspace, Tab, Delete,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

inline constexpr std::size_t kKeyCodeCount = static_cast<std::size_t>(KeyCode::Count);

/// Control name of a key in action bindings ("space", "leftArrow", "a", "digit1", "f5").
std::string_view KeyControlName(KeyCode key);
/// The key for a binding control name; also accepts "1" for "digit1" and "enter" for
/// "return". Case-insensitive.
std::optional<KeyCode> KeyFromControlName(std::string_view name);

} // namespace tv
