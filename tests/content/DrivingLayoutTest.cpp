#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/DriveScene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Rect.h"
#include "platform/ui/RectTransform.h"

namespace tv {
namespace {

struct Shown {
    std::string name;
    Rect rect;
};

/// What the driving screen shows on its canvas: the touch pads one by one, and every other
/// top-level widget (HUD, race status, nitro panel and gauge, reset, pause, stunt texts,
/// countdown).
std::vector<Shown> Widgets(Engine& e) {
    std::vector<Shown> out;
    GameObject* canvas = e.Find("Canvas");
    if (!canvas) return out;
    auto add = [&](const Transform& t, const std::string& prefix) {
        for (int i = 0; i < t.childCount(); ++i) {
            const GameObject& go = t.GetChild(i)->gameObject();
            if (!go.activeInHierarchy() || go.name == "TouchControls") continue;
            if (auto rt = go.GetComponent<RectTransform>()) out.push_back({prefix + go.name, rt->GetWorldRect()});
        }
    };
    add(canvas->transform(), "");
    if (GameObject* pads = e.Find("Canvas/TouchControls")) add(pads->transform(), "TouchControls/");
    return out;
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

class DrivingLayout : public ::testing::TestWithParam<const char*> {};

/// From 640 x 360 up, portrait, square, wide and very wide: every control and HUD widget
/// is on the screen and none covers another.
TEST_P(DrivingLayout, NoControlOrHudWidgetOverlapsAnotherAtAnyWindowSize) {
    DriveScene::Setup setup;
    setup.scene = GetParam();
    DriveScene s(std::move(setup));
    s.RunUntil(1.0);  // the countdown shows; the nitro panel has settled on "charging"
    const Vector2 sizes[] = {{640, 360},   {800, 600},   {1024, 768},  {1280, 720}, {1920, 1080},
                             {2560, 1080}, {2560, 720},  {3840, 720},  {1000, 1000}, {720, 1280},
                             {640, 1280},  {1080, 1920}, {640, 2000},  {3840, 2160}};
    for (const Vector2& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        for (const auto& c : s.engine.FindObjectsOfType<Canvas>()) c->SetScreenSize(size);
        const std::vector<Shown> shown = Widgets(s.engine);
        ASSERT_GE(shown.size(), 10u);
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const Rect& r = shown[i].rect;
            EXPECT_TRUE(r.x >= 0.f && r.y >= 0.f && r.x + r.width <= size.x + 0.01f && r.y + r.height <= size.y + 0.01f)
                << shown[i].name << " leaves the screen: " << r.x << ", " << r.y << ", " << r.width << " x " << r.height;
            for (std::size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(Overlap(r, shown[j].rect)) << shown[i].name << " overlaps " << shown[j].name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EachDrivingScene, DrivingLayout, ::testing::Values("GAME", "FreeRide", "ProvingGround"));

} // namespace
} // namespace tv
