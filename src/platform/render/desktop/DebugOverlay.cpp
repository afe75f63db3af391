/*
 * Draws lines of text over a dark panel from a glyph atlas baked once at start-up. Initialize must
 * succeed first, with a GL context current; it sets ready_ last, so any earlier failure leaves
 * Draw doing nothing. Draw rebuilds the vertices on each call and sends panel and text as one draw
 * call.
 */
#include "platform/render/desktop/DebugOverlay.h"

#include <stb_truetype.h>

#include <fstream>
#include <iterator>

#include "platform/core/Log.h"
#include "platform/render/desktop/GlProgram.h"

namespace tv {

namespace {
constexpr int kFirstChar = 32;
// Codes 32 to 127; Draw skips other bytes, including those of multi-byte UTF-8 characters.
constexpr int kCharCount = 96;
} // namespace

// Needs the GL context to be current. Ids still 0 were never created and are skipped.
DebugOverlay::~DebugOverlay() {
    if (atlas_) glDeleteTextures(1, &atlas_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool DebugOverlay::Initialize(const std::string& fontPath, float pixelHeight) {
    std::ifstream in(fontPath, std::ios::binary);
    if (!in) {
        Log::error("debug overlay: font " + fontPath + " cannot be read; the overlay stays off");
        return false;
    }
    const std::vector<unsigned char> font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    pixelHeight_ = pixelHeight;
    std::vector<unsigned char> bitmap(static_cast<std::size_t>(atlasSize_ * atlasSize_));
    bakedChars_.resize(sizeof(stbtt_bakedchar) * kCharCount);
    auto* chars = reinterpret_cast<stbtt_bakedchar*>(bakedChars_.data());
    // The result is positive only when every glyph fitted; zero or a negative number means some
    // did not.
    if (stbtt_BakeFontBitmap(font.data(), 0, pixelHeight, bitmap.data(), atlasSize_, atlasSize_, kFirstChar, kCharCount,
                             chars) <= 0) {
        Log::error("debug overlay: the glyphs of " + fontPath + " do not fit the atlas; the overlay stays off");
        return false;
    }
    bitmap[0] = 255;  // baking starts at (1, 1): texel (0, 0) is the solid fill for panels
    // The UI shader in glyph-coverage mode draws exactly what the overlay needs.
    program_ = GlProgram::Load("ui");
    if (!program_) return false;

    glGenTextures(1, &atlas_);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    // Rows are one byte per texel without padding, while GL's default of 4 expects row lengths
    // that are multiples of four.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlasSize_, atlasSize_, 0, GL_RED, GL_UNSIGNED_BYTE, bitmap.data());
    // The default minifying filter wants mip levels, and without them the texture would be
    // incomplete. Nearest sampling also keeps the solid texel from mixing with its neighbours.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // A vertex is eight floats: position at byte 0, texture coordinates at 8 and colour at 16.
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
    glBindVertexArray(0);
    ready_ = true;
    return true;
}

// Appends two triangles, a-b-d and a-d-e, that share the diagonal. Their winding does not matter
// because Draw turns culling off.
void DebugOverlay::Quad(std::vector<Vertex>& out, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                        float v1, const Color& c) const {
    const Vertex a{x0, y0, u0, v0, c.r, c.g, c.b, c.a}, b{x1, y0, u1, v0, c.r, c.g, c.b, c.a},
        d{x1, y1, u1, v1, c.r, c.g, c.b, c.a}, e{x0, y1, u0, v1, c.r, c.g, c.b, c.a};
    out.insert(out.end(), {a, b, d, a, d, e});
}

void DebugOverlay::Draw(const std::vector<std::string>& lines, int width, int height) {
    if (!ready_ || lines.empty()) return;
    auto* chars = reinterpret_cast<stbtt_bakedchar*>(bakedChars_.data());
    const float lineHeight = pixelHeight_ * 1.25f, margin = 8.f, pad = 6.f;
    std::vector<Vertex> text;
    float widest = 0.f;
    // stb_truetype lays glyphs out with y down; the overlay works with y up from the bottom.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        float x = margin + pad, y = 0.f;
        // With 16 pixel text the first baseline lies 8 + 6 + 16 = 30 pixels below the top and the
        // next one 20 lower.
        const float baseline = margin + pad + pixelHeight_ + static_cast<float>(i) * lineHeight;
        for (char ch : lines[i]) {
            const int c = static_cast<unsigned char>(ch);
            if (c < kFirstChar || c >= kFirstChar + kCharCount) continue;
            stbtt_aligned_quad q;
            stbtt_GetBakedQuad(chars, atlasSize_, atlasSize_, c - kFirstChar, &x, &y, &q, 1);
            // In a 720 high window, a glyph reaching 12 above the baseline at 30 has its top at
            // 720 - (30 - 12) = 702. The flip in y is why t1 goes with the bottom edge and t0 with
            // the top.
            const float top = static_cast<float>(height) - (baseline + q.y0);
            const float bottom = static_cast<float>(height) - (baseline + q.y1);
            Quad(text, q.x0, bottom, q.x1, top, q.s0, q.t1, q.s1, q.t0, Color{1.f, 1.f, 0.85f, 1.f});
        }
        // x started at margin + pad, so this width already holds the left padding; the panel adds
        // the right one.
        widest = std::max(widest, x - margin);
    }
    std::vector<Vertex> all;
    const float panelTop = static_cast<float>(height) - margin;
    const float panelBottom = panelTop - (2.f * pad + static_cast<float>(lines.size()) * lineHeight);
    // The centre of texel (0, 0), which Initialize filled. All four corners use it, so the panel
    // has one even coverage.
    const float solid = 0.5f / static_cast<float>(atlasSize_);
    Quad(all, margin, panelBottom, margin + widest + pad, panelTop, solid, solid, solid, solid,
         Color{0.f, 0.f, 0.f, 0.6f});
    // The text follows the panel in the same buffer so that it blends on top of it.
    all.insert(all.end(), text.begin(), text.end());

    // Draws to the window whatever was bound before, and leaves depth test, culling, scissor and
    // blending off.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    program_->Use();
    program_->Set("uScreenSize", Vector2(static_cast<float>(width), static_cast<float>(height)));
    program_->Set("uTexture", 0);
    program_->Set("uCoverage", 1.f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(Vertex)), all.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(all.size()));
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

} // namespace tv
