/*
 * Keeps the scene's framebuffers matched to the requested size, sample count and colour format.
 * With more than one sample, drawing goes to multisampled renderbuffers and Resolve copies the
 * colour into a texture; otherwise one framebuffer does both jobs. The order is Ensure,
 * BindForDrawing, the draws, then Resolve before the colour texture is sampled.
 */
#include "platform/render/desktop/GlRenderTarget.h"

#include <string>

#include "platform/core/Log.h"

namespace tv {

GlRenderTarget::~GlRenderTarget() { Release(); }

void GlRenderTarget::Release() {
    // Without multisampling both members name the same framebuffer, which the next line then
    // deletes once.
    if (drawFbo_ && drawFbo_ != resolveFbo_) glDeleteFramebuffers(1, &drawFbo_);
    if (resolveFbo_) glDeleteFramebuffers(1, &resolveFbo_);
    if (msColor_) glDeleteRenderbuffers(1, &msColor_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    if (resolveColor_) glDeleteTextures(1, &resolveColor_);
    // Zeroed names make a second Release do nothing and make the next Ensure rebuild.
    drawFbo_ = resolveFbo_ = msColor_ = depth_ = resolveColor_ = 0;
    width_ = height_ = samples_ = 0;
}

bool GlRenderTarget::Ensure(int width, int height, int samples, bool hdr) {
    // The drawFbo_ test matters after a failure: Release cleared it, so the same request is tried
    // again instead of being reported as ready.
    if (width == width_ && height == height_ && samples == samples_ && hdr == hdr_ && drawFbo_) return true;
    Release();
    width_ = width;
    height_ = height;
    samples_ = samples;
    hdr_ = hdr;
    const GLenum colorFormat = hdr ? GL_RGBA16F : GL_RGBA8;

    glGenTextures(1, &resolveColor_);
    glBindTexture(GL_TEXTURE_2D, resolveColor_);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(colorFormat), width, height, 0, GL_RGBA,
                 hdr ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE, nullptr);
    // The texture has only level 0, and GL's default minification filter expects mipmaps, so
    // without this it would be incomplete and could not be sampled properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &resolveFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveColor_, 0);

    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    if (samples > 1) {
        // Colour and depth need the same sample count, or the framebuffer is incomplete.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
        glGenRenderbuffers(1, &msColor_);
        glBindRenderbuffer(GL_RENDERBUFFER, msColor_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, colorFormat, width, height);
        glGenFramebuffers(1, &drawFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor_);
    } else {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        // resolveFbo_ is still bound at this point, so the depth buffer attached below lands on
        // it.
        drawFbo_ = resolveFbo_;
    }
    // Goes to whichever framebuffer was bound last, which is the one to draw into. A separate
    // resolve framebuffer has no depth.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::error("renderer: the " + std::to_string(width) + "x" + std::to_string(height) + " scene target with " +
                   std::to_string(samples) + " samples is not supported (status " + std::to_string(status) + ")");
        Release();
        return false;
    }
    return true;
}

// The viewport is not touched; the caller sets it to width() by height().
void GlRenderTarget::BindForDrawing() const { glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_); }

void GlRenderTarget::Resolve() const {
    // This path leaves the binding alone while the other ends on the default framebuffer, so
    // callers should bind their next target themselves.
    if (drawFbo_ == resolveFbo_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
    // A multisample resolve needs source and destination rectangles of equal size. Only colour is
    // copied.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace tv
