/*
 * Checks that each combination of surface features maps to a usable shader program slot and that
 * its program builds. The index tests need no graphics; the build test opens a window for its
 * OpenGL context.
 */
#include <gtest/gtest.h>

#include <set>

#include "desktop/OffscreenWindow.h"
#include "platform/render/desktop/LitPrograms.h"

namespace tv {
namespace {

// Yields 2 * 3 * 4 * 2 = 48 sets, among them unlit ones that differ only in their shadow value.
std::vector<LitFeatures> AllFeatureSets() {
    std::vector<LitFeatures> all;
    for (bool lit : {false, true})
        for (int shadow = 0; shadow <= 2; ++shadow)
            for (int fog = 0; fog <= 3; ++fog)
                for (bool textured : {false, true}) all.push_back(LitFeatures{lit, shadow, fog, textured});
    return all;
}

TEST(LitFeatures, EachLitCombinationHasItsOwnIndex) {
    std::set<int> seen;
    for (const LitFeatures& f : AllFeatureSets()) {
        const int i = f.index();
        ASSERT_GE(i, 0);
        ASSERT_LT(i, LitFeatures::kCount);
        if (f.lit) {
            // insert reports false in second when the index was already there. Unlit sets are left
            // out because they share indices on purpose.
            EXPECT_TRUE(seen.insert(i).second) << "shadow " << f.shadow << " fog " << f.fog << " textured " << f.textured;
        }
    }
}

TEST(LitFeatures, UnlitSurfacesShareTheProgramWhateverTheShadowSetting) {
    EXPECT_EQ((LitFeatures{false, 2, 1, true}).index(), (LitFeatures{false, 0, 1, true}).index());
}

TEST(LitPrograms, EveryFeatureSetBuilds) {
    auto window = desktoptest::OpenWindow();
    if (!window) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
    // Declared after the window, so the programs are destroyed while the OpenGL context still
    // exists.
    LitPrograms programs;
    ASSERT_TRUE(programs.Initialize());
    for (const LitFeatures& f : AllFeatureSets())
        EXPECT_NE(programs.Get(f), nullptr) << "lit " << f.lit << " shadow " << f.shadow << " fog " << f.fog
                                            << " textured " << f.textured;
}

} // namespace
} // namespace tv
