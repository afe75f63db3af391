/*
 * Compares the text FormatNumber returns with literal strings. One table drives double values
 * through whole numbers, fixed decimals, thousands separators, zero-padded placeholders and the
 * general form. Separate tests cover negative zero, float and integer arguments, non-finite values
 * and formats that are not recognised, where the log is read back as well.
 */
#include "platform/core/NumberFormat.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <limits>

namespace tv {
namespace {

// The value is held as a double, so float and integer arguments need the tests of their own
// further down.
struct Case {
    double value;
    const char* format;
    const char* expected;
};

TEST(NumberFormatTest, FormatsTable) {
    // Halves round away from zero on the decimal as typed: 2.5 gives 3, -2.5 gives -3, and 1.005
    // gives 1.01 although the nearest double lies slightly below it. A result that rounds to zero
    // loses its sign, as with -0.4 and -0.001.
    const Case cases[] = {
        // No decimals.
        {12.4, "0", "12"},
        {12.5, "0", "13"},
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {0.5, "F0", "1"},
        {-0.4, "F0", "0"},
        {1234567.0, "F0", "1234567"},
        {9.5, "0", "10"},
        // Fixed decimals.
        {0.125, "0.00", "0.13"},
        {-0.125, "0.00", "-0.13"},
        {1.005, "0.00", "1.01"},
        {2.675, "0.00", "2.68"},
        {0.05, "0.0", "0.1"},
        {3.0, "0.00", "3.00"},
        {9.999, "0.00", "10.00"},
        {-0.001, "0.00", "0.00"},
        {12.3456, "F1", "12.3"},
        {12.35, "F1", "12.4"},
        {0.0000015, "F6", "0.000002"},
        {1.5, "F3", "1.500"},
        {7.0, "00.0", "07.0"},
        // Thousands separators.
        {1234567.0, "n0", "1,234,567"},
        {-1234567.5, "n0", "-1,234,568"},
        {999.5, "n0", "1,000"},
        {100.0, "n0", "100"},
        {0.0, "n0", "0"},
        {1234.5678, "n2", "1,234.57"},
        {1234.55, "N1", "1,234.6"},
        // Minimum integer digits.
        {5.0, "{0:00}", "05"},
        {59.0, "{0:00}", "59"},
        {123.0, "{0:00}", "123"},
        {4.5, "{0:00}", "05"},
        {-3.0, "{0:00}", "-03"},
        {7.0, "{0:000}", "007"},
        {1.25, "{0:0.0}", "1.3"},
        // General form.
        {0.0, "", "0"},
        {1.5, "", "1.5"},
        {-42.0, "", "-42"},
        {0.1, "", "0.1"},
        {1234567.0, "", "1234567"},
        {12345678.0, "", "1.234568e+07"},
        {3.14159265358979, "", "3.141593"},
        {0.0001, "", "0.0001"},
        {0.00001234, "", "1.234e-05"},
        {2.0, "{0}", "2"},
    };
    // EXPECT lets the loop go on after a failing row, and the streamed value and format tell which
    // row it was.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, FormatNumber(c.value, c.format)) << c.value << " with \"" << c.format << '"';
}

TEST(NumberFormatTest, NegativeZeroPrintsWithoutSign) {
    EXPECT_EQ("0", FormatNumber(-0.0, "0"));
    EXPECT_EQ("0.00", FormatNumber(-0.0, "0.00"));
    EXPECT_EQ("0", FormatNumber(-0.0, ""));
    EXPECT_EQ("00", FormatNumber(-0.0, "{0:00}"));
}

TEST(NumberFormatTest, FloatsRoundOnTheirOwnDecimalValue) {
    // 2.675f is stored as 2.67499995...; the reader typed 2.675 and expects 2.68.
    EXPECT_EQ("2.68", FormatNumber(2.675f, "0.00"));
    // 0.25f is exact in binary, so this is a true half and goes up to 0.3.
    EXPECT_EQ("0.3", FormatNumber(0.25f, "0.0"));
    EXPECT_EQ("0.1", FormatNumber(0.1f, ""));
    EXPECT_EQ("16.7", FormatNumber(1.f / 60.f * 1000.f, "0.0"));
}

TEST(NumberFormatTest, IntegersFormatExactly) {
    EXPECT_EQ("1,000,000", FormatNumber(1000000, "n0"));
    EXPECT_EQ("09", FormatNumber(9, "{0:00}"));
    EXPECT_EQ("-7", FormatNumber(-7, ""));
    // This is 2 to the power 53; above it a double can no longer hold every integer.
    EXPECT_EQ("9007199254740992", FormatNumber(9007199254740992LL, "0"));
}

TEST(NumberFormatTest, NonFiniteValuesHaveNames) {
    EXPECT_EQ("NaN", FormatNumber(std::numeric_limits<double>::quiet_NaN(), "0.00"));
    EXPECT_EQ("Infinity", FormatNumber(std::numeric_limits<double>::infinity(), "n0"));
    EXPECT_EQ("-Infinity", FormatNumber(-std::numeric_limits<float>::infinity(), ""));
}

TEST(NumberFormatTest, UnknownFormatIsReportedOnceAndFallsBackToGeneral) {
    // The capture has to exist before the first call, or the single report would be missed. The
    // second call with the same string must add no entry.
    LogCapture capture;
    EXPECT_EQ("1.5", FormatNumber(1.5, "#bogus-format-1"));
    EXPECT_EQ("2.25", FormatNumber(2.25, "#bogus-format-1"));
    EXPECT_EQ(1, capture.count("#bogus-format-1"));
    // A valid beginning is not enough: "0.0x" is rejected as a whole, so the result is the general
    // "3" and not "3.0".
    EXPECT_EQ("3", FormatNumber(3.0, "0.0x"));
    EXPECT_EQ("3", FormatNumber(3.0, "F99"));
    EXPECT_TRUE(capture.contains("\"0.0x\""));
    EXPECT_TRUE(capture.contains("\"F99\""));
}

} // namespace
} // namespace tv
