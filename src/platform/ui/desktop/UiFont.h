#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Text.h"
#include "platform/ui/desktop/UiVertex.h"

struct stbtt_fontinfo;

namespace tv {

/// A TrueType face (DejaVu Sans) rasterised by stb_truetype into one glyph atlas per pixel
/// size, baked the first time a size is used, so text is drawn texel for pixel. Covers
/// printable ASCII, Latin-1 and a few signs the game's texts use (dashes, ellipsis, euro,
/// arrows); other characters are skipped.
class UiFont {
public:
    /// Reads the font file; null (and the path in the log) when it cannot be read or parsed.
    static std::unique_ptr<UiFont> Load(const std::string& path);
    ~UiFont();
    UiFont(const UiFont&) = delete;
    UiFont& operator=(const UiFont&) = delete;

    /// Largest size baked, pixels; bigger text is rare and scaled up from this.
    static constexpr int kMaxBakedPixels = 160;

    /// Lays `utf8` out in `rect` (window pixels) at `pixelHeight` (> 0) with `alignment`,
    /// wrapping at spaces where a line is wider than the rect, and appends one quad per
    /// glyph to `out`. Returns the atlas texture the quads sample (its red channel is the
    /// coverage), or 0 when nothing could be baked.
    GLuint AppendText(std::vector<UiVertex>& out, std::string_view utf8, float pixelHeight, const Rect& rect,
                      TextAnchor alignment, const Color& color);
    /// Width of the widest line of `utf8` at `pixelHeight` without wrapping, pixels.
    float MeasureWidth(std::string_view utf8, float pixelHeight);
    /// Distance between baselines at `pixelHeight`, pixels.
    float LineHeight(float pixelHeight) const;

    /// Decodes UTF-8; malformed bytes become U+FFFD.
    static std::vector<std::uint32_t> DecodeUtf8(std::string_view utf8);

private:
    struct Glyph {
        float x0, y0, x1, y1;  // quad offsets from the pen, pixels, y down (as baked)
        float u0, v0, u1, v1;
        float advance;
    };
    struct Atlas {
        GLuint texture = 0;
        int size = 0;
        std::unordered_map<std::uint32_t, Glyph> glyphs;
    };
    struct Line {
        std::vector<std::uint32_t> chars;
        float width = 0.f;
    };
    UiFont() = default;
    Atlas* AtlasFor(int pixels);
    float Advance(const Atlas& atlas, float scale, std::uint32_t c, std::uint32_t next);
    std::vector<Line> Wrap(const std::vector<std::uint32_t>& text, const Atlas& atlas, float scale, float maxWidth);

    std::vector<unsigned char> data_;
    std::unique_ptr<stbtt_fontinfo> info_;
    std::string path_;
    std::map<int, Atlas> atlases_;
    std::unordered_map<std::uint64_t, int> kerning_;  // font units, by (left << 32 | right)
    float ascent_ = 0.f, descent_ = 0.f, lineGap_ = 0.f;  // font units
    bool reportedBake_ = false;
};

} // namespace tv
