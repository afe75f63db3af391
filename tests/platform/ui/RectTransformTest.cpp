/*
 * Checks the path from anchors, pivot, offset and size to a rectangle in screen pixels, and the
 * canvas scale which that path goes through. Each UiScene supplies a canvas for a given screen,
 * against a reference size of 1920×1080. Rectangles are measured from the lower-left corner of the
 * screen. The expected numbers are worked out by hand from the screen size and the scale.
 */
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/core/Log.h"

#include "platform/ui/UiTestScene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tv {
namespace {

using uitest::UiScene;

// Allows a thousandth of a pixel on each value, as the rectangles come from float arithmetic.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

TEST(RectTransform, WorldRectFollowsAnchorsPivotAndCanvasScale) {
    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, position, size;
        Rect expected;  // on a 960×540 screen: half the reference size
    };
    // Offsets and sizes are halved, anchors are not. Centred: 200×100 becomes 100×50 around (480,
    // 270), so its corner is (430, 245). Top right: the margin of 20 becomes 10, giving x = 960 -
    // 10 - 100 = 850. Stretched: the size is added to the anchored span, (1920 - 40) / 2 = 940.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {200.f, 100.f}, {430.f, 245.f, 100.f, 50.f}},
        {"top-right corner with a margin", {1.f, 1.f}, {1.f, 1.f}, {1.f, 1.f}, {-20.f, -10.f}, {200.f, 100.f},
         {850.f, 485.f, 100.f, 50.f}},
        {"stretched with insets", {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f}, {-40.f, -20.f},
         {10.f, 5.f, 940.f, 530.f}},
        {"bottom-left offset", {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, {100.f, 50.f}, {10.f, 10.f}, {50.f, 25.f, 5.f, 5.f}},
        {"top bar, pivot at its top", {0.f, 1.f}, {1.f, 1.f}, {0.5f, 1.f}, {0.f, 0.f}, {0.f, 120.f},
         {0.f, 480.f, 960.f, 60.f}},
    };
    UiScene ui({960.f, 540.f});
    // Every expected rectangle below rests on this scale, so the test stops here if it is wrong.
    ASSERT_FLOAT_EQ(ui.canvas->scaleFactor(), 0.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& go = ui.engine.CreateGameObject(c.what, &ui.canvasObject->transform());
        auto& rt = go.AddComponent<RectTransform>();
        rt.anchorMin = c.anchorMin;
        rt.anchorMax = c.anchorMax;
        rt.pivot = c.pivot;
        rt.anchoredPosition = c.position;
        rt.sizeDelta = c.size;
        ExpectRect(rt.GetWorldRect(), c.expected.x, c.expected.y, c.expected.width, c.expected.height);
    }
}

TEST(RectTransform, NestedRectsPlaceInsideTheirParentIncludingItsScale) {
    UiScene ui({960.f, 540.f});
    GameObject& panel = ui.engine.CreateGameObject("LeftPanel", &ui.canvasObject->transform());
    auto& prt = panel.AddComponent<RectTransform>();
    prt.anchorMin = {0.f, 0.f};
    prt.anchorMax = {0.5f, 1.f};
    prt.sizeDelta = {0.f, 0.f};
    ExpectRect(prt.GetWorldRect(), 0.f, 0.f, 480.f, 540.f);

    GameObject& badge = ui.engine.CreateGameObject("Badge", &panel.transform());
    auto& brt = badge.AddComponent<RectTransform>();
    // Anchors and pivot all sit at the panel's lower-right corner, so the badge's right edge is at
    // 480 and its left at 480 - 50 = 430.
    brt.anchorMin = brt.anchorMax = brt.pivot = {1.f, 0.f};
    brt.sizeDelta = {100.f, 100.f};
    ExpectRect(brt.GetWorldRect(), 430.f, 0.f, 50.f, 50.f);

    // Scaling the panel ×2 about its centre pivot doubles it and everything in it.
    panel.transform().SetLocalScale({2.f, 2.f, 1.f});
    // The centre (240, 270) stays put while the size doubles to 960×1080, so the corner moves to
    // (240 - 480, 270 - 540).
    ExpectRect(prt.GetWorldRect(), -240.f, -270.f, 960.f, 1080.f);
    // The panel's right edge is now at -240 + 960 = 720, and the badge, doubled to 100, begins at
    // 620.
    ExpectRect(brt.GetWorldRect(), 620.f, -270.f, 100.f, 100.f);
}

TEST(Canvas, ScaleBlendsWidthAndHeightRatiosInLogSpace) {
    struct Case {
        Vector2 screen;
        float match;
        float scale;
    };
    // At 2400×1080 the width ratio is 1.25 and the height ratio 1. Halfway in log space is the
    // square root of 1.25, about 1.118; a plain average of 1.125 would fail the tolerance.
    const Case cases[] = {
        {{1920.f, 1080.f}, 0.5f, 1.f},
        {{1280.f, 720.f}, 0.5f, 2.f / 3.f},
        {{2400.f, 1080.f}, 0.f, 1.25f},
        {{2400.f, 1080.f}, 1.f, 1.f},
        {{2400.f, 1080.f}, 0.5f, std::sqrt(1.25f)},
    };
    for (const Case& c : cases) {
        UiScene ui(c.screen);
        ui.canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(ui.canvas->scaleFactor(), c.scale, 1e-5f) << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
    LogCapture log;
    UiScene ui;
    // One empty side is enough for a refusal: the canvas keeps its earlier size and the call is
    // logged.
    ui.canvas->SetScreenSize({0.f, 100.f});
    EXPECT_EQ(ui.canvas->screenSize(), Vector2(1920.f, 1080.f));
    EXPECT_TRUE(log.contains("Canvas.SetScreenSize"));
}

TEST(Canvas, ExpandScalesByTheTighterSideSoTheReferenceAlwaysFits) {
    struct Case {
        Vector2 screen;
        float scale;
    };
    // The smaller ratio wins: 720×1280 gives 720 / 1920 = 0.375 against about 1.185 for the
    // height.
    const Case cases[] = {
        {{1920.f, 1080.f}, 1.f},         {{640.f, 360.f}, 1.f / 3.f},   {{720.f, 1280.f}, 0.375f},
        {{2560.f, 720.f}, 2.f / 3.f},    {{3840.f, 2160.f}, 2.f},        {{1024.f, 768.f}, 1024.f / 1920.f},
    };
    for (const Case& c : cases) {
        UiScene ui(c.screen);
        ui.canvas->screenMatchMode = ScreenMatchMode::Expand;
        const float s = ui.canvas->scaleFactor();
        EXPECT_NEAR(s, c.scale, 1e-5f) << c.screen.x << "x" << c.screen.y;
        // The canvas, in reference pixels, holds the whole reference size.
        EXPECT_GE(c.screen.x / s, 1920.f - 0.01f);
        EXPECT_GE(c.screen.y / s, 1080.f - 0.01f);
    }
}

} // namespace
} // namespace tv
