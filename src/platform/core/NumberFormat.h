#pragma once

#include <concepts>
#include <string>
#include <string_view>

namespace tv {

/// Formats a number for UI text. Formats:
///   ""              shortest general form, at most 7 significant digits ("%g"-like)
///   "0", "F0"       no decimals; "F1".."F15" that many decimals ("F" alone: two)
///   "0.0", "0.00"   as many decimals as zeros after the point; zeros before it set the
///                   minimum count of integer digits ("00.0" -> "05.3")
///   "n0", "n1", ... thousands separated with ',' and that many decimals ("N" works too)
///   "{0}"           the general form
///   "{0:00}"        the wrapped pattern, here at least two integer digits ("{0:000}" three)
/// Halves round away from zero, judged on the decimal value as written (0.125 -> "0.13"),
/// not on the nearest binary fraction. A result that rounds to zero never shows a minus sign.
/// An unknown format is reported once per distinct format and falls back to the general form.
std::string FormatNumber(double value, std::string_view format);

/// Float values are rounded on their own shortest decimal form, so 2.675f with "0.00" gives
/// "2.68" although the float is slightly below 2.675.
std::string FormatNumber(float value, std::string_view format);

template <std::integral T>
std::string FormatNumber(T value, std::string_view format) {
    return FormatNumber(static_cast<double>(value), format);
}

} // namespace tv
