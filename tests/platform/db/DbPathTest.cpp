/*
 * Tests the paths that address a place in a JSON database: which keys are valid, how a path
 * becomes a URL and is read back, and how deep it may go. KeyProblem describes what is wrong with
 * a key or returns nothing, and both Child and FromUrl return an empty result for a bad key, so a
 * path that exists holds only valid keys.
 */
#include "platform/db/DbPath.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(DbPathTest, KeyRules) {
    struct Case {
        std::string key;
        const char* problem; // nullptr: valid
    };
    // The limit counts bytes, not characters. The key with a NUL needs its explicit length of 5,
    // since the text would otherwise end at the NUL and be the valid key "nul". The bytes C2 85
    // are well-formed UTF-8 but encode a control character, so they fail for that reason.
    const std::vector<Case> cases = {
        {"RaceTimers 1", nullptr},
        {"AAAAAAAAAAAAAAAAAAAAAA", nullptr},
        {"Ünïcødé ✓ 🏎", nullptr},
        {std::string(768, 'k'), nullptr},
        {std::string(769, 'k'), "over 768 bytes"},
        {"", "empty key"},
        {"a.b", "'.'"},
        {"a$", "'$'"},
        {"#", "'#'"},
        {"[0]", "'['"},
        {"a]", "']'"},
        {"a/b", "'/'"},
        {"tab\there", "control"},
        {std::string("nul\0x", 5), "control"},
        {"del\x7f", "control"},
        {"c1\xc2\x85", "control"},
        {"\xff\xfe", "not UTF-8"},
        {"\xc0\xaf", "not UTF-8"},          // overlong "/"
        {"\xed\xa0\x80", "not UTF-8"},      // a surrogate
        {"cut\xe2\x82", "not UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const auto problem = DbPath::KeyProblem(c.key);
        if (!c.problem) {
            // The message is built only if the expectation fails, so an empty result is never
            // dereferenced here.
            EXPECT_FALSE(problem) << *problem;
        } else {
            ASSERT_TRUE(problem);
            EXPECT_NE(problem->find(c.problem), std::string::npos) << *problem;
        }
    }
}

TEST(DbPathTest, UrlsRoundTripAndNeverSplitAKey) {
    const auto path = DbPath().Child("RaceTimers 1")->Child("1")->Child("Ünï ✓");
    ASSERT_TRUE(path);
    // Each key is encoded byte by byte, so "Ü" becomes %C3%9C; only the slashes between keys stay
    // plain.
    EXPECT_EQ(path->ToUrl(), "/RaceTimers%201/1/%C3%9Cn%C3%AF%20%E2%9C%93.json");
    EXPECT_EQ(DbPath::FromUrl(path->ToUrl()), path);
    EXPECT_EQ(path->ToString(), "RaceTimers 1/1/Ünï ✓");
    // The root has no keys, which leaves just the suffix.
    EXPECT_EQ(DbPath().ToUrl(), "/.json");
    EXPECT_EQ(DbPath::FromUrl("/.json")->Depth(), 0u);

    struct Bad {
        const char* url;
        const char* problem;
    };
    // An encoded slash is decoded inside its key and then refused, so it cannot turn one key into
    // two. Keys in the messages are counted from 1: in "/a//b.json" the empty one is key 2.
    for (const auto& bad : std::vector<Bad>{{"/a%2Fb.json", "'/'"},
                                            {"/a//b.json", "empty key at key 2"},
                                            {"/a/.json", "empty key"},
                                            {"/a.json/b", "/<keys>.json"},
                                            {"a.json", "/<keys>.json"},
                                            {"/a%4.json", "percent"},
                                            {"/a%zz.json", "percent"},
                                            {"/a%00.json", "control"}}) {
        SCOPED_TRACE(bad.url);
        std::string problem;
        EXPECT_FALSE(DbPath::FromUrl(bad.url, &problem));
        EXPECT_NE(problem.find(bad.problem), std::string::npos) << problem;
    }
}

TEST(DbPathTest, ChildRefusesBadKeysAndDepthOver32) {
    EXPECT_FALSE(DbPath().Child(""));
    EXPECT_FALSE(DbPath().Child("a/b"));
    DbPath deep;
    // Child leaves the path as it is and returns a longer one, so the result is assigned back.
    for (int i = 0; i < 32; ++i) deep = *deep.Child("k");
    EXPECT_EQ(deep.Depth(), 32u);
    EXPECT_FALSE(deep.Child("k"));
    std::string url;
    // A URL with 33 keys shows that parsing keeps the same depth limit as Child.
    for (int i = 0; i < 33; ++i) url += "/k";
    EXPECT_FALSE(DbPath::FromUrl(url + ".json"));
}

} // namespace
} // namespace tv
