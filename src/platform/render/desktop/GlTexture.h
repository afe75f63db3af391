#pragma once

#include <epoxy/gl.h>

#include <cstdint>

namespace tv {

class Texture;

/// The GPU copy of a Texture.
class GlTexture {
public:
    GlTexture();
    ~GlTexture();
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;

    /// Uploads the pixels; false when the texture does not validate.
    bool Upload(const Texture& texture);
    /// Uploads one white texel (the stand-in for "no texture").
    void UploadWhite();
    void Bind(int unit) const;

    std::uint64_t uploadedVersion = 0;
    bool valid = false;

private:
    GLuint id_ = 0;
};

} // namespace tv
