#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "content/DriveScript.h"
#include "content/SceneCatalog.h"
#include "content/city/CityMap.h"
#include "platform/core/Engine.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/input/InputActionAsset.h"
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
    std::function<bool(const std::filesystem::path&, std::string&)> load;
};

struct BadValue {
    const char* name;
    std::string text;
    const char* what;  // fragment of the message after the path
};

const Loader kLoaders[] = {
    {"DriveScript", R"([{"t": 0}, {"t": %}])", "/1/t",
     [](const std::filesystem::path& f, std::string& e) { return DriveScript::Load(f, e).has_value(); }},
    {"CarTemplate", R"({"name": "Car", "children": [{"position": %}]})", "/children/0/position",
     [](const std::filesystem::path& f, std::string& e) {
         Engine engine;
         SceneCatalog::RegisterTypes(engine);
         return ObjectTemplate::LoadFile(f, engine.types(), e).has_value();
     }},
    {"CityMap", R"({"extent": {"min": %}})", "/extent/min",
     [](const std::filesystem::path& f, std::string& e) { return CityMap::LoadFile(f, e).has_value(); }},
    {"InputAsset", R"({"maps": [{"name": %}]})", "/maps/0/name",
     [](const std::filesystem::path& f, std::string& e) { return InputActionAsset::Load(f, &e) != nullptr; }},
};

const BadValue kBadValues[] = {
    {"NumberBeyondDouble", "1e999", "number 1e999 is out of range of a double"},
    {"DeepNesting", std::string(5000, '[') + std::string(5000, ']'), "nested deeper than"},
    {"CutOff", "\"unfinished", "not valid JSON"},
};

class DataFileErrors : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(DataFileErrors, NameTheFileAndThePlaceAndNeverThrow) {
    const Loader& loader = kLoaders[std::get<0>(GetParam())];
    const BadValue& bad = kBadValues[std::get<1>(GetParam())];
    std::string text = loader.document;
    text.replace(text.find('%'), 1, bad.text);
    const tv::testing::ScratchFolder folder("bad-data");
    const auto file = folder.path() / (std::string(loader.name) + "-" + bad.name + ".json");
    std::ofstream(file) << text;

    std::string error;
    bool loaded = true;
    ASSERT_NO_THROW(loaded = loader.load(file, error));
    EXPECT_FALSE(loaded);
    EXPECT_NE(error.find(file.string() + ": " + loader.path), std::string::npos) << error;
    EXPECT_NE(error.find(bad.what), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Loaders, DataFileErrors,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kLoaders))),
                                            ::testing::Range(0, static_cast<int>(std::size(kBadValues)))),
                         [](const auto& p) {
                             return std::string(kLoaders[std::get<0>(p.param)].name) +
                                    kBadValues[std::get<1>(p.param)].name;
                         });

} // namespace
} // namespace tv
