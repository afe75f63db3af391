/*
 * Holds one GL texture name for its whole life and refills it from a Texture or with a single
 * white texel. Both uploads leave it bound on whichever unit is active, whereas Bind selects the
 * unit itself.
 */
#include "platform/render/desktop/GlTexture.h"

#include "platform/render/Texture.h"

namespace tv {

GlTexture::GlTexture() { glGenTextures(1, &id_); }
GlTexture::~GlTexture() { glDeleteTextures(1, &id_); }

bool GlTexture::Upload(const Texture& t) {
    // Set before validation, so a rejected texture also counts as seen at this version.
    uploadedVersion = t.version();
    valid = t.Validate().empty();
    if (!valid) return false;
    glBindTexture(GL_TEXTURE_2D, id_);
    // Rows are read without padding. This is context state and stays set for later uploads.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.pixels.data());
    const bool linear = t.filter == Texture::Filter::Linear;
    // Mipmaps derive from level 0, so this must follow the upload. Without them the filter below
    // must be a plain one, or the texture would be incomplete.
    if (t.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    const GLint minFilter = t.mipmaps ? (linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST)
                                      : (linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    const GLint wrap = t.wrap == Texture::Wrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return true;
}

void GlTexture::UploadWhite() {
    const unsigned char white[4] = {255, 255, 255, 255};
    glBindTexture(GL_TEXTURE_2D, id_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // Replaces the default minification filter, which would expect mipmaps this texel does not
    // have.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    valid = true;
}

void GlTexture::Bind(int unit) const {
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, id_);
}

} // namespace tv
