// Surfaces named in data come from the materials file: each user gets its own copy, a broken
// entry is left out with its place in the log, and a missing file or name says which.

#include "platform/render/MaterialLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "support/ScratchFolder.h"

namespace tv {
namespace {

TEST(MaterialLibrary, EntriesAreCopiedOutAndBrokenOnesAreLeftOutWithTheirPlace) {
    tv::testing::ScratchFolder folder{"materials"};
    const auto file = folder.path() / "materials.json";
    // The temporary stream closes at the end of this statement, so the whole text is on disk
    // before ReadFile opens it.
    std::ofstream(file) << R"({"render": {
        "Glass": {"color": [0.2, 0.3, 0.4, 0.5], "emission": [1, 0.5, 0], "transparent": true,
                  "doubleSided": true, "lit": false, "floats": {"_Glossiness": 0.9}},
        "Red": {"color": "red"},
        "Shiny": {"shine": 1},
        "Three": 3,
        "Odd float": {"floats": {"_Glow": "bright"}}}})";
    Engine engine;
    MaterialLibrary& library = MaterialLibrary::Of(engine);
    // Capturing starts before ReadFile so that complaints made while reading are kept for the
    // checks further down.
    LogCapture log;
    library.ReadFile(file);

    std::string error;
    auto a = library.Make("Glass", error);
    auto b = library.Make("Glass", error);
    ASSERT_TRUE(a && b) << error;
    // Compares the pointers; the two materials have equal contents.
    EXPECT_NE(a, b) << "each user its own copy";
    EXPECT_EQ(a->name, "Glass");
    EXPECT_EQ(a->color, (Color{0.2f, 0.3f, 0.4f, 0.5f}));
    // The file gives three numbers for the emission, and the missing alpha becomes 1.
    EXPECT_EQ(a->emission, (Color{1.f, 0.5f, 0.f, 1.f}));
    EXPECT_TRUE(a->transparent);
    EXPECT_TRUE(a->doubleSided);
    EXPECT_FALSE(a->lit);
    EXPECT_FLOAT_EQ(a->GetFloat("_Glossiness"), 0.9f);
    a->emission = Color{0.f, 0.f, 0.f, 1.f};
    // The first copy has just been made black, so getting the file's colour again shows that the
    // library's own entry was not touched.
    EXPECT_EQ(library.Make("Glass", error)->emission, (Color{1.f, 0.5f, 0.f, 1.f})) << "a change stays with its copy";

    struct Broken {
        const char* name;
        // The place is written as a slash path from the top of the file, followed by the reason.
        // For "Red" only the place is checked, not the wording after it.
        const char* logged;
    };
    for (const Broken& c : {Broken{"Red", "/render/Red/color: "}, Broken{"Shiny", "/render/Shiny/shine: unknown field"},
                            Broken{"Three", "/render/Three: expected an object"},
                            Broken{"Odd float", "/render/Odd float/floats: _Glow: expected a number"}}) {
        SCOPED_TRACE(c.name);
        // Cleared each round so that the message for an earlier name cannot satisfy the checks for
        // this one.
        error.clear();
        EXPECT_FALSE(library.Make(c.name, error));
        // The answer to the caller gives just the file's name, while the log gives its full path.
        EXPECT_NE(error.find(std::string("no material named '") + c.name + "' in materials.json"), std::string::npos)
            << error;
        EXPECT_TRUE(log.contains(c.logged));
        EXPECT_TRUE(log.contains(file.string()));
    }

    // A material added from code is handed out under its own name just like one read from the
    // file.
    Material added("Added", Color{0.f, 1.f, 0.f, 1.f});
    library.Add(added);
    ASSERT_TRUE(library.Make("Added", error));
    EXPECT_EQ(library.Make("Added", error)->color, (Color{0.f, 1.f, 0.f, 1.f}));
}

// Covers a file that does not exist and one that is valid JSON but has no "render" section. Both
// must leave a library that still answers, with an error instead of a material.
TEST(MaterialLibrary, AMissingOrMisshapenFileNamesItselfInEveryAnswer) {
    tv::testing::ScratchFolder folder{"materials"};
    const auto flat = folder.path() / "flat.json";
    std::ofstream(flat) << R"({"physics": {}})";
    for (const auto& file : {folder.path() / "none.json", flat}) {
        SCOPED_TRACE(file.string());
        // The library is reached through the engine, so a new engine gives each file a library
        // that has read nothing else.
        Engine engine;
        MaterialLibrary& library = MaterialLibrary::Of(engine);
        LogCapture log;
        library.ReadFile(file);
        EXPECT_TRUE(log.contains(file.string()));
        std::string error;
        EXPECT_FALSE(library.Make("Broken Glass", error));
        EXPECT_NE(error.find("no material named 'Broken Glass'"), std::string::npos) << error;
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    }
}

} // namespace
} // namespace tv
