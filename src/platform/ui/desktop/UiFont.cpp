/*
 * Draws and measures UTF-8 text from glyph atlases baked with stb_truetype. Load keeps the font
 * bytes and metrics; text is then decoded to code points, an atlas is fetched or baked for the
 * rounded pixel size, and Wrap splits the text into lines. AppendText turns those lines into
 * textured quads and returns the texture to draw them with. Atlases and kerning pairs are cached
 * for the font's lifetime. Baking and destruction call OpenGL, so a context must be current for
 * them, and for measuring too, since that may bake.
 */
#include "platform/ui/desktop/UiFont.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/core/Log.h"

namespace tv {

namespace {

/// The characters baked into every atlas.
std::vector<int> Charset() {
    // Printable ASCII and Latin-1 without the control codes between them, then some punctuation,
    // arrows and symbols. The list includes U+FFFD, which DecodeUtf8 emits for bad bytes. A
    // character outside this list is neither drawn nor given any width.
    std::vector<int> cps;
    for (int c = 32; c < 127; ++c) cps.push_back(c);
    for (int c = 160; c < 256; ++c) cps.push_back(c);
    for (int c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2190, 0x2191, 0x2192,
                  0x2193, 0x2605, 0xFFFD})
        cps.push_back(c);
    return cps;
}

constexpr std::uint32_t kReplacement = 0xFFFD;

} // namespace

UiFont::~UiFont() {
    // Sizes that failed to bake are in the map with texture 0.
    for (auto& [px, atlas] : atlases_)
        if (atlas.texture) glDeleteTextures(1, &atlas.texture);
}

std::unique_ptr<UiFont> UiFont::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::error("UI font: " + path + " cannot be read; texts are not drawn");
        return nullptr;
    }
    std::unique_ptr<UiFont> f(new UiFont());
    f->path_ = path;
    // The bytes must live as long as `info_`, because stb_truetype keeps a pointer to them instead
    // of a copy.
    f->data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    f->info_ = std::make_unique<stbtt_fontinfo>();
    const int offset = stbtt_GetFontOffsetForIndex(f->data_.data(), 0);
    if (offset < 0 || !stbtt_InitFont(f->info_.get(), f->data_.data(), offset)) {
        Log::error("UI font: " + path + " is not a TrueType font; texts are not drawn");
        return nullptr;
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(f->info_.get(), &ascent, &descent, &gap);
    // Kept in unscaled font units, so one set serves every size. Descent is normally negative,
    // which is why line heights subtract it.
    f->ascent_ = static_cast<float>(ascent);
    f->descent_ = static_cast<float>(descent);
    f->lineGap_ = static_cast<float>(gap);
    return f;
}

