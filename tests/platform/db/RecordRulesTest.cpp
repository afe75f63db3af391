/*
 * Checks the text rules for record fields and the Base64Url coding, with no storage or server
 * involved. The rule functions that end in Problem give something truthy for refused text and
 * something falsy for accepted text, so EXPECT_FALSE means the value is allowed. Accepted and
 * refused values sit side by side at each limit, which pins the limit exactly.
 */
#include "platform/db/Base64Url.h"
#include "platform/db/RecordRules.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(RecordRulesTest, RaceTimes) {
    struct Case {
        const char* time;
        long long value; // -1: refused
    };
    // The last three digits may be at most 099 and the whole at most 5999099: 83045 passes while
    // 83100 and 5999100 do not. Leading zeros, signs, spaces and exponents are refused too, so a
    // time has one spelling.
    for (const auto& c : std::vector<Case>{{"1", 1},
                                           {"83045", 83045},
                                           {"5999099", 5999099},
                                           {"59099", 59099},
                                           {"60000", 60000},
                                           {"99", 99},
                                           {"100", -1},
                                           {"83100", -1},
                                           {"5999100", -1},
                                           {"6000000", -1},
                                           {"99999999", -1},
                                           {"0", -1},
                                           {"083045", -1},
                                           {"", -1},
                                           {"-5", -1},
                                           {"8304 ", -1},
                                           {"1e5", -1}}) {
        SCOPED_TRACE(c.time);
        const auto parsed = RecordRules::ParseTime(c.time);
        EXPECT_EQ(parsed.value_or(-1), c.value);
        // TimeProblem and ParseTime must agree on every row, or a time could pass the check and
        // then fail to parse.
        EXPECT_EQ(!RecordRules::TimeProblem(c.time), c.value >= 0);
    }
}

TEST(RecordRulesTest, NamesPlacesAndIds) {
    EXPECT_FALSE(RecordRules::NameProblem("Red"));
    EXPECT_FALSE(RecordRules::NameProblem(std::string(32, 'n')));
    // The limit of 32 counts characters, not bytes.
    EXPECT_FALSE(RecordRules::NameProblem("ééééééééééééééééééééééééééééééé\u00e9")); // 32 characters, 64 bytes
    EXPECT_TRUE(RecordRules::NameProblem(std::string(33, 'n')));
    EXPECT_TRUE(RecordRules::NameProblem(""));
    EXPECT_TRUE(RecordRules::NameProblem("a\nb"));
    EXPECT_TRUE(RecordRules::NameProblem("a\x7f"));
    for (const char* good : {"1", "9", "10", "99"}) EXPECT_FALSE(RecordRules::PlaceProblem(good)) << good;
    for (const char* bad : {"", "0", "01", "100", "1a", "-1"}) EXPECT_TRUE(RecordRules::PlaceProblem(bad)) << bad;
    // An id has 22 characters, with - and _ allowed; 21 characters, or a slash, are refused.
    EXPECT_FALSE(RecordRules::PlayerIdProblem("AAAAAAAAAAAAAAAAAAAA-_"));
    EXPECT_TRUE(RecordRules::PlayerIdProblem("AAAAAAAAAAAAAAAAAAAAA"));
    EXPECT_TRUE(RecordRules::PlayerIdProblem("AAAAAAAAAAAAAAAAAAAAA/"));
}

TEST(RecordRulesTest, Base64UrlRoundTripsAndRefusesForeignText) {
    for (std::size_t length = 0; length < 40; ++length) {
        std::string bytes;
        // The values pass 255 and wrap (i = 7 gives 270, stored as 14), so high bytes are covered
        // as well as low ones.
        for (std::size_t i = 0; i < length; ++i) bytes += static_cast<char>(i * 37 + 11);
        const auto text = EncodeBase64Url(bytes);
        EXPECT_EQ(text.find_first_of("+/="), std::string::npos);
        EXPECT_EQ(DecodeBase64Url(text), bytes);
    }
    // 16 bytes are 128 bits; at 6 bits a character that takes 22 characters, with no padding.
    EXPECT_EQ(EncodeBase64Url(std::string(16, '\xff')).size(), 22u);
    EXPECT_FALSE(DecodeBase64Url("ab+c"));
    // Five characters leave one over after a group of four, and its 6 bits cannot hold a byte.
    EXPECT_FALSE(DecodeBase64Url("abcde"));
    EXPECT_FALSE(DecodeBase64Url("AB")); // stray low bits: not the encoding of any bytes
}

} // namespace
} // namespace tv
