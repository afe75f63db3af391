/*
 * Lays out a ten-item list on a test canvas, scrolls it by item index and measures the result
 * through world rectangles, so layout, scroll range and clamping are checked together.
 */
#include "platform/ui/Image.h"
#include "platform/ui/ScrollList.h"

#include "platform/ui/UiTestScene.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

using uitest::UiScene;

TEST(ScrollList, ScrollToBringsAnItemToTheTopWithinTheScrollRange) {
    UiScene ui;
    GameObject& list = ui.Element("Cars", {0.f, 0.f}, {400.f, 300.f});
    list.AddComponent<Image>();
    auto& scroll = list.AddComponent<ScrollList>();
    GameObject& content = ui.engine.CreateGameObject("Content", &list.transform());
    scroll.content = &content.AddComponent<RectTransform>();
    scroll.spacing = 10.f;
    for (int i = 0; i < 10; ++i) {
        GameObject& item = ui.engine.CreateGameObject("Car" + std::to_string(i), &content.transform());
        item.AddComponent<RectTransform>().sizeDelta = {0.f, 90.f};
    }
    scroll.Layout();
    EXPECT_EQ(scroll.itemCount(), 10);
    EXPECT_FLOAT_EQ(scroll.contentLength(), 990.f);  // 10 × 90 + 9 × 10

    // The list is 300 high with its lower edge at 0, so an item at the top has yMax 300.
    auto topOf = [&](int i) { return scroll.GetItem(i)->GetComponent<RectTransform>()->GetWorldRect().yMax(); };
    EXPECT_FLOAT_EQ(topOf(0), 300.f);
    scroll.ScrollTo(3);  // starts 300 into the list; 690 of scroll range
    EXPECT_NEAR(scroll.normalizedPosition(), 300.f / 690.f, 1e-6f);
    EXPECT_NEAR(topOf(3), 300.f, 1e-3f);
    // Item 9 starts at 900, beyond the 690 range, so the position clamps to 1 and the item's lower
    // edge rests on the list's lower edge at 0.
    scroll.ScrollTo(9);  // cannot scroll past the end
    EXPECT_FLOAT_EQ(scroll.normalizedPosition(), 1.f);
    EXPECT_NEAR(scroll.GetItem(9)->GetComponent<RectTransform>()->GetWorldRect().yMin(), 0.f, 1e-3f);
}

} // namespace
} // namespace tv
