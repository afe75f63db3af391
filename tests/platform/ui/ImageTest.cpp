/*
 * Checks the rule that keeps an image's fill amount between 0 and 1, through the setter and
 * through the reflected field that loaded data uses. The outcome is read back from fillAmount(),
 * and for NaN from the log too.
 */
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <limits>

namespace tv {
namespace {

// SetField requires a reader for object references. A fill amount is a plain number, so every
// lookup can answer null.
struct NoRefs : RefReader {
    GameObject* FindObject(std::string_view) const override { return nullptr; }
    Object* External(std::size_t) const override { return nullptr; }
};

TEST(Image, RadialFillAmountIsClampedToZeroToOne) {
    Engine engine;
    auto& ring = engine.CreateGameObject("NitroRing").AddComponent<Image>([](Image& i) {
        i.type = ImageType::Filled;
        i.fillMethod = FillMethod::Radial360;
    });
    const std::pair<float, float> cases[] = {{0.25f, 0.25f}, {-0.5f, 0.f}, {1.5f, 1.f}, {1.f, 1.f}, {0.f, 0.f}};
    for (auto [set, expected] : cases) {
        ring.SetFillAmount(set);
        EXPECT_EQ(ring.fillAmount(), expected) << set;
    }
    // Data goes through the same rule.
    const NoRefs refs;
    EXPECT_EQ(Image::StaticType().SetField(ring, "fillAmount", 2.5, refs), "");
    EXPECT_EQ(ring.fillAmount(), 1.f);
    LogCapture log;
    ring.SetFillAmount(0.4f);
    // NaN has no place in the range, so it is refused and the old value stays. That value is 0.4
    // so that it differs from both limits, to which a faulty clamp could have moved it.
    ring.SetFillAmount(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(ring.fillAmount(), 0.4f);
    EXPECT_TRUE(log.contains("Image.fillAmount: not a number"));
}

} // namespace
} // namespace tv
