/*
 * Draws canvases through UiRenderer in a real GL window and compares pixels with the expected
 * colours, covering layout, tints, stacking, radial fill, text and textures. The UI is hooked into
 * the desktop renderer as a screen pass, so running an engine frame draws it. Tests build elements
 * in reference pixels, run one Frame so that the canvas takes on the window size, and sample a
 * second one. Sample points go through Px, which converts reference pixels to window pixels; both
 * count from the lower-left corner.
 */
#include <gtest/gtest.h>

#include "desktop/OffscreenWindow.h"
#include "platform/core/Engine.h"
#include "platform/render/desktop/DesktopRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/render/Texture.h"
#include "platform/ui/desktop/UiRenderer.h"

namespace tv {
namespace {

using desktoptest::Pixels;

/// A canvas drawn by the UI renderer over a black frame (no camera). The window is
/// 480×270, a quarter of the 1920×1080 reference, so reference pixels are 0.25 px.
class UiDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        window = desktoptest::OpenWindow(480, 270);
        if (!window) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
        engine = std::make_unique<Engine>();
        auto r = DesktopRenderer::Create(*window);
        ASSERT_TRUE(r);
        ui = UiRenderer::Create();
        ASSERT_TRUE(ui) << "the ui shader did not build";
        // The pass has to be added before the renderer moves into the engine. It captures the
        // fixture and uses the ui member, which must therefore stay set while frames run.
        r->AddScreenPass([this](Engine& e, int w, int h) { ui->Draw(e, w, h); });
        renderer = r.get();
        engine->AddModule(std::move(r));
        canvasObject = &engine->CreateGameObject("Canvas");
        canvasObject->AddComponent<RectTransform>();
        canvas = &canvasObject->AddComponent<Canvas>();
    }

    /// An element by its lower-left corner and size, reference pixels.
    GameObject& Element(const char* name, Vector2 position, Vector2 size, GameObject* parent = nullptr) {
        // Without a parent the element hangs directly under the canvas.
        GameObject& go = engine->CreateGameObject(name, &(parent ? parent : canvasObject)->transform());
        auto& rt = go.AddComponent<RectTransform>();
        // Anchors and pivot at zero make anchoredPosition the lower-left corner relative to the
        // parent's, and sizeDelta the full size.
        rt.anchorMin = rt.anchorMax = rt.pivot = {0.f, 0.f};
        rt.anchoredPosition = position;
        rt.sizeDelta = size;
        return go;
    }
    Image& Panel(const char* name, Vector2 position, Vector2 size, const Color& color, GameObject* parent = nullptr) {
        Image& image = Element(name, position, size, parent).AddComponent<Image>();
        image.color = color;
        return image;
    }
    // Plays one frame and returns its picture, read after RunFrame has drawn the UI and before
    // FinishFrame closes the frame.
    Pixels Frame() {
        renderer->BeginFrame();
        engine->RunFrame(1.0 / 60.0);
        Pixels p = Pixels::ReadBackBuffer(window->drawableWidth(), window->drawableHeight());
        renderer->FinishFrame(*engine);
        return p;
    }
    /// Reference pixels to window pixels.
    static Vector2 Px(Vector2 reference) { return reference * 0.25f; }

    // Declared first so that it is destroyed last, after the engine and the UI renderer have
    // released what they hold in its GL context.
    std::unique_ptr<DesktopWindow> window;
    std::unique_ptr<Engine> engine;
    std::shared_ptr<UiRenderer> ui;
    DesktopRenderer* renderer = nullptr;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

// Allows 0.03 per channel, roughly 8 of 255 steps, for rounding. Alpha is not compared.
void ExpectColor(const Color& got, const Color& want, const char* what) {
    EXPECT_NEAR(got.r, want.r, 0.03f) << what;
    EXPECT_NEAR(got.g, want.g, 0.03f) << what;
    EXPECT_NEAR(got.b, want.b, 0.03f) << what;
}

TEST_F(UiDrawing, CanvasTakesTheWindowSize) {
    Frame();
    EXPECT_EQ(canvas->screenSize(), Vector2(480.f, 270.f));
    // 480 / 1920 and 270 / 1080 both give 0.25, so width and height agree on the scale.
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.25f);
}

