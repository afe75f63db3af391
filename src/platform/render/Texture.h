#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tv {

/// An RGBA8 image made in code (checker patterns, road markings, UI sprites), shared between
/// materials through std::shared_ptr. Rows run bottom to top, like GL textures.
class Texture {
public:
    enum class Filter { Nearest, Linear };
    enum class Wrap { Repeat, Clamp };

    Texture() = default;
    /// A `width` x `height` image filled with one RGBA colour (bytes 0..255).
    Texture(std::string textureName, int width, int height, std::uint32_t rgba = 0xffffffffu);

    /// Shown in error messages.
    std::string name;
    /// Pixels wide and high (>= 1 to be drawn).
    int width = 0;
    int height = 0;
    /// width * height * 4 bytes, RGBA.
    std::vector<std::uint8_t> pixels;
    Filter filter = Filter::Linear;
    Wrap wrap = Wrap::Repeat;
    /// Builds mip levels on upload (minified textures such as ground patterns).
    bool mipmaps = true;

    void SetPixel(int x, int y, std::uint32_t rgba);
    std::uint32_t GetPixel(int x, int y) const;

    /// Increases with every MarkChanged; the renderer re-uploads when it differs.
    std::uint64_t version() const { return version_; }
    void MarkChanged() { ++version_; }

    /// Empty when the pixel array matches the size; otherwise what is wrong, naming the texture.
    std::string Validate() const;

private:
    std::uint64_t version_ = 1;
};

} // namespace tv
