/*
 * Builds a small lit scene in an offscreen window, draws whole frames with the desktop renderer,
 * and judges the result by pixels read back and by the renderer's own counters. The fixture makes
 * a fresh window, engine and scene for each test. A test changes a mesh, a material, the camera or
 * the pipeline settings, calls Frame(), then turns world points into pixels with Screen() to see
 * what was drawn there. Changes show only in a later Frame(), so tests that compare two states
 * draw one frame before the change and one after.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "desktop/OffscreenWindow.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/desktop/DesktopRenderer.h"
#include "support/ScratchFolder.h"

namespace tv {
namespace {

using desktoptest::Pixels;

// The mesh is moved into a shared pointer held by the filter, and the object gets a material of
// its own. The returned reference lets the caller go on adjusting the object, which the engine
// owns.
GameObject& AddMesh(Engine& engine, const char* name, Mesh mesh, const Vector3& position, const Color& color) {
    GameObject& go = engine.CreateGameObject(name);
    go.transform().SetPosition(position);
    go.AddComponent<MeshFilter>().mesh = std::make_shared<Mesh>(std::move(mesh));
    go.AddComponent<MeshRenderer>().SetMaterial(std::make_shared<Material>(name, color));
    return go;
}

/// A grey ground, a red box at the origin, a slab floating over (3, 0, 0) and a sun shining
/// straight down, seen from the front and above.
class OffscreenRender : public ::testing::Test {
protected:
    // A skip or a failed assertion here ends the set-up early, and gtest then doesn't run the test
    // body, so tests can use the pointers without checking them.
    void SetUp() override {
        window = desktoptest::OpenWindow();
        if (!window) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
        engine = std::make_unique<Engine>();
        auto r = DesktopRenderer::Create(*window);
        ASSERT_TRUE(r) << "the renderer's shaders did not build";
        // Taken before the move below: the engine becomes the owner and r is empty afterwards.
        renderer = r.get();
        engine->AddModule(std::move(r));

        GameObject& ground = AddMesh(*engine, "Ground", MeshBuilder::Plane(40.f, 40.f), {0.f, 0.f, 0.f},
                                     {0.7f, 0.7f, 0.7f, 1.f});
        ground.GetComponent<MeshRenderer>()->castShadows = false;
        // Centred half a metre up, the one-metre box stands on the ground with its top face at y =
        // 1, the height the tests sample.
        AddMesh(*engine, "Red Box", MeshBuilder::Box(Vector3(1.f)), {0.f, 0.5f, 0.f}, {0.9f, 0.05f, 0.05f, 1.f});
        // Under a vertical sun the shadow falls directly beneath the slab. The camera still sees
        // that ground: its line of sight to (3, 0, 0) passes the slab's front edge, z = -0.75, at
        // a height of about 0.28, well below the slab.
        AddMesh(*engine, "Slab", MeshBuilder::Box({1.5f, 0.3f, 1.5f}), {3.f, 2.f, 0.f}, {0.6f, 0.6f, 0.6f, 1.f});
        GameObject& sun = engine->CreateGameObject("Sun");
        sun.transform().SetEulerAngles({90.f, 0.f, 0.f});
        sun.AddComponent<Light>().shadowStrength = 1.f;
        GameObject& view = engine->CreateGameObject("Main Camera");
        view.transform().SetPosition({0.f, 3.f, -8.f});
        view.transform().LookAt({0.f, 0.5f, 0.f});
        camera = &view.AddComponent<Camera>();
    }

    /// Runs one frame and returns what it drew before the frame is shown.
    Pixels Frame() {
        // The order matters: the back buffer has to be read after the engine has drawn and before
        // FinishFrame, because its contents can't be relied on once it has been presented. The
        // fixed step of 1/60 s keeps frames independent of the machine's speed.
        renderer->BeginFrame();
        engine->RunFrame(1.0 / 60.0);
        Pixels p = Pixels::ReadBackBuffer(window->drawableWidth(), window->drawableHeight());
        renderer->FinishFrame(*engine);
        return p;
    }
    Vector2 Screen(const Vector3& world) const { return Vector2(camera->WorldToScreenPoint(world)); }
    // Starts from the current settings so that the others keep their values. A size of 0 turns
    // shadows off.
    void SetShadowMap(int size) {
        RenderPipelineSettings s = renderer->settings();
        s.shadowMapSize = size;
        renderer->Apply(s);
    }

    // Members are destroyed in reverse order, so the engine and the renderer it owns go while the
    // window's OpenGL context still exists.
    std::unique_ptr<DesktopWindow> window;
    std::unique_ptr<Engine> engine;
    DesktopRenderer* renderer = nullptr;
    Camera* camera = nullptr;
};

// A big dynamic mesh edited in one place (the skid marks) sends only the vertices written;
// what is drawn is what a whole upload would draw, and a whole change afterwards still lands.
TEST_F(OffscreenRender, ADynamicMeshEditedInOnePlaceDrawsTheEdit) {
    auto mesh = std::make_shared<Mesh>();
    mesh->dynamic = true;
    // Two flat unlit quads on the ground, left (x -2) and right (x +2), both blue.
    for (float x : {-2.f, 2.f}) {
        // Index of this quad's first vertex: 0 for the left quad and 4 for the right, whose
        // indices become 4, 6, 5, 6, 7, 5.
        const auto base = static_cast<std::uint32_t>(mesh->positions.size());
        for (const Vector3 corner : {Vector3(-0.6f, 0.f, -0.6f), Vector3(0.6f, 0.f, -0.6f), Vector3(-0.6f, 0.f, 0.6f),
                                     Vector3(0.6f, 0.f, 0.6f)}) {
            // The object stays at the origin, so these are world positions. The 0.02 lift keeps
            // the quads from fighting with the ground for depth.
            mesh->positions.push_back(Vector3(x, 0.02f, 0.f) + corner);
            mesh->normals.push_back(kVectorUp);
            mesh->colors.push_back(Color{0.f, 0.f, 1.f, 1.f});
        }
        for (std::uint32_t k : {0u, 2u, 1u, 2u, 3u, 1u}) mesh->indices.push_back(base + k);
    }
    GameObject& go = engine->CreateGameObject("Marks");
    go.AddComponent<MeshFilter>().mesh = mesh;
    // White and unlit, so the vertex colours reach the screen without tint or shading and can be
    // compared with fixed thresholds.
    auto material = std::make_shared<Material>("marks", Color{1.f, 1.f, 1.f, 1.f});
    material->lit = false;
    material->doubleSided = true;
    go.AddComponent<MeshRenderer>().SetMaterial(material);
    const Vector3 left(-2.f, 0.02f, 0.f), right(2.f, 0.02f, 0.f);
    // This frame comes before the edit so that the edit below changes a mesh that has already been
    // drawn.
    Pixels p = Frame();
    EXPECT_GT(p.At(Screen(left)).b, 0.8f);
    EXPECT_GT(p.At(Screen(right)).b, 0.8f);

    for (std::size_t i = 4; i < 8; ++i) mesh->colors[i] = Color{0.f, 1.f, 0.f, 1.f};
    // First vertex and count: vertices 4 to 7, exactly the right quad recoloured above.
    mesh->MarkChanged(4, 4);
    p = Frame();
    EXPECT_GT(p.At(Screen(left)).b, 0.8f) << "the left quad is untouched";
    EXPECT_GT(p.At(Screen(right)).g, 0.8f) << "the right quad turned green";
    EXPECT_LT(p.At(Screen(right)).b, 0.2f);

    for (std::size_t i = 0; i < 4; ++i) mesh->colors[i] = Color{1.f, 0.f, 0.f, 1.f};
    mesh->MarkChanged();
    p = Frame();
    EXPECT_GT(p.At(Screen(left)).r, 0.8f) << "a whole change is drawn whole";
    // The green came from the earlier partial edit and has to survive the whole change.
    EXPECT_GT(p.At(Screen(right)).g, 0.8f);
}

// Strips of one look are drawn in one call, each where it lies: one on a moving platform
// moves with it, and one no longer drawn leaves the others in place.
TEST_F(OffscreenRender, MergedStripsDrawInOneCallWhereTheyLie) {
    // Both strips share this one material; that is what makes them one look.
    auto look = std::make_shared<Material>("strip", Color{1.f, 1.f, 1.f, 1.f});
    look->lit = false;
    look->transparent = true;
    look->doubleSided = true;
    // The grey ground is bright in blue too: a strip's pixel is blue and not red.
    const auto isBlue = [](const Color& c) { return c.b > 0.8f && c.r < 0.3f; };
    // Gives the object a quad of its own around its local origin, so only the transform decides
    // where it lies, and returns the renderer for the test to switch.
    const auto strip = [&](GameObject& go) {
        auto mesh = std::make_shared<Mesh>();
        mesh->dynamic = true;
        for (const Vector3 corner : {Vector3(-0.6f, 0.02f, -0.6f), Vector3(0.6f, 0.02f, -0.6f),
                                     Vector3(-0.6f, 0.02f, 0.6f), Vector3(0.6f, 0.02f, 0.6f)}) {
            mesh->positions.push_back(corner);
            mesh->normals.push_back(kVectorUp);
            mesh->colors.push_back(Color{0.f, 0.f, 1.f, 1.f});
        }
        mesh->indices = {0, 2, 1, 2, 3, 1};
        go.AddComponent<MeshFilter>().mesh = mesh;
        MeshRenderer& r = go.AddComponent<MeshRenderer>();
        r.SetMaterial(look);
        r.castShadows = false;
        return &r;
    };
    GameObject& platform = engine->CreateGameObject("Platform");
    platform.transform().SetPosition({-2.f, 0.f, 0.f});
    GameObject& onPlatform = engine->CreateGameObject("Tire Mark");
    // With false the child keeps its local pose, so it lies at the platform's x = -2 instead of
    // staying at the world origin.
    onPlatform.transform().SetParent(&platform.transform(), false);
    GameObject& onGround = engine->CreateGameObject("Tire Mark");
    onGround.transform().SetPosition({2.f, 0.f, 0.f});
    MeshRenderer* a = strip(onPlatform);
    MeshRenderer* b = strip(onGround);

    Frame();
    // Baseline with the strips drawn apart. The rest of the scene costs the same in both frames,
    // so merging two strips must lower the count by exactly one.
    const int separate = renderer->stats().drawCalls;
    a->mergeDraws = b->mergeDraws = true;
    Pixels p = Frame();
    EXPECT_EQ(renderer->stats().drawCalls, separate - 1) << "two strips, one draw";
    EXPECT_TRUE(isBlue(p.At(Screen({-2.f, 0.02f, 0.f}))));
    EXPECT_TRUE(isBlue(p.At(Screen({2.f, 0.02f, 0.f}))));

    // Only the parent moves and neither mesh is marked changed, so the merged draw has to follow
    // the transform alone.
    platform.transform().SetPosition({-2.f, 0.f, 3.f});
    p = Frame();
    EXPECT_TRUE(isBlue(p.At(Screen({-2.f, 0.02f, 3.f})))) << "the strip went with its platform";
    EXPECT_FALSE(isBlue(p.At(Screen({-2.f, 0.02f, 0.f})))) << "and is not left behind";
    EXPECT_TRUE(isBlue(p.At(Screen({2.f, 0.02f, 0.f}))));

    b->SetEnabled(false);
    p = Frame();
    EXPECT_FALSE(isBlue(p.At(Screen({2.f, 0.02f, 0.f})))) << "a strip no longer drawn is gone from the draw";
    EXPECT_TRUE(isBlue(p.At(Screen({-2.f, 0.02f, 3.f}))));
}

TEST_F(OffscreenRender, ImageIsNotBlank) {
    const Pixels p = Frame();
    std::set<std::uint32_t> colours;
    // Four bytes per pixel; the fourth is ignored. Red, green and blue are packed into one number,
    // so 255, 128, 0 becomes 0xFF8000.
    for (std::size_t i = 0; i < p.bytes.size(); i += 4)
        colours.insert(static_cast<std::uint32_t>(p.bytes[i]) << 16 | static_cast<std::uint32_t>(p.bytes[i + 1]) << 8 |
                       p.bytes[i + 2]);
    EXPECT_GT(colours.size(), 20u) << "sky, ground, lit and shaded faces should give many colours";
}

TEST_F(OffscreenRender, RedBoxAppearsWhereTheCameraSeesIt) {
    const Pixels p = Frame();
    // The top face, lit by the sun overhead.
    const Color onBox = p.At(Screen({0.f, 1.f, 0.f}));
    EXPECT_GT(onBox.r, 0.35f);
    // Compared with red and not with a fixed level, so the check is about hue: at a red of 0.5,
    // green must stay below 0.2.
    EXPECT_LT(onBox.g, onBox.r * 0.4f);
    EXPECT_LT(onBox.b, onBox.r * 0.4f);
    // Two metres to the left is bare ground.
    const Color beside = p.At(Screen({-2.f, 0.f, 0.f}));
    EXPECT_LT(std::abs(beside.r - beside.g), 0.1f);
}

TEST_F(OffscreenRender, ShadowsDarkenTheGroundUnderABox) {
    // The two points mirror each other across the camera's axis, so the slab's shadow is the main
    // difference between them.
    const Vector2 underSlab = Screen({3.f, 0.f, 0.f}), open = Screen({-3.f, 0.f, 0.f});
    const Pixels shadowed = Frame();
    SetShadowMap(0);
    const Pixels unshadowed = Frame();
    EXPECT_LT(shadowed.Brightness(underSlab), 0.7f * shadowed.Brightness(open));
    EXPECT_NEAR(unshadowed.Brightness(underSlab), unshadowed.Brightness(open), 0.05f);
}

TEST_F(OffscreenRender, HalfRenderScaleDrawsIntoAHalfSizeTarget) {
    RenderPipelineSettings s = renderer->settings();
    s.renderScale = 0.5f;
    renderer->Apply(s);
    const Pixels p = Frame();
    // Halves round up: a width of 1281 gives 641.
    EXPECT_EQ(renderer->stats().targetWidth, (window->drawableWidth() + 1) / 2);
    EXPECT_EQ(renderer->stats().targetHeight, (window->drawableHeight() + 1) / 2);
    // Scaled back up, the box is still where the camera sees it.
    EXPECT_GT(p.At(Screen({0.f, 1.f, 0.f})).r, 0.35f);
}

TEST_F(OffscreenRender, ScreenshotIsWrittenAsPngOfTheWindowSize) {
    const tv::testing::ScratchFolder folder("offscreen");
    const auto path = folder.path() / "shot.png";
    // The request is served during the next frame, so the file is looked for only after Frame().
    ASSERT_TRUE(renderer->RequestScreenshot(path.string()));
    Frame();
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    // Enough for the PNG signature and the header chunk up to the height; the width starts at byte
    // 16 and the height at byte 20.
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(head + 1), 3), "PNG");
    // PNG stores numbers with the high byte first: 0, 0, 5, 0 reads as 5 * 256 = 1280.
    const auto be32 = [&](int at) { return head[at] << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3]; };
    EXPECT_EQ(be32(16), window->drawableWidth());
    EXPECT_EQ(be32(20), window->drawableHeight());
    std::filesystem::remove(path);
}

TEST_F(OffscreenRender, MainLightShadowCastingOffDrawsNoShadowWhateverTheMapSize) {
    const Vector2 underSlab = Screen({3.f, 0.f, 0.f}), open = Screen({-3.f, 0.f, 0.f});
    RenderPipelineSettings s = renderer->settings();
    s.shadowCasting = false;
    // A usable map size, so that only the switched-off casting can account for the missing shadow.
    s.shadowMapSize = 2048;
    renderer->Apply(s);
    const Pixels p = Frame();
    EXPECT_NEAR(p.Brightness(underSlab), p.Brightness(open), 0.05f);
}

TEST_F(OffscreenRender, FxaaSoftensTheBoxEdgesAndLeavesFlatGroundAlone) {
    const Pixels plain = Frame();
    camera->antialiasing = Camera::Antialiasing::Fxaa;
    camera->antialiasingQuality = Camera::AntialiasingQuality::High;
    const Pixels smoothed = Frame();
    double changed = 0.0;
    // Nothing in the scene moves between the two frames, so a difference in the sum comes from the
    // antialiasing.
    for (std::size_t i = 0; i < plain.bytes.size(); ++i)
        changed += std::abs(static_cast<int>(plain.bytes[i]) - static_cast<int>(smoothed.bytes[i]));
    EXPECT_GT(changed, 0.0) << "the box's edges against the ground blend";
    // Open ground away from the box and the slab, with no edge nearby to blend.
    const Vector2 flat = Screen({-3.f, 0.f, -2.f});
    EXPECT_NEAR(plain.Brightness(flat), smoothed.Brightness(flat), 0.02f);
}

} // namespace
} // namespace tv
