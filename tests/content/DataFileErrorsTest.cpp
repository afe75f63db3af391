/*
 * Feeds broken data files to the loaders and checks that each is refused with a message that names
 * the file, the place and the fault. Two tables drive it: one pairs a document with a hole in it
 * with values that break the JSON reading itself, the other holds whole files that are readable
 * JSON but break a loader's own rule. Each table row carries a function that hides the loader's
 * differing signature, so a single test body per table writes the file to a scratch folder, loads
 * it and searches the error text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "content/CarCatalog.h"
#include "content/CitySceneData.h"
#include "content/DriveScript.h"
#include "content/SceneCatalog.h"
#include "content/UiScript.h"
#include "content/city/CityMap.h"
#include "platform/core/Engine.h"
#include "platform/core/JsonReader.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/TemplateBlocks.h"
#include "platform/input/InputActionAsset.h"
#include "race/StuntManager.h"
#include "support/ScratchFolder.h"

namespace tv {
namespace {

// Every loader of a data file reads through the one JSON reader: a number beyond a double,
// nesting far beyond the format's own and a cut-off file all end in one message naming the
// file and the place, never in an exception or a crash.

struct Loader {
    const char* name;
    const char* document;  // '%' marks where the bad value goes
    const char* path;      // JSON path of that place
    // Returns whether the file was accepted; the message of a refusal goes into the string.
    std::function<bool(const std::filesystem::path&, std::string&)> load;
};

struct BadValue {
    const char* name;
    std::string text;
    const char* what;  // fragment of the message after the path
};

// Tests pick a row by its index, so a new loader is covered against each bad value just by adding
// it here.
const Loader kLoaders[] = {
    {"DriveScript", R"([{"t": 0}, {"t": %}])", "/1/t",
     [](const std::filesystem::path& f, std::string& e) { return DriveScript::Load(f, e).has_value(); }},
    {"CarTemplate", R"({"name": "Car", "children": [{"position": %}]})", "/children/0/position",
     [](const std::filesystem::path& f, std::string& e) {
         // The template is checked against the component types of an engine, so they must be
         // registered before the load.
         Engine engine;
         SceneCatalog::RegisterTypes(engine);
         return ObjectTemplate::LoadFile(f, engine.types(), e).has_value();
     }},
    {"CityMap", R"({"extent": {"min": %}})", "/extent/min",
     [](const std::filesystem::path& f, std::string& e) { return CityMap::LoadFile(f, e).has_value(); }},
    {"InputAsset", R"({"maps": [{"name": %}]})", "/maps/0/name",
     [](const std::filesystem::path& f, std::string& e) { return InputActionAsset::Load(f, &e) != nullptr; }},
    {"UiScript", R"([{"wait": 1}, {"wait": %}])", "/1/wait",
     [](const std::filesystem::path& f, std::string& e) { return UiScript::Load(f, e).has_value(); }},
    {"CitySceneData", R"({"stunts": {}, "camera": {"start": %}})", "/camera/start",
     [](const std::filesystem::path& f, std::string& e) { return CitySceneData::Load(f, e).has_value(); }},
};

// A car template the way the game reads it: its shared blocks expanded, then its tree checked.
bool LoadCarTemplate(const std::filesystem::path& f, std::string& e) {
    // Each stage runs only if the one before succeeded, so the error text comes from the stage
    // that refused the file. Expansion changes the JSON in place, which means that the final check
    // reports places in the expanded tree.
    auto json = JsonReader::ReadFile(f, ObjectTemplate::kFileLimits, e);
    if (!json || !TemplateBlocks::Expand(*json, f.string(), e)) return false;
    Engine engine;
    SceneCatalog::RegisterTypes(engine);
    return ObjectTemplate::FromJson(std::move(*json), f.string(), engine.types(), e).has_value();
}

// The 5000 brackets are balanced, so that value is well-formed JSON and can be refused for its
// depth alone. The cut-off string has no closing quote and swallows the rest of the document.
const BadValue kBadValues[] = {
    {"NumberBeyondDouble", "1e999", "number 1e999 is out of range of a double"},
    {"DeepNesting", std::string(5000, '[') + std::string(5000, ']'), "nested deeper than"},
    {"CutOff", "\"unfinished", "not valid JSON"},
};

// The parameter is a pair of indexes: first into kLoaders, then into kBadValues.
class DataFileErrors : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(DataFileErrors, NameTheFileAndThePlaceAndNeverThrow) {
    const Loader& loader = kLoaders[std::get<0>(GetParam())];
    const BadValue& bad = kBadValues[std::get<1>(GetParam())];
    std::string text = loader.document;
    // Replaces the first '%' only, and throws if there is none, so a document needs exactly one.
    // For DriveScript and 1e999 the text becomes [{"t": 0}, {"t": 1e999}], and the message must
    // contain the file name followed by ": /1/t".
    text.replace(text.find('%'), 1, bad.text);
    const tv::testing::ScratchFolder folder("bad-data");
    const auto file = folder.path() / (std::string(loader.name) + "-" + bad.name + ".json");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the loader opens it.
    std::ofstream(file) << text;

    std::string error;
    // Starts as true so that the check below passes only when the loader itself returned false.
    bool loaded = true;
    ASSERT_NO_THROW(loaded = loader.load(file, error));
    EXPECT_FALSE(loaded);
    EXPECT_NE(error.find(file.string() + ": " + loader.path), std::string::npos) << error;
    EXPECT_NE(error.find(bad.what), std::string::npos) << error;
}

// Six loaders times three bad values give 18 tests; the ranges follow the table sizes.
INSTANTIATE_TEST_SUITE_P(Loaders, DataFileErrors,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kLoaders))),
                                            ::testing::Range(0, static_cast<int>(std::size(kBadValues)))),
                         [](const auto& p) {
                             // Joins the two names, as in "DriveScriptNumberBeyondDouble".
                             // GoogleTest requires test names to be unique and free of spaces and
                             // punctuation, so the names in both tables must keep to letters and
                             // digits.
                             return std::string(kLoaders[std::get<0>(p.param)].name) +
                                    kBadValues[std::get<1>(p.param)].name;
                         });

// Past the JSON itself, each loader's own rules speak the same notation: the file, the JSON
// pointer of the place, what is wrong there.
struct BadFile {
    // Serves as both the file name and the test name, so it must be unique in the table.
    const char* name;
    const char* text;
    const char* message;  // after "<file>: " (a loader that finds several problems lists each)
    std::function<bool(const std::filesystem::path&, std::string&)> load;
};

// The car template rows go through LoadCarTemplate because blocks must be expanded first. In the
// block field case the bad -1 is written under "set", yet the expected place is the component's
// position in the expanded tree, /children/0/components/0/brakeForce.
const BadFile kBadFiles[] = {
    {"DriveScriptOutOfOrder", R"([{"t": 2}, {"t": 1}])", "/1/t: key frames must be in time order",
     [](const std::filesystem::path& f, std::string& e) { return DriveScript::Load(f, e).has_value(); }},
    {"CarTemplateUnknownType", R"({"name": "Car", "children": [{"components": [{"type": "Gizmo"}]}]})",
     "/children/0/components/0/type: unknown component type 'Gizmo'", LoadCarTemplate},
    {"CarTemplateListEntry",
     R"({"name": "Car", "components": [{"type": "GearboxTransmission", "gears": [{"ratio": 1}, {"ratio": 1e30}]}]})",
     "/components/0/gears/1/ratio: 1e+30 is outside -50.0..50.0", LoadCarTemplate},
    {"CarTemplateUnknownBlock", R"({"name": "Car", "blocks": {}, "children": [{"block": "wheel"}]})",
     "/children/0/block: no block \"wheel\" in \"blocks\"", LoadCarTemplate},
    {"CarTemplateBlockField", R"({"name": "Car", "blocks": {"w": {"components": [{"type": "Suspension"}]}},
                                  "children": [{"block": "w", "set": {"/components/0/brakeForce": -1}}]})",
     "/children/0/components/0/brakeForce: -1 is outside 0.0..100.0", LoadCarTemplate},
    {"CityMapRequiredKey", R"({"extent": {"min": [0, 0], "max": [10, 5]}})", "/streets: missing",
     [](const std::filesystem::path& f, std::string& e) { return CityMap::LoadFile(f, e).has_value(); }},
    {"InputAssetMapName", R"({"maps": [{"actions": []}]})", "/maps/0: missing \"name\"",
     [](const std::filesystem::path& f, std::string& e) { return InputActionAsset::Load(f, &e) != nullptr; }},
    {"UiScriptWait", R"([{"scene": "Menu"}, {"wait": -1}])", "/1/wait: must be a number of seconds >= 0",
     [](const std::filesystem::path& f, std::string& e) { return UiScript::Load(f, e).has_value(); }},
    {"UiScriptExpectKey", R"([{"expect": {"screen": "Menu"}}])", "/0/expect/screen: unknown key (scene, prefs, active)",
     [](const std::filesystem::path& f, std::string& e) { return UiScript::Load(f, e).has_value(); }},
    {"CitySceneDataField", R"({"stunts": {"jumpScoreRate": true}, "camera": {"start": [0, 4, -10], "follow": {}}})",
     "/stunts/jumpScoreRate: expected a number",
     [](const std::filesystem::path& f, std::string& e) {
         // The wrong type may be refused on loading or on applying to a real StuntManager; both
         // write to the same error string, so the test accepts either.
         auto data = CitySceneData::Load(f, e);
         if (!data) return false;
         Engine engine;
         SceneCatalog::RegisterTypes(engine);
         return data->ApplyStunts(engine.CreateGameObject("StuntManager").AddComponent<StuntManager>(), e);
     }},
};

class LoaderRules : public ::testing::TestWithParam<int> {};

TEST_P(LoaderRules, NameTheFileTheJsonPointerAndWhatIsWrong) {
    const BadFile& bad = kBadFiles[GetParam()];
    const tv::testing::ScratchFolder folder("bad-rules");
    const auto file = folder.path() / (std::string(bad.name) + ".json");
    std::ofstream(file) << bad.text;
    std::string error;
    bool loaded = true;
    ASSERT_NO_THROW(loaded = bad.load(file, error));
    EXPECT_FALSE(loaded);
    // Searched for as a part of the error and not compared whole, since a loader may list further
    // problems around it.
    const std::string expected = file.string() + ": " + bad.message;
    EXPECT_NE(error.find(expected), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Files, LoaderRules, ::testing::Range(0, static_cast<int>(std::size(kBadFiles))),
                         [](const auto& p) { return std::string(kBadFiles[p.param].name); });

} // namespace
} // namespace tv
