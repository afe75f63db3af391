/*
 * Tests the step that replaces references to named blocks in a JSON tree by full copies of those
 * blocks. Expand works on the tree in place: the "blocks" table disappears, and an object with a
 * "block" key becomes a copy of that block, with its own keys laid over it and its "set" values
 * written at the places their JSON pointers name. On a mistake it returns false with a message
 * that names the file and the place. The tests compare whole trees or messages, and check that
 * runaway copying is stopped.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/TemplateBlocks.h"

namespace tv {
namespace {

using json = nlohmann::json;

TEST(TemplateBlocks, AReferenceBecomesItsBlockWithItsOwnKeysAndPlacesSet) {
    // "FL" uses the wheel block directly, while "RL" uses "rear", which itself builds on the
    // wheel. The changes add up along that chain: rear turns steer off and renames the Rim's tag,
    // then RL changes the second number of range from 2 to 3.
    json tree = json::parse(R"({
        "name": "car",
        "blocks": {
            "wheel": {"name": "?", "position": [0, 0, 0],
                      "components": [{"type": "Suspension", "steer": true, "range": [1, 2]}],
                      "children": [{"name": "Rim", "tag": "Untagged"}]},
            "rear": {"block": "wheel", "set": {"/components/0/steer": false, "/children/0/tag": "BackWheel"}}
        },
        "children": [
            {"name": "Body"},
            {"block": "wheel", "name": "FL", "position": [-1, 0, 1], "set": {"/components/0/wheel": "FL/Rim"}},
            {"block": "rear", "name": "RL", "set": {"/components/0/range/1": 3}}
        ]})");
    std::string error;
    ASSERT_TRUE(TemplateBlocks::Expand(tree, "car.json", error)) << error;
    // None of "blocks", "block" and "set" is left. FL gains a "wheel" key the block never had, so
    // the last step of a pointer may create a key. RL gives no position, nor does rear, so it
    // keeps the wheel's [0, 0, 0].
    EXPECT_EQ(tree, json::parse(R"({
        "name": "car",
        "children": [
            {"name": "Body"},
            {"name": "FL", "position": [-1, 0, 1],
             "components": [{"type": "Suspension", "steer": true, "range": [1, 2], "wheel": "FL/Rim"}],
             "children": [{"name": "Rim", "tag": "Untagged"}]},
            {"name": "RL", "position": [0, 0, 0],
             "components": [{"type": "Suspension", "steer": false, "range": [1, 3]}],
             "children": [{"name": "Rim", "tag": "BackWheel"}]}
        ]})"));
}

TEST(TemplateBlocks, ATreeWithoutBlocksStaysAsItIs) {
    json tree = json::parse(R"({"name": "a", "children": [{"name": "b", "children": [{"name": "c"}]}]})");
    // Expand changes its argument, so the comparison needs a copy made beforehand.
    const json before = tree;
    std::string error;
    ASSERT_TRUE(TemplateBlocks::Expand(tree, "a.json", error)) << error;
    EXPECT_EQ(tree, before);
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits
// only. The message is compared as a whole, including the file name.
struct BadBlocks {
    const char* name;
    const char* text;
    const char* message;
};

class TemplateBlocksErrors : public ::testing::TestWithParam<BadBlocks> {};

// Each mistake names the file and the JSON pointer of the place, never expands half a tree
// into a car that drives.
TEST_P(TemplateBlocksErrors, NameTheFileAndThePlace) {
    json tree = json::parse(GetParam().text);
    std::string error;
    EXPECT_FALSE(TemplateBlocks::Expand(tree, "car.json", error));
    EXPECT_EQ(error, GetParam().message);
}

// A "set" pointer is a single key, so its slashes appear as ~1 in the reported path:
// "/compnents/0/x" becomes "~1compnents~10~1x", where "~10" is a slash followed by 0. An index one
// past the end of an array is refused, not appended. A mistake inside a block is reported where
// the block is defined, not where it is used, and a loop is reported at the reference that closes
// it: a needs b, and b needs a again.
INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateBlocksErrors,
    ::testing::Values(
        BadBlocks{"BlocksNotAnObject", R"({"blocks": [1], "children": []})",
                  "car.json: /blocks: expected an object of named blocks"},
        BadBlocks{"UnknownBlock", R"({"blocks": {}, "children": [{"name": "a"}, {"block": "wheel"}]})",
                  "car.json: /children/1/block: no block \"wheel\" in \"blocks\""},
        BadBlocks{"NameNotAString", R"({"blocks": {}, "children": [{"block": 3}]})",
                  "car.json: /children/0/block: expected a block's name"},
        BadBlocks{"BlockNotAnObject", R"({"blocks": {"w": 1}, "children": [{"block": "w"}]})",
                  "car.json: /blocks/w: a block is an object"},
        BadBlocks{"BuildsOnItself",
                  R"({"blocks": {"a": {"block": "b"}, "b": {"block": "a"}}, "children": [{"block": "a"}]})",
                  "car.json: /blocks/b/block: block \"a\" builds on itself"},
        BadBlocks{"SetNotAnObject", R"({"blocks": {"w": {}}, "children": [{"block": "w", "set": []}]})",
                  "car.json: /children/0/set: expected an object of JSON pointers and values"},
        BadBlocks{"NotAPointer", R"({"blocks": {"w": {}}, "children": [{"block": "w", "set": {"name": 1}}]})",
                  "car.json: /children/0/set/name: not a JSON pointer"},
        BadBlocks{"NoParent",
                  R"({"blocks": {"w": {"components": []}}, "children": [{"block": "w", "set": {"/compnents/0/x": 1}}]})",
                  "car.json: /children/0/set/~1compnents~10~1x: no such place in block \"w\""},
        BadBlocks{"PastTheArrayEnd",
                  R"({"blocks": {"w": {"components": [{}]}}, "children": [{"block": "w", "set": {"/components/1": {}}}]})",
                  "car.json: /children/0/set/~1components~11: no such place in block \"w\""},
        BadBlocks{"InsideABlock",
                  R"({"blocks": {"w": {"children": [{"block": "x"}]}}, "children": [{"block": "w"}]})",
                  "car.json: /blocks/w/children/0/block: no block \"x\" in \"blocks\""}),
    [](const auto& p) { return std::string(p.param.name); });

// Blocks whose children copy other blocks multiply; a short file cannot make an endless tree.
TEST(TemplateBlocks, CopiesAreCapped) {
    json blocks = json::object();
    blocks["b0"] = json::object();
    // Each block holds four references to the one below it, so b20 stands for 4^20, about 1.1
    // trillion, copies of b0. The sixth level alone already has 4^6 = 4096, so the limit has to
    // apply while copying, not once the tree is complete.
    for (int i = 1; i <= 20; ++i) {
        json kids = json::array();
        for (int k = 0; k < 4; ++k) kids.push_back({{"block", "b" + std::to_string(i - 1)}});
        blocks["b" + std::to_string(i)] = {{"children", kids}};
    }
    json tree = {{"blocks", blocks}, {"children", json::array({{{"block", "b20"}}})}};
    std::string error;
    EXPECT_FALSE(TemplateBlocks::Expand(tree, "car.json", error));
    // Only part of the message is checked, so the place where the count ran over is left open.
    EXPECT_NE(error.find("more than 4096 block copies in one file"), std::string::npos) << error;
}

} // namespace
} // namespace tv
