#pragma once

#include <epoxy/gl.h>

namespace tv {

/// The offscreen scene target: colour and depth at the render-scaled size, optionally
/// multisampled (then resolved into a plain texture before it is shown).
class GlRenderTarget {
public:
    GlRenderTarget() = default;
    ~GlRenderTarget();
    GlRenderTarget(const GlRenderTarget&) = delete;
    GlRenderTarget& operator=(const GlRenderTarget&) = delete;

    /// (Re)creates the buffers when the size, sample count or format changed. Returns false
    /// (and logs) when the driver rejects the combination.
    bool Ensure(int width, int height, int samples, bool hdr);
    /// Binds the framebuffer to draw into.
    void BindForDrawing() const;
    /// Resolves multisampling; afterwards colorTexture() holds the image.
    void Resolve() const;
    GLuint colorTexture() const { return resolveColor_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool hdr() const { return hdr_; }

private:
    void Release();

    int width_ = 0, height_ = 0, samples_ = 0;
    bool hdr_ = false;
    GLuint drawFbo_ = 0, resolveFbo_ = 0;
    GLuint msColor_ = 0, depth_ = 0, resolveColor_ = 0;
};

} // namespace tv
