#pragma once

#include <epoxy/gl.h>

namespace tv {

/// The main light's depth map, sampled with hardware depth comparison.
class GlShadowMap {
public:
    GlShadowMap() = default;
    ~GlShadowMap();
    GlShadowMap(const GlShadowMap&) = delete;
    GlShadowMap& operator=(const GlShadowMap&) = delete;

    /// (Re)creates the map at `size` x `size` texels; false when the driver refuses.
    bool Ensure(int size);
    void BindForDrawing() const;
    void BindTexture(int unit) const;
    int size() const { return size_; }

private:
    void Release();
    int size_ = 0;
    GLuint fbo_ = 0, depth_ = 0;
};

} // namespace tv
