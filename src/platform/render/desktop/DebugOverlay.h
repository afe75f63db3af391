#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/MathTypes.h"

namespace tv {

class GlProgram;

/// Lines of text on a dark panel in the top-left corner of the window, drawn with a glyph
/// atlas baked from DejaVu Sans by stb_truetype.
class DebugOverlay {
public:
    DebugOverlay() = default;
    ~DebugOverlay();
    DebugOverlay(const DebugOverlay&) = delete;
    DebugOverlay& operator=(const DebugOverlay&) = delete;

    /// Bakes the font and builds the buffers; false (and logs) when the font or the shader
    /// is missing, after which Draw does nothing.
    bool Initialize(const std::string& fontPath, float pixelHeight);
    /// Draws `lines` onto the bound framebuffer of `width` x `height` pixels.
    void Draw(const std::vector<std::string>& lines, int width, int height);

private:
    struct Vertex {
        float x, y, u, v;
        float r, g, b, a;
    };
    void Quad(std::vector<Vertex>& out, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
              const Color& c) const;

    std::unique_ptr<GlProgram> program_;
    GLuint atlas_ = 0, vao_ = 0, vbo_ = 0;
    std::vector<unsigned char> bakedChars_;  // stbtt_bakedchar[96], kept opaque here
    int atlasSize_ = 256;
    float pixelHeight_ = 16.f;
    bool ready_ = false;
};

} // namespace tv