TEST_F(UiDrawing, ButtonShowsItsColourAtItsRectAndTintsWhenPressedOrDisabled) {
    const Color orange{1.f, 0.5f, 0.f, 1.f};
    Image& image = Panel("Button", {400.f, 400.f}, {400.f, 200.f}, orange);
    Button& button = image.gameObject().AddComponent<Button>();
    EventSystem& events = engine->CreateGameObject("EventSystem").AddComponent<EventSystem>();
    // The button spans x 400 to 800 and y 400 to 600, so its centre is (600, 500). PointerDown and
    // PointerUp take the same window pixels as the samples.
    const Vector2 centre = Px({600.f, 500.f});
    Frame();  // lays the canvas out at the window size

    Pixels p = Frame();
    ExpectColor(p.At(centre), orange, "normal");
    ExpectColor(p.At(Px({300.f, 500.f})), {0.f, 0.f, 0.f, 1.f}, "left of the button");
    ExpectColor(p.At(Px({600.f, 650.f})), {0.f, 0.f, 0.f, 1.f}, "above the button");

    events.PointerDown(0, centre);
    p = Frame();
    const Color& k = UiRenderer::kPressedTint;
    // The tint multiplies the image colour channel by channel. Blue is zero in orange and stays
    // zero under any tint.
    ExpectColor(p.At(centre), {orange.r * k.r, orange.g * k.g, 0.f, 1.f}, "pressed");
    // Released before the button is disabled, so the last check sees the disabled tint without a
    // press still held.
    events.PointerUp(0, centre);

    button.interactable = false;
    p = Frame();
    const Color& d = UiRenderer::kDisabledTint;  // half transparent over black
    // Blending over black leaves colour times alpha, which is why the tint's alpha appears as
    // another factor in each channel.
    ExpectColor(p.At(centre), {orange.r * d.r * d.a, orange.g * d.g * d.a, 0.f, 1.f}, "disabled");
}

TEST_F(UiDrawing, LaterSiblingsAndHigherCanvasesDrawOnTop) {
    Panel("Back", {0.f, 0.f}, {800.f, 800.f}, {1.f, 0.f, 0.f, 1.f});
    // Overlaps the back panel from 400 to 800 on both axes, so (500, 500) lies in both panels and
    // (200, 200) in the back one alone.
    Panel("Front", {400.f, 400.f}, {800.f, 800.f}, {0.f, 1.f, 0.f, 1.f});
    GameObject& overlayObject = engine->CreateGameObject("Overlay Canvas");
    overlayObject.AddComponent<RectTransform>();
    overlayObject.AddComponent<Canvas>().sortingOrder = 5;
    // Created first in the hierarchy walk would put it below; the sorting order lifts it.
    GameObject& over = engine->CreateGameObject("Over", &overlayObject.transform());
    auto& rt = over.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = {0.f, 0.f};
    rt.anchoredPosition = {600.f, 600.f};
    rt.sizeDelta = {100.f, 100.f};
    over.AddComponent<Image>().color = {0.f, 0.f, 1.f, 1.f};
    // The overlay has order 5 against 1 here. Its square covers 600 to 700, inside both panels, so
    // (650, 650) shows which canvas was drawn last.
    canvas->sortingOrder = 1;
    Frame();
    const Pixels p = Frame();
    ExpectColor(p.At(Px({200.f, 200.f})), {1.f, 0.f, 0.f, 1.f}, "only the back panel");
    ExpectColor(p.At(Px({500.f, 500.f})), {0.f, 1.f, 0.f, 1.f}, "front over back");
    ExpectColor(p.At(Px({650.f, 650.f})), {0.f, 0.f, 1.f, 1.f}, "higher canvas over both");
}

