// Physics surfaces named in data come from the materials file's "physics" object; a broken
// entry is left out with its place in the log.

#include "platform/physics/PhysicsMaterialLibrary.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "support/ScratchFolder.h"

namespace tv {
namespace {

TEST(PhysicsMaterialLibrary, NamedSurfacesReadAndBrokenOnesAreLeftOutWithTheirPlace) {
    tv::testing::ScratchFolder folder{"materials"};
    const auto file = folder.path() / "materials.json";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // ReadFile opens the file.
    std::ofstream(file) << R"({"physics": {
        "Rubber": {"dynamicFriction": 0.9, "staticFriction": 1.1, "bounciness": 0.4, "frictionCombine": 3},
        "Grip": {"dynamicFriction": "lots"},
        "Glue": {"stickiness": 1}}})";
    Engine engine;
    PhysicsMaterialLibrary& library = PhysicsMaterialLibrary::Of(engine);
    // Has to exist before ReadFile runs, to catch what the read logs about broken entries.
    LogCapture log;
    library.ReadFile(file);

    PhysicsMaterial m;
    std::string error;
    ASSERT_TRUE(library.Find("Rubber", m, error)) << error;
    EXPECT_FLOAT_EQ(m.dynamicFriction, 0.9f);
    EXPECT_FLOAT_EQ(m.staticFriction, 1.1f);
    EXPECT_FLOAT_EQ(m.bounciness, 0.4f);
    // The file gives this as the number 3.
    EXPECT_EQ(m.frictionCombine, PhysicsCombine::Maximum);
    // Rubber doesn't name bounceCombine, so this is the value an omitted field ends up with.
    EXPECT_EQ(m.bounceCombine, PhysicsCombine::Average);

    // A wrong type, an unknown field and a name absent from the file all fail alike in Find; only
    // the log tells why.
    for (const char* name : {"Grip", "Glue", "Nothing"}) {
        SCOPED_TRACE(name);
        PhysicsMaterial kept;
        // No entry holds 0.7, so a failed Find that wrote to its output would show.
        kept.bounciness = 0.7f;
        error.clear();
        EXPECT_FALSE(library.Find(name, kept, error));
        EXPECT_FLOAT_EQ(kept.bounciness, 0.7f) << "left as it was";
        EXPECT_NE(error.find(std::string("no physics material named '") + name + "'"), std::string::npos) << error;
    }
    // Both messages are expected, so one broken entry must not stop the reading of the next.
    EXPECT_TRUE(log.contains("/physics/Grip.dynamicFriction: expected a number"));
    EXPECT_TRUE(log.contains("/physics/Glue.stickiness: unknown field"));
}

} // namespace
} // namespace tv
