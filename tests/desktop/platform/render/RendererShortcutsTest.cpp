/*
 * Renders small scenes into an offscreen window and reads the pixels back, to check that batching,
 * culling, sky order, shadow range and direct drawing leave the picture as the scene describes it.
 * The tests start from a grey ground, a sun pointing straight down and a camera at z = -8 facing
 * +z. They add objects, run frames through Frame or Settle, and sample pixels at world points
 * projected by Screen. Where the shortcut itself matters, the renderer's stats for the last frame
 * are compared too. A batch forms after several still frames, so tests about batches call Settle
 * before they change anything.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "desktop/OffscreenWindow.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/desktop/DesktopRenderer.h"
#include "platform/render/desktop/StaticBatcher.h"

namespace tv {
namespace {

using desktoptest::Pixels;

/// The work the renderer leaves out (static batches, culled draws, the sky behind
/// everything, no copy of a full-size target, shadows only as far as they reach) must not
/// show: these scenes check that the picture stays what the scene says.
class RendererShortcuts : public ::testing::Test {
protected:
    void SetUp() override {
        window = desktoptest::OpenWindow();
        // Skipping inside SetUp also keeps the test body from running, so the tests may use engine
        // and renderer without null checks.
        if (!window) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
        engine = std::make_unique<Engine>();
        auto r = DesktopRenderer::Create(*window);
        ASSERT_TRUE(r);
        // The raw pointer is taken before the move: from AddModule on, the engine owns the
        // renderer, and this pointer is valid as long as the engine lives.
        renderer = r.get();
        engine->AddModule(std::move(r));
        grey = std::make_shared<Material>("Grey", Color{0.7f, 0.7f, 0.7f, 1.f});
        red = std::make_shared<Material>("Red", Color{0.9f, 0.05f, 0.05f, 1.f});
        GameObject& ground = Add("Ground", MeshBuilder::Plane(400.f, 400.f, 4, 4), {0.f, 0.f, 0.f}, grey);
        ground.GetComponent<MeshRenderer>()->castShadows = false;
        GameObject& sun = engine->CreateGameObject("Sun");
        sun.transform().SetEulerAngles({90.f, 0.f, 0.f});
        sun.AddComponent<Light>().shadowStrength = 1.f;
        GameObject& view = engine->CreateGameObject("Main Camera");
        view.transform().SetPosition({0.f, 3.f, -8.f});
        view.transform().LookAt({0.f, 0.5f, 0.f});
        camera = &view.AddComponent<Camera>();
    }

    GameObject& Add(const char* name, Mesh mesh, const Vector3& at, const std::shared_ptr<Material>& material) {
        GameObject& go = engine->CreateGameObject(name);
        go.transform().SetPosition(at);
        go.AddComponent<MeshFilter>().mesh = std::make_shared<Mesh>(std::move(mesh));
        go.AddComponent<MeshRenderer>().SetMaterial(material);
        return go;
    }
    /// A row of boxes sharing the red material, batched once they have settled.
    void AddRedBoxes() {
        // Centres lie at x = -4, -2, 0, 2 and 4, so boxes[0] is the leftmost and boxes[4] the
        // rightmost. With y = 0.5 a unit box stands on the ground and its top face is at y = 1,
        // which is where the tests sample.
        for (int i = -2; i <= 2; ++i)
            boxes.push_back(&Add("Red Box", MeshBuilder::Box(Vector3(1.f)), {static_cast<float>(i) * 2.f, 0.5f, 0.f}, red));
    }
    // Runs one whole frame and returns its picture. The pixels are read after RunFrame has drawn
    // and before FinishFrame closes the frame; the stats stay readable afterwards and describe
    // this frame until the next one.
    Pixels Frame() {
        renderer->BeginFrame();
        engine->RunFrame(1.0 / 60.0);
        Pixels p = Pixels::ReadBackBuffer(window->drawableWidth(), window->drawableHeight());
        renderer->FinishFrame(*engine);
        return p;
    }
    // Runs kStableFrames + 2 frames for stillness and returns one more, so objects that have not
    // changed since the call are batched in the returned picture.
    Pixels Settle() {
        for (int i = 0; i < StaticBatcher::kStableFrames + 2; ++i) Frame();
        return Frame();
    }
    Vector2 Screen(const Vector3& world) const { return Vector2(camera->WorldToScreenPoint(world)); }
    // Compares channels by ratio so that lighting may dim the colour: at r = 0.5, green and blue
    // must both stay under 0.2. The grey ground has equal channels and fails however bright it is;
    // red darker than 0.35 fails as well.
    static bool IsRed(const Color& c) { return c.r > 0.35f && c.g < c.r * 0.4f && c.b < c.r * 0.4f; }
    // Changes some settings and keeps the rest. The parameter is a plain function pointer, so it
    // accepts lambdas without captures.
    void Apply(void (*change)(RenderPipelineSettings&)) {
        RenderPipelineSettings s = renderer->settings();
        change(s);
        renderer->Apply(s);
    }

    // Declared first and therefore destroyed last: the engine and the renderer it owns go while
    // the window and its GL context still exist.
    std::unique_ptr<DesktopWindow> window;
    std::unique_ptr<Engine> engine;
    DesktopRenderer* renderer = nullptr;
    Camera* camera = nullptr;
    std::shared_ptr<Material> grey, red;
    std::vector<GameObject*> boxes;
};

TEST_F(RendererShortcuts, SettledSceneLooksTheSameWithFewerDrawCalls) {
    AddRedBoxes();
    const Pixels first = Frame();
    // Copied now because the frames run by Settle replace the stats.
    const int drawsBefore = renderer->stats().drawCalls;
    const Pixels settled = Settle();
    EXPECT_LT(renderer->stats().drawCalls, drawsBefore) << "the five boxes should be one batch by now";
    int differing = 0;
    // Four bytes make a pixel and the first three are compared. A difference of up to 2 steps
    // passes as rounding, and the break counts a pixel once even if several channels differ.
    for (std::size_t i = 0; i < first.bytes.size(); i += 4)
        for (int k = 0; k < 3; ++k)
            if (std::abs(first.bytes[i + k] - settled.bytes[i + k]) > 2) {
                ++differing;
                break;
            }
    // One pixel in a thousand may differ, which leaves room for edge pixels but not for a missing
    // or shifted box.
    EXPECT_LE(differing, static_cast<int>(first.bytes.size() / 4 / 1000)) << "pixels that changed when batched";
}

TEST_F(RendererShortcuts, BoxMovedAfterBatchingIsDrawnWhereItIsNowInThatFrame) {
    AddRedBoxes();
    Settle();
    // Both points are centres of a top face: the last box now, and the same box after it has moved
    // 4 m towards the camera.
    const Vector3 from{4.f, 1.f, 0.f}, to{4.f, 1.f, -4.f};
    ASSERT_TRUE(IsRed(Frame().At(Screen(from))));
    // The points are on the top face, so half the box height comes off to get the centre: (4, 1,
    // -4) gives a position of (4, 0.5, -4).
    boxes.back()->transform().SetPosition(to - Vector3(0.f, 0.5f, 0.f));
    const Pixels moved = Frame();
    EXPECT_TRUE(IsRed(moved.At(Screen(to))));
    // This point was on the old top face, 0.3 m off its centre in x and z. Red here would mean
    // that the batch still draws the box at its old place.
    EXPECT_FALSE(IsRed(moved.At(Screen(from + Vector3(0.3f, 0.f, 0.3f)))));
    // The others are still there.
    EXPECT_TRUE(IsRed(moved.At(Screen({0.f, 1.f, 0.f}))));
}

// Covers both ways a member can drop out, disabling its renderer and destroying its object. One
// frame must be enough to remove the two outer boxes while the middle one stays visible.
TEST_F(RendererShortcuts, DisabledOrDestroyedBatchMemberVanishesAtOnce) {
    AddRedBoxes();
    Settle();
    boxes[0]->GetComponent<MeshRenderer>()->SetEnabled(false);
    engine->Destroy(*boxes[4]);
    const Pixels p = Frame();
    EXPECT_FALSE(IsRed(p.At(Screen({-4.f, 1.f, 0.f}))));
    EXPECT_FALSE(IsRed(p.At(Screen({4.f, 1.f, 0.f}))));
    EXPECT_TRUE(IsRed(p.At(Screen({0.f, 1.f, 0.f}))));
}

TEST_F(RendererShortcuts, ObjectsOutOfViewCostNoDrawCalls) {
    Frame();
    const int inView = renderer->stats().drawCalls;
    for (int i = 0; i < 10; ++i) {
        // Own materials, so they are not batched either.
        auto m = std::make_shared<Material>("Behind", Color{0.2f, 0.2f, 0.9f, 1.f});
        // The camera stands at z = -8 and faces +z, so z = -40 is well behind it. Shadows are off
        // because a caster out of view could still need a draw in the shadow pass and spoil the
        // exact count.
        Add("Behind the camera", MeshBuilder::Box(Vector3(1.f)), {static_cast<float>(i) * 2.f, 1.f, -40.f}, m)
            .GetComponent<MeshRenderer>()
            ->castShadows = false;
    }
    Frame();
    EXPECT_EQ(renderer->stats().drawCalls, inView);
}

TEST_F(RendererShortcuts, SkyShowsWhereNothingIsDrawnAndNeverOverTheScene) {
    AddRedBoxes();
    const Pixels p = Frame();
    // Rows count from the bottom, so height - 2 is just under the upper edge, above the horizon.
    const Color top = p.At(window->drawableWidth() / 2, window->drawableHeight() - 2);
    EXPECT_GT(top.b, top.r) << "the sky is bluer than it is red";
    EXPECT_TRUE(IsRed(p.At(Screen({0.f, 1.f, 0.f}))));
    // A box standing against the sky keeps its colour (its sides get no sun: only ambient).
    Add("Tall Box", MeshBuilder::Box({1.f, 40.f, 1.f}), {-6.f, 20.f, 6.f}, red);
    // The sample is on the face towards the camera, 4 m up. The eye is at 3 m, so the line of
    // sight rises and has sky behind the box, not ground. Ambient light alone is too dark for
    // IsRed, hence the lower limit of 0.15 for red.
    const Color side = Frame().At(Screen({-6.f, 4.f, 5.5f}));
    EXPECT_GT(side.r, 0.15f);
    EXPECT_LT(side.g, side.r * 0.4f);
    EXPECT_LT(side.b, side.r * 0.4f);
}

TEST_F(RendererShortcuts, MarkingLaidOnTheGroundAfterItStaysOnTop) {
    AddRedBoxes();
    // Markings cut out of the ground's own triangles lie exactly in its plane, so only the
    // drawing order decides: the one made later must show, near and far.
    Mesh ground = MeshBuilder::Plane(80.f, 80.f, 20, 20);
    // The copy keeps the ground's vertices and replaces just the indices, so both meshes put the
    // same triangles at identical positions.
    Mesh marking = ground;
    marking.indices.clear();
    const auto onMarking = [](const Vector3& c) {
        return c.x > -12.f && c.x < -8.f && ((c.z > 4.f && c.z < 8.f) || (c.z > 32.f && c.z < 36.f));
    };
    // A triangle is chosen by its centroid, which lies strictly inside its cell; corners sit on
    // cell borders and could not tell neighbours apart.
    for (std::size_t t = 0; t + 2 < ground.indices.size(); t += 3) {
        const Vector3 c = (ground.positions[ground.indices[t]] + ground.positions[ground.indices[t + 1]] +
                           ground.positions[ground.indices[t + 2]]) / 3.f;
        if (onMarking(c)) marking.indices.insert(marking.indices.end(), ground.indices.begin() + static_cast<std::ptrdiff_t>(t),
                                                 ground.indices.begin() + static_cast<std::ptrdiff_t>(t + 3));
    }
    // Two cells of two triangles each, three indices per triangle: 12. Another count would mean
    // that the grid no longer lines up with the ranges above.
    ASSERT_EQ(marking.indices.size(), 4u * 3u);
    Add("Inner Ground", std::move(ground), {0.f, 0.f, 0.f}, grey).GetComponent<MeshRenderer>()->castShadows = false;
    auto paint = std::make_shared<Material>("Paint", Color{0.1f, 0.2f, 0.9f, 1.f});
    Add("Marking", std::move(marking), {0.f, 0.f, 0.f}, paint).GetComponent<MeshRenderer>()->castShadows = false;
    const Pixels p = Frame();
    // The middles of the two marked cells, 14 m and 42 m ahead of the camera in z. Grey ground has
    // about as much blue as red, so a clear surplus of blue means the paint won.
    for (const float z : {6.f, 34.f}) {
        const Color c = p.At(Screen({-10.f, 0.f, z}));
        EXPECT_GT(c.b, c.r + 0.1f) << "marking at " << z << " m";
    }
}

TEST_F(RendererShortcuts, ShadowsReachAsFarAsTheShadowDistance) {
    // A slab 2 m over the ground about 30 m from the camera; the sun, 45 degrees up in the
    // west, throws its shadow 2 m east of it, where the camera sees it.
    engine->Find("Sun")->transform().SetEulerAngles({45.f, 90.f, 0.f});
    camera->transform().SetPosition({0.f, 10.f, 22.f});
    camera->transform().LookAt({2.f, 0.f, 50.f});
    Add("Slab", MeshBuilder::Box({6.f, 0.3f, 6.f}), {0.f, 2.f, 52.f}, grey);
    // Divides the brightness at x = 4 by that of open ground at x = 12 in the same frame, so the
    // overall light level cancels out. The slab spans x = -3 to 3 and its shadow about -1 to 5, so
    // x = 4 is shaded but not under the slab. A ratio of 1 means no shadow. Each call renders a
    // new frame, so settings must be applied first.
    const auto shade = [&] {
        const Pixels p = Frame();
        return p.Brightness(Screen({4.f, 0.f, 50.f})) / p.Brightness(Screen({12.f, 0.f, 50.f}));
    };
    Apply([](RenderPipelineSettings& s) { s.shadowDistance = 100.f; });
    EXPECT_LT(shade(), 0.6f) << "within the shadow distance the ground by the slab is shaded";
    Apply([](RenderPipelineSettings& s) { s.shadowDistance = 15.f; });
    EXPECT_NEAR(shade(), 1.f, 0.03f) << "past the shadow distance there is no shadow";
}

TEST_F(RendererShortcuts, FullSizeSceneIsDrawnStraightIntoTheWindow) {
    AddRedBoxes();
    const struct {
        const char* what;
        int msaa;
        bool hdr;
    } cases[] = {{"plain", 1, false}, {"multisampled", 2, false}, {"hdr", 1, true}};
    for (const auto& c : cases) {
        // Both fields are set in each round, so nothing carries over from the previous case. The
        // Apply helper does not fit here, because its function pointer cannot capture c.
        RenderPipelineSettings s = renderer->settings();
        s.msaa = c.msaa;
        s.hdr = c.hdr;
        renderer->Apply(s);
        const Pixels p = Frame();
        EXPECT_TRUE(IsRed(p.At(Screen({0.f, 1.f, 0.f})))) << c.what;
        EXPECT_EQ(renderer->stats().targetWidth, window->drawableWidth()) << c.what;
        EXPECT_EQ(renderer->stats().targetHeight, window->drawableHeight()) << c.what;
    }
}

} // namespace
} // namespace tv
