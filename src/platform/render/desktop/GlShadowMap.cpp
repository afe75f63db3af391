/*
 * Owns a square depth texture and the framebuffer that renders into it. Ensure comes first,
 * BindForDrawing directs the depth pass there, and BindTexture then offers the result for
 * sampling.
 */
#include "platform/render/desktop/GlShadowMap.h"

#include <string>

#include "platform/core/Log.h"

namespace tv {

GlShadowMap::~GlShadowMap() { Release(); }

void GlShadowMap::Release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (depth_) glDeleteTextures(1, &depth_);
    fbo_ = depth_ = 0;
    size_ = 0;
}

bool GlShadowMap::Ensure(int size) {
    // A failed attempt leaves fbo_ at 0, so the next call tries again.
    if (size == size_ && fbo_) return true;
    Release();
    size_ = size;
    glGenTextures(1, &depth_);
    glBindTexture(GL_TEXTURE_2D, depth_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // With comparison enabled, linear filtering lets the driver blend neighbouring comparison
    // results, which softens shadow edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    // A lookup passes when the reference is at most the stored depth: against 0.5, a reference of
    // 0.4 gives 1 and 0.6 gives 0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    // There is no colour attachment, so colour output must be switched off for the framebuffer to
    // be complete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::error("renderer: a " + std::to_string(size) + " texel shadow map is not supported (status " +
                   std::to_string(status) + "); shadows are off");
        Release();
        return false;
    }
    return true;
}

void GlShadowMap::BindForDrawing() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    // The viewport stays at the map's size, so the next pass must set its own.
    glViewport(0, 0, size_, size_);
}

void GlShadowMap::BindTexture(int unit) const {
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, depth_);
}

} // namespace tv