// Reads the sequence length from the lead byte, then adds six bits per continuation byte: C3 A9
// starts with 3 and gives (3 << 6) | 0x29 = 0xE9.
std::vector<std::uint32_t> UiFont::DecodeUtf8(std::string_view s) {
    std::vector<std::uint32_t> out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        int extra = 0;
        std::uint32_t cp = 0;
        if (b < 0x80) cp = b;
        else if ((b & 0xE0) == 0xC0) extra = 1, cp = b & 0x1F;
        else if ((b & 0xF0) == 0xE0) extra = 2, cp = b & 0x0F;
        else if ((b & 0xF8) == 0xF0) extra = 3, cp = b & 0x07;
        else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // The last continuation byte must lie inside the string before any of them is read.
        bool ok = i + static_cast<std::size_t>(extra) < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((c & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (c & 0x3F);
        }
        // Skips only the lead byte, so decoding picks up again at the next valid character. A
        // string cut off after E2 82 yields two replacement characters.
        if (!ok) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

UiFont::Atlas* UiFont::AtlasFor(int pixels) {
    auto it = atlases_.find(pixels);
    if (it != atlases_.end()) return it->second.texture ? &it->second : nullptr;
    // The entry is made before baking so that a failed size is remembered: it keeps texture 0, and
    // later calls return null without trying again.
    Atlas& atlas = atlases_[pixels];
    std::vector<int> cps = Charset();
    std::vector<stbtt_packedchar> packed(cps.size());
    stbtt_pack_range range{};
    range.font_size = STBTT_POINT_SIZE(static_cast<float>(pixels));  // the size is the em
    range.array_of_unicode_codepoints = cps.data();
    range.num_chars = static_cast<int>(cps.size());
    range.chardata_for_range = packed.data();
    // Start from an estimate of the glyphs' area and grow until everything fits.
    int side = 128;
    // For 20 px, 206 characters of 28 x 28 at 0.6 come to about 96,900 texels; 256 squared is too
    // small, so packing starts at 512.
    const double area = static_cast<double>(cps.size()) * (pixels * 1.3 + 2) * (pixels * 1.3 + 2) * 0.6;
    while (static_cast<double>(side) * side < area) side *= 2;
    std::vector<unsigned char> bitmap;
    bool packedAll = false;
    // `side` doubles once more after a successful pass, so the size that worked is recorded inside
    // the loop.
    for (; side <= 4096 && !packedAll; side *= 2) {
        bitmap.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), 0);
        stbtt_pack_context pc;
        // The padding of one texel keeps linear filtering from picking up a neighbouring glyph.
        if (!stbtt_PackBegin(&pc, bitmap.data(), side, side, 0, 1, nullptr)) break;
        packedAll = stbtt_PackFontRanges(&pc, data_.data(), 0, &range, 1) != 0;
        stbtt_PackEnd(&pc);
        if (packedAll) atlas.size = side;
    }
    if (!packedAll) {
        // Reported once per font, whichever size fails first.
        if (!reportedBake_) Log::error("UI font: " + path_ + " could not be baked at " + std::to_string(pixels) + " px");
        reportedBake_ = true;
        return nullptr;
    }
    // Turns texel positions into texture coordinates 0..1.
    const float inv = 1.f / static_cast<float>(atlas.size);
    for (std::size_t i = 0; i < cps.size(); ++i) {
        const stbtt_packedchar& p = packed[i];
        // Characters the face lacks bake to nothing; leave them out so they are skipped.
        if (stbtt_FindGlyphIndex(info_.get(), cps[i]) == 0 && cps[i] != ' ') continue;
        atlas.glyphs[static_cast<std::uint32_t>(cps[i])] = {p.xoff,      p.yoff,      p.xoff2,     p.yoff2,
                                                            p.x0 * inv,  p.y0 * inv,  p.x1 * inv,  p.y1 * inv,
                                                            p.xadvance};
    }
    // The new texture stays bound and the unpack alignment stays 1 afterwards, so a caller that
    // needs other GL state must set it again after a call that may bake.
    glGenTextures(1, &atlas.texture);
    glBindTexture(GL_TEXTURE_2D, atlas.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // One channel holds glyph coverage in red; the text colour travels in the vertices.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.size, atlas.size, 0, GL_RED, GL_UNSIGNED_BYTE, bitmap.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return &atlas;
}

// With ascent 800, descent -200, gap 100 and 1000 units per em, a height of 20 gives 1100 / 1000 *
// 20 = 22.
float UiFont::LineHeight(float pixelHeight) const {
    const float em = stbtt_ScaleForMappingEmToPixels(info_.get(), 1.f);
    return (ascent_ - descent_ + lineGap_) * em * pixelHeight;
}

// Distance from `c` to the following character in baked pixels; `next` is 0 at the end of a line.
// `scale` must belong to the atlas's baked size, or the kerning will not match the advance.
float UiFont::Advance(const Atlas& atlas, float scale, std::uint32_t c, std::uint32_t next) {
    auto g = atlas.glyphs.find(c);
    if (g == atlas.glyphs.end()) return 0.f;
    float adv = g->second.advance;
    if (next) {
        // Both code points share one key, `c` in the upper half. The cached kerning is in font
        // units, so all sizes can use it.
        const std::uint64_t key = (static_cast<std::uint64_t>(c) << 32) | next;
        auto k = kerning_.find(key);
        if (k == kerning_.end())
            k = kerning_.emplace(key, stbtt_GetCodepointKernAdvance(info_.get(), static_cast<int>(c),
                                                                    static_cast<int>(next)))
                    .first;
        adv += static_cast<float>(k->second) * scale;
    }
    return adv;
}

// Breaks lines greedily at spaces; `maxWidth` is in baked pixels, like the advances. With
// characters 10 wide and a limit of 35, "aa bb" reaches 40 at the first b, which moves to a new
// line and leaves "aa". A word with no space before it on its line is not split and may run past
// the limit.
std::vector<UiFont::Line> UiFont::Wrap(const std::vector<std::uint32_t>& text, const Atlas& atlas, float scale,
                                       float maxWidth) {
    std::vector<Line> lines(1);
    std::size_t lastSpace = 0;  // index in the current line just after its last space; 0 = none
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint32_t c = text[i];
        if (c == '\n') {
            lines.emplace_back();
            lastSpace = 0;
            continue;
        }
        Line& line = lines.back();
        line.chars.push_back(c);
        if (c == ' ') lastSpace = line.chars.size();
        float width = 0.f;
        // Summed afresh for each added character, because the new one also changes the kerning of
        // the one before it.
        for (std::size_t k = 0; k < line.chars.size(); ++k)
            width += Advance(atlas, scale, line.chars[k], k + 1 < line.chars.size() ? line.chars[k + 1] : 0);
        line.width = width;
        // A space never causes a break itself, since trailing spaces are dropped at the end.
        if (width > maxWidth && c != ' ' && lastSpace > 0) {
            // Move the word that overflows onto a new line.
            Line next;
            next.chars.assign(line.chars.begin() + static_cast<std::ptrdiff_t>(lastSpace), line.chars.end());
            line.chars.resize(lastSpace);
            // `line` refers into `lines`, and push_back may move the elements, so it must not be
            // used after this.
            lines.push_back(std::move(next));
            lastSpace = 0;
        }
    }
    // Trailing spaces go before the final widths are taken, so centred and right-aligned lines are
    // placed by their visible text.
    for (Line& line : lines) {
        while (!line.chars.empty() && line.chars.back() == ' ') line.chars.pop_back();
        line.width = 0.f;
        for (std::size_t k = 0; k < line.chars.size(); ++k)
            line.width += Advance(atlas, scale, line.chars[k], k + 1 < line.chars.size() ? line.chars[k + 1] : 0);
    }
    return lines;
}

