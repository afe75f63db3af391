#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/ui/Rect.h"
#include "platform/ui/desktop/UiVertex.h"

namespace tv {

class Engine;
class GameObject;
class GlProgram;
class GlTexture;
class Graphic;
class Texture;
class UiFont;

/// Draws the UI over the finished frame: every active, enabled Canvas's graphics (images,
/// raw images, texts) in hierarchy order, canvases by sortingOrder (higher on top), the
/// same order the EventSystem hit-tests in. Before drawing it tells every canvas the
/// window's size, so layouts follow resizes. Widgets look pressed or disabled through a
/// tint of the graphic on their object; the items of a ScrollList are clipped to its
/// viewport. Sprite and texture names are looked up among the textures given to
/// SetTexture; a name without a texture draws the plain colour.
class UiRenderer {
public:
    /// Tint of a pressed widget's graphic, multiplied with its colour.
    static constexpr Color kPressedTint{0.78f, 0.78f, 0.78f, 1.f};
    /// Tint of a widget that is not interactable.
    static constexpr Color kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};

    /// Loads the shader (assets/shaders/ui.*.glsl) and DejaVu Sans (regular and bold);
    /// null, with the reason in the log, when the shader does not build. Needs a current
    /// GL context.
    static std::unique_ptr<UiRenderer> Create();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    /// Draws onto the bound default framebuffer of `width` x `height` pixels (> 0).
    void Draw(Engine& engine, int width, int height);

    /// Names a texture for Image sprites and RawImage textures; null removes the name.
    void SetTexture(const std::string& name, std::shared_ptr<Texture> texture);

    /// Draw calls and triangles of the last Draw.
    int drawCalls() const { return drawCalls_; }
    int triangles() const { return triangles_; }

private:
    struct Item {
        const Graphic* graphic;
        int sortingOrder;
        int order;
        std::optional<Rect> clip;
    };
    /// What one draw call samples: a texture object, or a raw glyph atlas whose red
    /// channel is the coverage.
    struct Source {
        const GlTexture* texture = nullptr;
        GLuint atlas = 0;
        bool operator==(const Source&) const = default;
    };
    struct Batch {
        Source source;
        std::optional<Rect> clip;
    };
    struct Named {
        std::shared_ptr<Texture> texture;
        std::unique_ptr<GlTexture> gpu;
    };

    UiRenderer();
    void Collect(const GameObject& go, std::optional<Rect> clip, int& order, std::vector<Item>& out) const;
    void Build(const Item& item);
    void Emit(const Source& source, const std::optional<Rect>& clip, const std::vector<UiVertex>& verts);
    void Flush();
    /// The texture for a name (and its size in pixels), or null when none is known.
    const GlTexture* TextureFor(const std::string& name, Vector2* size = nullptr);
    const GlTexture* TextureFor(const std::shared_ptr<Texture>& texture);

    std::unique_ptr<GlProgram> program_;
    std::unique_ptr<UiFont> regular_, bold_;
    std::unique_ptr<GlTexture> white_;
    std::unordered_map<std::string, Named> textures_;
    /// GPU copies of the textures widgets hold themselves, by address (checked against the
    /// owner, since an address can be reused after a texture is freed).
    struct Held {
        std::weak_ptr<Texture> source;
        std::unique_ptr<GlTexture> gpu;
    };
    std::unordered_map<const Texture*, Held> held_;
    GLuint vao_ = 0, vbo_ = 0;
    Batch batch_;
    std::vector<UiVertex> vertices_, scratch_;
    int width_ = 0, height_ = 0;
    int drawCalls_ = 0, triangles_ = 0;
};

} // namespace tv
