/*
 * Turns a float or double into text according to a small set of format patterns. The format is
 * parsed first, and one that is not understood is logged and replaced by the general form. NaN and
 * infinities become words; other values are split into a sign and a string of decimal digits.
 * Rounding and layout then work on those digits instead of on binary arithmetic, so a value
 * written as 2.675 rounds to 2.68. The fixed and general formatters share the rounding step and
 * the digit lookup.
 */
#include "platform/core/NumberFormat.h"

#include "platform/core/Log.h"

#include <charconv>
#include <cmath>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>

namespace tv {
namespace {

// A finite non-negative number as decimal digits: value = 0.d1d2d3... * 10^pointPos,
// i.e. the first `pointPos` digits are the integer part (pointPos may be <= 0 or past the end).
struct Decimal {
    // 123.45 is "12345" with pointPos 3; 0.00123 is "123" with pointPos -2.
    std::string digits;
    int pointPos = 0;
};

// The fields after kind matter only for Fixed. The default, General, is also the fallback for
// unknown formats.
struct Pattern {
    enum class Kind { General, Fixed } kind = Kind::General;
    int decimals = 0;
    int minIntegerDigits = 1;
    bool thousands = false;
};

// Needs a finite value, since the text of NaN or infinity has no exponent to split at; Format
// filters those out first.
template <typename F>
Decimal ToDecimal(F magnitude) {
    // Shortest round-trip digits: the decimal number the value was written as.
    char buf[64];
    // 123.45 comes out as "1.2345e+02", so the digits are "12345" and the exponent 2.
    const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
    const std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
    const size_t e = text.find('e');
    Decimal d;
    for (char c : text.substr(0, e))
        if (c != '.') d.digits += c;
    int exponent = 0;
    const std::string_view expText = text.substr(e + 1);
    // from_chars accepts a minus sign but not a plus, so the plus is stepped over.
    const char* first = expText.data() + (expText.front() == '+' ? 1 : 0);
    std::from_chars(first, expText.data() + expText.size(), exponent);
    // Scientific form has one digit before the point, while Decimal has none, hence the shift by
    // one.
    d.pointPos = exponent + 1;
    if (d.digits == "0") d.pointPos = 1;
    return d;
}

// Keeps `keep` leading digits, rounding half away from zero on the dropped ones.
void RoundToDigits(Decimal& d, int keep) {
    // Nothing to drop; DigitAt supplies zeros for places past the end.
    if (keep >= static_cast<int>(d.digits.size())) return;
    // The value is under a tenth of the last kept place, too small to round up: 0.001 to one
    // decimal has keep = -2 + 1 = -1. With keep = 0 it can still round up, as 0.06 does to 0.1.
    if (keep < 0) {
        d.digits = "0";
        d.pointPos = 1;
        return;
    }
    const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    if (up) {
        // Carries leftwards through nines: 9.996 to two decimals keeps "999", which turns into
        // "000".
        int i = keep - 1;
        for (; i >= 0; --i) {
            if (d.digits[static_cast<size_t>(i)] == '9') {
                d.digits[static_cast<size_t>(i)] = '0';
            } else {
                ++d.digits[static_cast<size_t>(i)];
                break;
            }
        }
        // The carry ran off the front, so a new leading digit moves the point: "000" becomes
        // "1000" with pointPos 2, which reads as 10.00.
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.pointPos;
        }
    }
    // Gives zero one standard shape, including when no digits were kept, as for 0.04 to one
    // decimal.
    if (d.digits.empty() || d.digits.find_first_not_of('0') == std::string::npos) {
        d.digits = "0";
        d.pointPos = 1;
    }
}

// Places outside the stored digits read as zero on both sides, which lets the formatters pad
// without special cases.
char DigitAt(const Decimal& d, int index) {
    return index >= 0 && index < static_cast<int>(d.digits.size())
               ? d.digits[static_cast<size_t>(index)]
               : '0';
}

bool IsZero(const Decimal& d) { return d.digits.find_first_not_of('0') == std::string::npos; }

std::string FormatFixed(Decimal d, bool negative, const Pattern& p) {
    // Keeps the integer digits plus the decimals: 123.456 with two decimals keeps 3 + 2 = 5
    // digits, "12346". Rounding must come first because it can move the point.
    RoundToDigits(d, d.pointPos + p.decimals);
    std::string intPart;
    for (int i = 0; i < d.pointPos; ++i) intPart += DigitAt(d, i);
    // Leading zeros are dropped here and padded back by the loop below, so minIntegerDigits alone
    // decides how many show: 7 with pattern "00" gives "07".
    const size_t firstNonZero = intPart.find_first_not_of('0');
    intPart = firstNonZero == std::string::npos ? "" : intPart.substr(firstNonZero);
    while (static_cast<int>(intPart.size()) < p.minIntegerDigits) intPart.insert(0, 1, '0');

    std::string out;
    // Tested after rounding, so -0.004 with two decimals prints "0.00" without a minus.
    if (negative && !IsZero(d)) out += '-';
    if (p.thousands) {
        for (size_t i = 0; i < intPart.size(); ++i) {
            // A comma goes in wherever the digits left are a multiple of three: 1234567 gets them
            // at i = 1 and i = 4, giving 1,234,567.
            if (i > 0 && (intPart.size() - i) % 3 == 0) out += ',';
            out += intPart[i];
        }
    } else {
        out += intPart;
    }
    if (p.decimals > 0) {
        out += '.';
        // The index may start below zero: 0.05 has pointPos -1, so places -1 and 0 read as "05".
        for (int i = 0; i < p.decimals; ++i) out += DigitAt(d, d.pointPos + i);
    }
    return out;
}

std::string FormatGeneral(Decimal d, bool negative) {
    constexpr int kSignificant = 7;
    RoundToDigits(d, kSignificant);
    // Returns before the sign is added, so negative zero prints as plain "0".
    if (IsZero(d)) return "0";
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();

    std::string out = negative ? "-" : "";
    const int exponent = d.pointPos - 1;
    const int count = static_cast<int>(d.digits.size());
    // 0.0001 and 1234567 stay in plain form, while 0.00001 becomes "1e-05" and 12345678 becomes
    // "1.234568e+07".
    if (exponent < -4 || exponent >= kSignificant) {
        out += d.digits[0];
        if (count > 1) out += '.' + d.digits.substr(1);
        out += exponent < 0 ? "e-" : "e+";
        const int absExp = exponent < 0 ? -exponent : exponent;
        if (absExp < 10) out += '0';
        out += std::to_string(absExp);
    } else if (d.pointPos <= 0) {
        // 0.00123 has pointPos -2, so two zeros go between the point and "123".
        out += "0." + std::string(static_cast<size_t>(-d.pointPos), '0') + d.digits;
    } else {
        // Restores integer zeros that the trimming above removed: 1200 is held as "12" with
        // pointPos 4.
        for (int i = 0; i < d.pointPos; ++i) out += DigitAt(d, i);
        if (count > d.pointPos) out += '.' + d.digits.substr(static_cast<size_t>(d.pointPos));
    }
    return out;
}

std::optional<int> ParseCount(std::string_view text) {
    if (text.empty()) return 2;  // "F" and "N" alone mean two decimals
    int n = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // The pointer check refuses trailing text, so "F2x" is not taken as "F2".
    if (ec != std::errc{} || ptr != text.data() + text.size() || n < 0 || n > 15)
        return std::nullopt;
    return n;
}

// Patterns of zeros like "0", "00", "0.00".
std::optional<Pattern> ParseZeros(std::string_view text) {
    const size_t dot = text.find('.');
    const std::string_view intPart = text.substr(0, dot);
    const std::string_view fracPart = dot == std::string_view::npos ? "" : text.substr(dot + 1);
    const auto allZeros = [](std::string_view s) {
        return s.find_first_not_of('0') == std::string_view::npos;
    };
    // allZeros also accepts an empty part, so emptiness is tested separately: ".00" and "0." are
    // both refused.
    if (intPart.empty() || !allZeros(intPart) || !allZeros(fracPart)) return std::nullopt;
    if (dot != std::string_view::npos && fracPart.empty()) return std::nullopt;
    if (fracPart.size() > 15) return std::nullopt;
    Pattern p;
    p.kind = Pattern::Kind::Fixed;
    p.minIntegerDigits = static_cast<int>(intPart.size());
    p.decimals = static_cast<int>(fracPart.size());
    return p;
}

std::optional<Pattern> ParsePattern(std::string_view format) {
    if (format.empty()) return Pattern{};
    if (format == "{0}") return Pattern{};
    // Unwraps a placeholder and parses what is inside: "{0:0.00}" is handled as "0.00". The size
    // check ensures there is something between the colon and the brace.
    if (format.size() > 4 && format.substr(0, 3) == "{0:" && format.back() == '}')
        return ParsePattern(format.substr(3, format.size() - 4));
    const char head = format.front();
    if (head == 'F' || head == 'f' || head == 'N' || head == 'n') {
        const auto count = ParseCount(format.substr(1));
        if (!count) return std::nullopt;
        Pattern p;
        p.kind = Pattern::Kind::Fixed;
        p.decimals = *count;
        p.thousands = head == 'N' || head == 'n';
        return p;
    }
    return ParseZeros(format);
}

void ReportUnknownFormat(std::string_view format) {
    // Once per distinct format: UI texts are rebuilt every frame and would flood the log.
    static std::mutex mutex;
    // The transparent comparator allows lookup by string_view without building a string.
    static std::set<std::string, std::less<>> reported;
    {
        // This lock is released before Log::error takes the log's own mutex, so the two are not
        // held together.
        std::lock_guard lock(mutex);
        if (reported.contains(format)) return;
        reported.emplace(format);
    }
    Log::error("FormatNumber: unknown number format \"" + std::string(format) +
               "\"; using the general form");
}

template <typename F>
std::string Format(F value, std::string_view format) {
    // Parsed before the value is looked at, so a bad format is reported even when the value is
    // NaN.
    auto pattern = ParsePattern(format);
    if (!pattern) {
        ReportUnknownFormat(format);
        pattern = Pattern{};
    }
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    const bool negative = std::signbit(value);
    const Decimal d = ToDecimal(std::fabs(value));
    return pattern->kind == Pattern::Kind::General ? FormatGeneral(d, negative)
                                                   : FormatFixed(d, negative, *pattern);
}

} // namespace

std::string FormatNumber(double value, std::string_view format) { return Format(value, format); }
// Stays in float so the shortest digits are those of the float: 0.1f gives "1", whereas widening
// it to double would bring in digits such as 0.10000000149.
std::string FormatNumber(float value, std::string_view format) { return Format(value, format); }

} // namespace tv
