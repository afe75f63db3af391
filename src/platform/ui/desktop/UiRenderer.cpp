/*
 * Turns the scene's active graphics into textured triangles and draws them with one shader and one
 * vertex buffer. Draw gathers items through Collect, sorts them by canvas and passes them to
 * Build, which fills scratch_ with vertices and hands them to Emit. Emit gathers neighbours with
 * the same source and clip in vertices_, and Flush turns that batch into a draw call. Painting
 * runs back to front without a depth test, so the order of items decides what covers what. Flush
 * relies on the program, vertex array and buffer that Draw has bound.
 */
#include "platform/ui/desktop/UiRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Texture.h"
#include "platform/render/desktop/GlProgram.h"
#include "platform/render/desktop/GlTexture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/desktop/ImageGeometry.h"
#include "platform/ui/desktop/UiFont.h"

namespace tv {

namespace {

constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr Rect kFullUv{0.f, 0.f, 1.f, 1.f};

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// No clip yet means b alone. Rects that do not overlap give a zero size instead of a negative one:
// x 0..10 with 20..30 gives lo 20, hi max(10, 20) = 20, width 0, and Flush then drops the batch.
std::optional<Rect> Intersect(const std::optional<Rect>& a, const Rect& b) {
    if (!a) return b;
    const Vector2 lo = glm::max(a->min(), b.min()), hi = glm::max(glm::min(a->max(), b.max()), lo);
    return Rect::MinMax(lo, hi);
}

/// The tint a widget's own graphic takes from the widget's state.
Color StateTint(const Graphic& g) {
    const auto sel = g.gameObject().GetComponent<Selectable>();
    if (!sel) return {};
    // Tested before the pressed state, so a disabled widget looks disabled even while held down.
    if (!sel->IsInteractable()) return UiRenderer::kDisabledTint;
    if (sel->isPressed()) return UiRenderer::kPressedTint;
    return {};
}

} // namespace

UiRenderer::UiRenderer() = default;

UiRenderer::~UiRenderer() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

std::unique_ptr<UiRenderer> UiRenderer::Create() {
    std::unique_ptr<UiRenderer> r(new UiRenderer());
    r->program_ = GlProgram::Load("ui");
    if (!r->program_) {
        Log::error("UI: the ui shader did not build; the UI is not drawn");
        return nullptr;
    }
    // Either font may be null: Build falls back from bold to regular, and skips the text when
    // regular is missing too.
    r->regular_ = UiFont::Load(kRegularFont);
    r->bold_ = UiFont::Load(kBoldFont);
    r->white_ = std::make_unique<GlTexture>();
    r->white_->UploadWhite();
    glGenVertexArrays(1, &r->vao_);
    glGenBuffers(1, &r->vbo_);
    glBindVertexArray(r->vao_);
    glBindBuffer(GL_ARRAY_BUFFER, r->vbo_);
    // The offsets follow UiVertex: position at float 0, texture coordinates at 2, colour at 4, 8
    // floats in all, so a change to that struct must be repeated here. The buffer has to be bound
    // first, because glVertexAttribPointer records the current one in the vertex array.
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
    glBindVertexArray(0);
    return r;
}

void UiRenderer::SetTexture(const std::string& name, std::shared_ptr<Texture> texture) {
    if (!texture) {
        textures_.erase(name);
        return;
    }
    Named& n = textures_[name];
    n.texture = std::move(texture);
    // Drops the old copy, since the new texture could carry the same version number and would then
    // not be uploaded.
    n.gpu.reset();
}

const GlTexture* UiRenderer::TextureFor(const std::string& name, Vector2* size) {
    if (name.empty()) return nullptr;
    auto it = textures_.find(name);
    if (it == textures_.end()) return nullptr;
    Named& n = it->second;
    if (!n.gpu) n.gpu = std::make_unique<GlTexture>();
    if (n.gpu->uploadedVersion != n.texture->version() && !n.gpu->Upload(*n.texture))
        Log::error("UI: texture '" + name + "' not used: " + n.texture->Validate());
    if (!n.gpu->valid) return nullptr;
    if (size) *size = {static_cast<float>(n.texture->width), static_cast<float>(n.texture->height)};
    return n.gpu.get();
}

const GlTexture* UiRenderer::TextureFor(const std::shared_ptr<Texture>& texture) {
    if (!texture) return nullptr;
    auto it = held_.find(texture.get());
    // The same address with another owner means the memory was reused, so the entry is rebuilt.
    // Expired entries are swept out only here, when a new one is needed; the erased iterator is
    // why the entry is looked up again.
    if (it == held_.end() || it->second.source.lock() != texture) {
        std::erase_if(held_, [](const auto& e) { return e.second.source.expired(); });
        Held& h = held_[texture.get()];
        h.source = texture;
        h.gpu = std::make_unique<GlTexture>();
        it = held_.find(texture.get());
    }
    GlTexture& gpu = *it->second.gpu;
    if (gpu.uploadedVersion != texture->version() && !gpu.Upload(*texture))
        Log::error("UI: texture '" + texture->name + "' not used: " + texture->Validate());
    return gpu.valid ? &gpu : nullptr;
}

void UiRenderer::Collect(const GameObject& go, std::optional<Rect> clip, int& order, std::vector<Item>& out) const {
    // An inactive or dying object hides its whole subtree, as the recursion stops here.
    if (!go.activeInHierarchy() || go.destroyRequested()) return;
    for (const auto& c : go.components()) {
        const auto* g = dynamic_cast<const Graphic*>(c.get());
        if (g && g->isActiveAndEnabled()) {
            const Canvas* canvas = g->canvas();
            if (canvas && canvas->isActiveAndEnabled() && g->rectTransform())
                out.push_back({g, canvas->sortingOrder, order, clip});
        }
        ++order;
    }
    // A scroll list shows its items only inside its own rect.
    if (const auto list = go.GetComponent<ScrollList>(); list && list->isActiveAndEnabled())
        if (const auto rt = go.GetComponent<RectTransform>()) clip = Intersect(clip, rt->GetWorldRect());
    // The clip was passed by value, so it narrows for this subtree and not for siblings. The
    // list's own graphics were added above with the outer clip and are not cut to its rect.
    for (const Transform* child : go.transform().children()) Collect(child->gameObject(), clip, order, out);
}

void UiRenderer::Emit(const Source& source, const std::optional<Rect>& clip, const std::vector<UiVertex>& verts) {
    if (verts.empty()) return;
    // Only neighbours merge, which keeps the painting order: sprite A, text, sprite A takes three
    // draw calls, while A, A, text takes two.
    if (!vertices_.empty() && !(batch_.source == source && batch_.clip == clip)) Flush();
    batch_.source = source;
    batch_.clip = clip;
    vertices_.insert(vertices_.end(), verts.begin(), verts.end());
}

void UiRenderer::Flush() {
    if (vertices_.empty()) return;
    if (batch_.clip) {
        const Rect& c = *batch_.clip;
        if (c.width <= 0.f || c.height <= 0.f) {
            vertices_.clear();
            return;
        }
        glEnable(GL_SCISSOR_TEST);
        // Rounds outward so partly covered pixels stay: x from 10.4 to 20.2 gives x0 = 10 and
        // width 21 - 10 = 11.
        const int x0 = static_cast<int>(std::floor(c.x)), y0 = static_cast<int>(std::floor(c.y));
        glScissor(x0, y0, static_cast<int>(std::ceil(c.xMax())) - x0, static_cast<int>(std::ceil(c.yMax())) - y0);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    glActiveTexture(GL_TEXTURE0);
    if (batch_.source.texture) batch_.source.texture->Bind(0);
    else glBindTexture(GL_TEXTURE_2D, batch_.source.atlas);
    program_->Set("uCoverage", batch_.source.atlas ? 1.f : 0.f);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(UiVertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    ++drawCalls_;
    triangles_ += static_cast<int>(vertices_.size() / 3);
    vertices_.clear();
}

void UiRenderer::Build(const Item& item) {
    const Graphic& g = *item.graphic;
    const Rect rect = g.rectTransform()->GetWorldRect();
    const Color color = Multiply(g.color, StateTint(g));
    if (color.a <= 0.f) return;
    scratch_.clear();
    if (const auto* text = dynamic_cast<const Text*>(&g)) {
        UiFont* font = text->bold && bold_ ? bold_.get() : regular_.get();
        if (!font || text->text.empty()) return;
        const Canvas* canvas = g.canvas();
        // Font size scales with the canvas: 40 at scale 1.5 gives 60 pixels. Sizes below 1 count
        // as 1.
        const float px = static_cast<float>(std::max(text->fontSize, 1)) * (canvas ? canvas->scaleFactor() : 1.f);
        const GLuint atlas = font->AppendText(scratch_, text->text, px, rect, text->alignment, color);
        if (atlas) Emit({nullptr, atlas}, item.clip, scratch_);
        return;
    }
    if (const auto* image = dynamic_cast<const Image*>(&g)) {
        Vector2 size{0.f};
        const GlTexture* tex = TextureFor(image->sprite, &size);
        Rect r = rect;
        if (tex && image->preserveAspect && size.x > 0.f && size.y > 0.f && r.width > 0.f && r.height > 0.f) {
            // Fit the sprite inside the rect, centred.
            const float k = std::min(r.width / size.x, r.height / size.y);
            // A 200 x 100 sprite in a 100 x 100 rect has k = min(0.5, 1) = 0.5, so it becomes 100
            // x 50 with 25 pixels free above and below.
            const Vector2 fitted = size * k;
            r = {r.center().x - fitted.x * 0.5f, r.center().y - fitted.y * 0.5f, fitted.x, fitted.y};
        }
        ImageGeometry::AppendImage(scratch_, r, *image, color);
        Emit({tex ? tex : white_.get(), 0}, item.clip, scratch_);
        return;
    }
    if (const auto* raw = dynamic_cast<const RawImage*>(&g)) {
        // A texture held by the widget wins over the name, even if its upload fails; uvRect
        // applies only when a texture was found.
        const GlTexture* tex = raw->textureData ? TextureFor(raw->textureData) : TextureFor(raw->texture);
        ImageGeometry::AppendQuad(scratch_, rect, tex ? raw->uvRect : kFullUv, color);
        Emit({tex ? tex : white_.get(), 0}, item.clip, scratch_);
    }
}

void UiRenderer::Draw(Engine& engine, int width, int height) {
    drawCalls_ = triangles_ = 0;
    if (width <= 0 || height <= 0) return;
    width_ = width;
    height_ = height;
    const Vector2 screen{static_cast<float>(width), static_cast<float>(height)};
    // Must come before Build reads the world rects, so that layouts already fit the new window
    // size.
    for (const auto& canvas : engine.FindObjectsOfType<Canvas>(true))
        if (canvas->screenSize() != screen) canvas->SetScreenSize(screen);

    std::vector<Item> items;
    int order = 0;
    for (const GameObject* root : engine.rootObjects()) Collect(*root, std::nullopt, order, items);
    if (items.empty()) return;
    // Stable, so graphics with equal sortingOrder keep the hierarchy order in which Collect found
    // them.
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.sortingOrder < b.sortingOrder; });

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha uses GL_ONE for the source so an opaque frame stays opaque: drawing alpha 0.5 over 1
    // gives 0.5 + 0.5 = 1, where GL_SRC_ALPHA would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_->Use();
    program_->Set("uScreenSize", screen);
    program_->Set("uTexture", 0);
    glBindVertexArray(vao_);
    // The vertex array does not remember this binding, and glBufferData in Flush writes to it.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    for (const Item& item : items) {
        engine.Guard("UI drawing", [&] { Build(item); });
        // An input field without a text child of its own shows what was typed.
        const auto field = item.graphic->gameObject().GetComponent<InputField>();
        if (field && !item.graphic->gameObject().GetComponentInChildren<Text>() && regular_) {
            const Rect r = item.graphic->rectTransform()->GetWorldRect();
            const std::string shown = field->text() + (field->isFocused() ? "|" : "");
            scratch_.clear();
            // Leaves a quarter of the height free at both ends: a 200 x 40 field gets an inset of
            // 10, a width of 180 and 22 pixel text. The max keeps very narrow fields from a
            // negative width.
            const Rect inner{r.x + r.height * 0.25f, r.y, std::max(0.f, r.width - r.height * 0.5f), r.height};
            const GLuint atlas = regular_->AppendText(scratch_, shown, r.height * 0.55f, inner, TextAnchor::MiddleLeft,
                                                      Color{0.1f, 0.1f, 0.1f, 1.f});
            if (atlas) Emit({nullptr, atlas}, item.clip, scratch_);
        }
    }
    // The last batch is still waiting, and it needs the vertex array bound.
    Flush();
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
}

} // namespace tv
