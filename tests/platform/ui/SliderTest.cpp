/*
 * Drives a slider through its setters and checks the stored value, then the sequence of change
 * events. Neither test needs a canvas.
 */
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Slider.h"

#include <gtest/gtest.h>

#include <limits>

namespace tv {
namespace {

TEST(Slider, ValueIsClampedToTheRangeAndRoundedForWholeNumbers) {
    struct Case {
        float min, max;
        bool whole;
        float set;
        float expected;
    };
    // Halves round away from zero, so 3.5 gives 4 and -2.5 gives -3. Input outside the range ends
    // on a bound: 12.6 gives 10.
    const Case cases[] = {
        {0.f, 1.f, false, 0.5f, 0.5f},   {0.f, 1.f, false, -2.f, 0.f},  {0.f, 1.f, false, 7.f, 1.f},
        {1.f, 10.f, true, 3.4f, 3.f},    {1.f, 10.f, true, 3.5f, 4.f},  {1.f, 10.f, true, 0.2f, 1.f},
        {1.f, 10.f, true, 12.6f, 10.f},  {-5.f, 5.f, true, -2.5f, -3.f}, {0.5f, 2.5f, true, 0.6f, 1.f},
    };
    for (const Case& c : cases) {
        Engine engine;
        auto& slider = engine.CreateGameObject("Slider").AddComponent<Slider>([&](Slider& s) {
            s.SetMinValue(c.min);
            s.SetMaxValue(c.max);
            s.SetWholeNumbers(c.whole);
        });
        slider.SetValue(c.set);
        EXPECT_EQ(slider.value(), c.expected) << c.min << ".." << c.max << (c.whole ? " whole " : " ") << c.set;
    }
}

TEST(Slider, ChangingTheRangeReclampsAndEveryChangeIsReportedOnce) {
    Engine engine;
    LogCapture log;
    auto& slider = engine.CreateGameObject("Volume").AddComponent<Slider>();
    std::vector<float> seen;
    slider.onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    // Raising the maximum leaves the value inside the range, so nothing is reported. Lowering it
    // to 50 later pulls 80 down, which counts as a change.
    slider.SetMaxValue(100.f);
    slider.SetValue(80.f);
    slider.SetValue(80.f);  // unchanged: not reported
    slider.SetMaxValue(50.f);
    slider.SetValueWithoutNotify(10.f);
    // Half of 0..50 is 25. The silent move to 10 is absent from the list, and NaN leaves 25 in
    // place.
    slider.SetNormalizedValue(0.5f);
    slider.SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(seen, (std::vector<float>{80.f, 50.f, 25.f}));
    EXPECT_EQ(slider.value(), 25.f);
    EXPECT_TRUE(log.contains("Slider.value: not a number"));
}

} // namespace
} // namespace tv
