#include <gtest/gtest.h>

#include "platform/render/Mesh.h"

namespace tv {
namespace {

// A renderer holding some version of a mesh may send only the vertices written since, as
// long as nothing else changed; otherwise it must take the whole mesh.
TEST(Mesh, ARendererMaySendOnlyTheVerticesWrittenSinceItsUpload) {
    struct Case {
        const char* what;
        void (*edit)(Mesh&);
        bool ranged;
        std::size_t first, count;
    };
    const Case cases[] = {
        {"one range", [](Mesh& m) { m.MarkChanged(8, 4); }, true, 8, 4},
        {"two ranges join", [](Mesh& m) { m.MarkChanged(8, 4); m.MarkChanged(40, 4); }, true, 8, 36},
        {"a range inside another", [](Mesh& m) { m.MarkChanged(8, 40); m.MarkChanged(20, 4); }, true, 8, 40},
        {"a whole change after a range", [](Mesh& m) { m.MarkChanged(8, 4); m.MarkChanged(); }, false, 0, 0},
        {"a range after a whole change", [](Mesh& m) { m.MarkChanged(); m.MarkChanged(8, 4); }, false, 0, 0},
        {"a range past the end", [](Mesh& m) { m.MarkChanged(60, 8); }, false, 0, 0},
    };
    for (const Case& c : cases) {
        Mesh m;
        m.positions.assign(64, Vector3(0.f));
        const std::uint64_t uploaded = m.version();  // the renderer has this one
        c.edit(m);
        std::size_t first = 99, count = 99;
        EXPECT_EQ(m.ChangedRangeSince(uploaded, first, count), c.ranged) << c.what;
        if (c.ranged) {
            EXPECT_EQ(first, c.first) << c.what;
            EXPECT_EQ(count, c.count) << c.what;
        }
        EXPECT_NE(m.version(), uploaded) << c.what << ": every change is a new version";
    }
}

TEST(Mesh, ARendererWithAnOlderVersionTakesTheWholeMesh) {
    Mesh m;
    m.positions.assign(64, Vector3(0.f));
    const std::uint64_t old = m.version();
    m.MarkChanged(0, 4);
    const std::uint64_t seen = m.version();  // one renderer uploads the range
    m.ForgetChangedRange();
    m.MarkChanged(12, 4);
    std::size_t first = 0, count = 0;
    EXPECT_TRUE(m.ChangedRangeSince(seen, first, count));
    EXPECT_EQ(first, 12u);
    EXPECT_EQ(count, 4u);
    EXPECT_FALSE(m.ChangedRangeSince(old, first, count)) << "it missed the first range";
}

} // namespace
} // namespace tv
