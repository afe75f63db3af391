/*
 * Checks that unusable JSON is turned away with a message naming the source and, for faults inside
 * the text, the path to the spot, instead of an exception. Parse takes text, ReadFile adds checks
 * on the file itself, and both obey limits on depth and size. Excerpt is tested apart, as it
 * shortens parsed values for display.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/core/JsonReader.h"
#include "support/ScratchFolder.h"

namespace tv {
namespace {

// Nested(9) is nine arrays inside one another, one more than the limit of 8 used below.
std::string Nested(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

struct BadText {
    const char* label;
    std::string text;
    const char* expected;  // the whole message after "doc.json: "
};

class JsonReaderRejects : public ::testing::TestWithParam<BadText> {};

TEST_P(JsonReaderRejects, WithTheSourceAndTheJsonPathAndNeverThrows) {
    std::string error;
    std::optional<nlohmann::json> doc;
    ASSERT_NO_THROW(doc = JsonReader::Parse(GetParam().text, "doc.json", JsonReader::Limits{8, 1000}, error));
    EXPECT_FALSE(doc);
    // rfind from position 0 matches only at the very start, so a case may leave out the parser's
    // wording that follows.
    EXPECT_EQ(error.rfind(std::string("doc.json: ") + GetParam().expected, 0), 0u) << error;
}

// Columns count from 1: the truncated text has 11 characters, so its error is at column 12, just
// past the end. The size case has no JSON path in its message.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonReaderRejects,
    ::testing::Values(
        BadText{"NumberBeyondDouble", R"({"a": [1, {"b": 1e999}]})", "/a/1/b: number 1e999 is out of range of a double (line 1"},
        BadText{"NegativeBeyondDouble", "[-1e400]", "/0: number -1e400 is out of range of a double"},
        BadText{"TooDeep", Nested(9), "/0/0/0/0/0/0/0/0: nested deeper than 8 levels"},
        BadText{"FarTooDeep", Nested(400), "/0/0/0/0/0/0/0/0: nested deeper than 8 levels"},
        BadText{"Truncated", R"({"a": [1, 2)", "/a/2: not valid JSON: parse error at line 1, column 12"},
        BadText{"TrailingText", R"({"a": 1} x)", "/: not valid JSON: parse error at line 1, column 10"},
        BadText{"Empty", "", "/: not valid JSON"},
        BadText{"TooLarge", std::string(1001, ' '), "larger than 1000 bytes"}),
    [](const auto& p) { return std::string(p.param.label); });

TEST(JsonReader, ReadsCommentsAndKeepsEveryValue) {
    std::string error;
    auto doc = JsonReader::Parse("// a car\n{\"a\": [1, 2.5, \"x\", null, true], \"b\": {\"c\": -3}}", "doc.json", {}, error);
    ASSERT_TRUE(doc) << error;
    EXPECT_EQ(*doc, nlohmann::json::parse(R"({"a": [1, 2.5, "x", null, true], "b": {"c": -3}})"));
}

class JsonReaderFiles : public ::testing::Test {
protected:
    tv::testing::ScratchFolder folder_{"json-reader"};
    // Initialised from folder_, so it must stay declared after it.
    std::filesystem::path dir_ = folder_.path();
};

TEST_F(JsonReaderFiles, OpenOnlyRegularFilesOfBoundedSizeAndNeverWait) {
    // Opening a pipe for reading normally blocks until a writer appears, and none ever does here;
    // a reader that waited would hang the test.
    const auto fifo = dir_ / "fifo.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto big = dir_ / "big.json";
    // The temporary stream closes at the end of this statement, so all 2002 bytes are on disk
    // before the read.
    std::ofstream(big) << "[" << std::string(2000, ' ') << "]";
    struct Case {
        std::filesystem::path file;
        std::string expected;
    };
    const Case cases[] = {
        {fifo, fifo.string() + ": not a regular file"},
        {"/dev/zero", "/dev/zero: not a regular file"},
        {dir_, dir_.string() + ": not a regular file"},
        {dir_ / "missing.json", (dir_ / "missing.json").string() + ": cannot be read (No such file or directory)"},
        {big, big.string() + ": larger than 1000 bytes"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(JsonReader::ReadFile(c.file, JsonReader::Limits{8, 1000}, error));
        EXPECT_EQ(error, c.expected);
    }
}

TEST(JsonReader, ExcerptsAreShortHoweverLargeOrDeepTheValue) {
    nlohmann::json deep = 1;
    for (int i = 0; i < 1000; ++i) deep = nlohmann::json::array({std::move(deep)});
    // The limit includes the dots: 7 brackets and 3 dots make 10. Below, a quote, 4 letters and 3
    // dots make 8.
    EXPECT_EQ(JsonReader::Excerpt(deep, 10), "[[[[[[[...");
    EXPECT_EQ(JsonReader::Excerpt(nlohmann::json(std::string(500, 'x')), 8), "\"xxxx...");
    EXPECT_EQ(JsonReader::Excerpt(nlohmann::json::parse(R"({"a":[1,2]})")), R"({"a":[1,2]})");
    // Cut inside a two-byte character (found by fuzz_json_reader): quoted, not thrown.
    const nlohmann::json accented(std::string(39, 'a') + "\xda\x9a" + std::string(20, 'b'));
    // The opening quote and 39 letters fill 40 bytes, so the two-byte character takes bytes 41 and
    // 42, and a cut after 41 splits it.
    std::string excerpt;
    ASSERT_NO_THROW(excerpt = JsonReader::Excerpt(accented));
    EXPECT_EQ(excerpt.substr(0, 10), "\"aaaaaaaaa");
}

} // namespace
} // namespace tv