float UiFont::MeasureWidth(std::string_view utf8, float pixelHeight) {
    const int baked = std::clamp(static_cast<int>(std::lround(pixelHeight)), 4, kMaxBakedPixels);
    Atlas* atlas = AtlasFor(baked);
    if (!atlas) return 0.f;
    // Corrects for rounding and clamping of the baked size: 20.4 is baked at 20 and scaled by
    // 1.02.
    const float k = pixelHeight / static_cast<float>(baked);
    const float scale = stbtt_ScaleForMappingEmToPixels(info_.get(), static_cast<float>(baked));
    float widest = 0.f;
    // The huge limit turns wrapping off, leaving only newlines to split the text.
    for (const Line& l : Wrap(DecodeUtf8(utf8), *atlas, scale, 1e30f)) widest = std::max(widest, l.width * k);
    return widest;
}

GLuint UiFont::AppendText(std::vector<UiVertex>& out, std::string_view utf8, float pixelHeight, const Rect& rect,
                          TextAnchor alignment, const Color& color) {
    if (!(pixelHeight > 0.f) || utf8.empty()) return 0;
    const int baked = std::clamp(static_cast<int>(std::lround(pixelHeight)), 4, kMaxBakedPixels);
    Atlas* atlas = AtlasFor(baked);
    if (!atlas) return 0;
    // Up to the largest baked size the glyphs are drawn texel for pixel; above it, scaled.
    const float k = pixelHeight > static_cast<float>(kMaxBakedPixels) ? pixelHeight / static_cast<float>(baked) : 1.f;
    const float scale = stbtt_ScaleForMappingEmToPixels(info_.get(), static_cast<float>(baked));
    // The rect's width is divided by `k` because Wrap works in baked pixels: at k = 1.5, a width
    // of 300 becomes 200.
    const std::vector<Line> lines = Wrap(DecodeUtf8(utf8), *atlas, scale, rect.width / k);

    const float ascent = ascent_ * scale * k;
    const float lineHeight = (ascent_ - descent_ + lineGap_) * scale * k;
    // There is no gap below the last line, so one is taken off.
    const float blockHeight = lineHeight * static_cast<float>(lines.size()) - lineGap_ * scale * k;
    // Relies on TextAnchor listing three columns per row, from the top: MiddleRight is 5, which
    // gives row 1, column 2.
    const int row = static_cast<int>(alignment) / 3, column = static_cast<int>(alignment) % 3;
    float top = rect.yMax();  // row 0: upper
    // Y runs up, so the top is half a block above the centre: for a rect from 0 to 100 and a block
    // of 40, it is 70.
    if (row == 1) top = rect.center().y + blockHeight * 0.5f;
    if (row == 2) top = rect.yMin() + blockHeight;

    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        const float width = line.width * k;
        float x = rect.xMin();
        if (column == 1) x = rect.center().x - width * 0.5f;
        if (column == 2) x = rect.xMax() - width;
        // Whole pixels keep the glyphs sharp.
        x = std::round(x);
        const float baseline = std::round(top - ascent - lineHeight * static_cast<float>(li));
        for (std::size_t i = 0; i < line.chars.size(); ++i) {
            const std::uint32_t c = line.chars[i];
            auto g = atlas->glyphs.find(c);
            if (g == atlas->glyphs.end()) continue;
            const Glyph& gl = g->second;
            if (c != ' ') {
                // Baked offsets run y down from the baseline; the UI runs y up.
                const float x0 = std::round(x + gl.x0 * k), x1 = x0 + (gl.x1 - gl.x0) * k;
                // With k = 1, a glyph from -15 to 3 has its top at baseline + 15 and its bottom at
                // baseline - 3.
                const float y1 = baseline - std::round(gl.y0 * k), y0 = y1 - (gl.y1 - gl.y0) * k;
                // Atlas rows run downwards, so the lower corners take v1 and the upper ones v0.
                const UiVertex a{x0, y0, gl.u0, gl.v1, color.r, color.g, color.b, color.a};
                const UiVertex b{x1, y0, gl.u1, gl.v1, color.r, color.g, color.b, color.a};
                const UiVertex cc{x1, y1, gl.u1, gl.v0, color.r, color.g, color.b, color.a};
                const UiVertex d{x0, y1, gl.u0, gl.v0, color.r, color.g, color.b, color.a};
                out.insert(out.end(), {a, b, cc, a, cc, d});
            }
            // The pen moves by the unrounded advance; only the quads are snapped, so rounding does
            // not build up along the line.
            x += Advance(*atlas, scale, c, i + 1 < line.chars.size() ? line.chars[i + 1] : 0) * k;
        }
    }
    return atlas->texture;
}

} // namespace tv
