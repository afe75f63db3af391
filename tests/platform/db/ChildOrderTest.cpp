#include "platform/db/ChildOrder.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

using Json = nlohmann::json;

TEST(ChildOrderTest, OrdersByTypeThenValueThenKey) {
    // Listed in the expected order; the node gets them shuffled.
    const std::vector<std::pair<std::string, Json>> expected = {
        {"absent", Json::object()},
        {"null", {{"Time", nullptr}}},
        {"false", {{"Time", false}}},
        {"true", {{"Time", true}}},
        {"minus", {{"Time", -1.5}}},
        {"two", {{"Time", 2}}},
        {"digits 9000", {{"Time", "9000"}}},
        {"digits a 83045", {{"Time", "83045"}}},
        {"digits b 83045", {{"Time", "83045"}}},
        {"digits 100000", {{"Time", "100000"}}},
        {"digits long", {{"Time", "123456789012345678901234567890"}}},
        {"text 1:23", {{"Time", "1:23"}}},
        {"text Z", {{"Time", "Z"}}},
        {"text a", {{"Time", "a"}}},
        {"text é", {{"Time", "\u00e9"}}},
        {"object", {{"Time", {{"x", 1}}}}},
        {"plain string child", "not an object"},
    };
    Json node = Json::object();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& [key, value] = expected[(i * 7) % expected.size()];
        node[key] = value;
    }
    ASSERT_EQ(node.size(), expected.size());
    const auto sorted = ChildOrder("Time").Sorted(node);
    std::vector<std::string> keys;
    for (const auto& [key, value] : sorted) keys.push_back(key);
    std::vector<std::string> wanted;
    for (const auto& [key, value] : expected) wanted.push_back(key);
    // A child that is not an object has no "Time": it ranks with the absent and null ones,
    // which go by key.
    wanted.erase(wanted.end() - 1);
    wanted.insert(wanted.begin() + 2, "plain string child");
    EXPECT_EQ(keys, wanted);
}

TEST(ChildOrderTest, DigitStringsCompareByValueIgnoringLeadingZeros) {
    const auto cmp = [](const char* a, const char* b) { return ChildOrder::CompareValues(Json(a), Json(b)); };
    EXPECT_LT(cmp("83045", "100000"), 0);
    EXPECT_GT(cmp("100000", "83045"), 0);
    EXPECT_EQ(cmp("083045", "83045"), 0);
    EXPECT_EQ(cmp("0", "000"), 0);
    EXPECT_LT(cmp("99999999999999999999", "100000000000000000000"), 0);
    EXPECT_LT(cmp("5", "-5"), 0); // "-5" is text, after every digit string
}

} // namespace
} // namespace tv