TEST_F(UiDrawing, RadialFillShowsOnlyTheSweptPart) {
    struct Case {
        int origin;
        bool clockwise;
        Vector2 filled, empty;  // sample points as fractions of the rect
    };
    // A quarter turn from the top: clockwise it covers the upper right, else the upper left.
    const Case cases[] = {
        {2, true, {0.75f, 0.75f}, {0.25f, 0.75f}},
        {2, false, {0.25f, 0.75f}, {0.75f, 0.75f}},
        {0, true, {0.25f, 0.25f}, {0.75f, 0.25f}},
    };
    Image& image = Panel("Gauge", {400.f, 200.f}, {400.f, 400.f}, {1.f, 1.f, 1.f, 1.f});
    image.type = ImageType::Filled;
    image.fillMethod = FillMethod::Radial360;
    // A quarter of the full circle, a sweep of 90 degrees, which fills exactly one quadrant of the
    // square.
    image.SetFillAmount(0.25f);
    for (const Case& c : cases) {
        image.fillOrigin = c.origin;
        image.fillClockwise = c.clockwise;
        Frame();
        const Pixels p = Frame();
        // Turns a fraction of the gauge into a window pixel: (0.75, 0.75) is (700, 500) in
        // reference pixels and (175, 125) in the window.
        const auto at = [](Vector2 f) { return Px(Vector2(400.f, 200.f) + f * 400.f); };
        EXPECT_GT(p.Brightness(at(c.filled)), 0.95f) << "origin " << c.origin << " clockwise " << c.clockwise;
        EXPECT_LT(p.Brightness(at(c.empty)), 0.05f) << "origin " << c.origin << " clockwise " << c.clockwise;
    }
}

TEST_F(UiDrawing, TextIsDrawnInsideItsRectInItsColour) {
    GameObject& label = Element("Label", {400.f, 400.f}, {1200.f, 200.f});
    Text& text = label.AddComponent<Text>();
    text.text = "HHHH";
    // In reference pixels like the rect: 160 becomes 40 window pixels, which fits the 50 pixel
    // height of the label.
    text.fontSize = 160;
    text.color = {1.f, 1.f, 0.f, 1.f};
    text.alignment = TextAnchor::MiddleLeft;
    Frame();
    const Pixels p = Frame();
    int inside = 0, outside = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const Color c = p.At(x, y);
            // Skips the black background and the faint edges of the glyphs, so the colour check
            // and the counts see solid text pixels.
            if (c.r < 0.5f) continue;
            EXPECT_LT(c.b, 0.1f) << "yellow text";
            // The label's rect in window pixels: x 400 to 1600 becomes 100 to 400, and y 400 to
            // 600 becomes 100 to 150.
            const bool in = x >= 100 && x < 400 && y >= 100 && y < 150;
            (in ? inside : outside) += 1;
        }
    // The lower limit proves that text was drawn at all; without it an empty picture would pass
    // the check for stray pixels.
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
}

TEST_F(UiDrawing, RawImageShowsItsNamedTextureElseItsColour) {
    auto texture = std::make_shared<Texture>("stripes", 2, 1);
    // Colours are packed with red in the highest byte and alpha in the lowest, so these are opaque
    // red and opaque blue.
    texture->SetPixel(0, 0, 0xff0000ffu);
    texture->SetPixel(1, 0, 0x0000ffffu);
    // Nearest filtering without mipmaps keeps the enlarged texels flat. With blending between
    // them, the samples would mix red and blue.
    texture->filter = Texture::Filter::Nearest;
    texture->mipmaps = false;
    // Registers the texture under the name that a RawImage refers to; the component itself holds
    // just the string.
    ui->SetTexture("stripes", texture);
    RawImage& known = Element("Known", {0.f, 0.f}, {400.f, 400.f}).AddComponent<RawImage>();
    known.texture = "stripes";
    RawImage& unknown = Element("Unknown", {800.f, 0.f}, {400.f, 400.f}).AddComponent<RawImage>();
    unknown.texture = "no such texture";
    unknown.color = {0.f, 1.f, 0.f, 1.f};
    Frame();
    const Pixels p = Frame();
    // The image is 400 wide and each texel fills half of it, so x = 100 and x = 300 are the
    // middles of the two halves.
    ExpectColor(p.At(Px({100.f, 200.f})), {1.f, 0.f, 0.f, 1.f}, "left texel");
    ExpectColor(p.At(Px({300.f, 200.f})), {0.f, 0.f, 1.f, 1.f}, "right texel");
    ExpectColor(p.At(Px({1000.f, 200.f})), {0.f, 1.f, 0.f, 1.f}, "unknown name: plain colour");
}

} // namespace
} // namespace tv
