/*
 * Stores and reads RGBA pixels in a flat byte array and checks that the array fits the size. The
 * size and array are public, so the accessors test both the coordinates and the array's length.
 */
#include "platform/render/Texture.h"

namespace tv {

// Negative sizes become 0, which leaves an empty image that Validate reports.
Texture::Texture(std::string textureName, int w, int h, std::uint32_t rgba)
    : name(std::move(textureName)), width(w > 0 ? w : 0), height(h > 0 ? h : 0) {
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) SetPixel(x, y, rgba);
}

// Writes outside the image are ignored. The version stays as it is, so call MarkChanged after a
// round of edits to have the renderer upload them.
void Texture::SetPixel(int x, int y, std::uint32_t rgba) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    // Four bytes a pixel, row by row: in a 4 wide image, (1, 2) starts at byte (2 * 4 + 1) * 4 =
    // 36.
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    if (i + 3 >= pixels.size()) return;
    // Red is the top byte: 0xff8000ff is stored as 255, 128, 0, 255.
    pixels[i] = static_cast<std::uint8_t>(rgba >> 24);
    pixels[i + 1] = static_cast<std::uint8_t>(rgba >> 16);
    pixels[i + 2] = static_cast<std::uint8_t>(rgba >> 8);
    pixels[i + 3] = static_cast<std::uint8_t>(rgba);
}

std::uint32_t Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    if (i + 3 >= pixels.size()) return 0;
    return (std::uint32_t{pixels[i]} << 24) | (std::uint32_t{pixels[i + 1]} << 16) | (std::uint32_t{pixels[i + 2]} << 8) |
           std::uint32_t{pixels[i + 3]};
}

std::string Texture::Validate() const {
    if (width <= 0 || height <= 0)
        return "texture '" + name + "': size " + std::to_string(width) + "x" + std::to_string(height) + " is empty";
    const std::size_t want = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    if (pixels.size() != want)
        return "texture '" + name + "': " + std::to_string(pixels.size()) + " bytes for " + std::to_string(width) + "x" +
               std::to_string(height) + " RGBA pixels (" + std::to_string(want) + " expected)";
    return {};
}

} // namespace tv
