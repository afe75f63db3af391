#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/render/desktop/DesktopWindow.h"

namespace tv::desktoptest {

/// Opens a small window for offscreen rendering (CTest sets SDL_VIDEODRIVER=offscreen);
/// null when this machine cannot make a GL 3.3 context, and the caller skips.
inline std::unique_ptr<DesktopWindow> OpenWindow(int width = 320, int height = 180) {
    WindowConfig config;
    config.width = width;
    config.height = height;
    config.vsync = false;
    config.title = "Torvane test";
    return DesktopWindow::Open(config);
}

/// The frame drawn so far into the window's back buffer, rows bottom to top, RGBA 0..1.
class Pixels {
public:
    static Pixels ReadBackBuffer(int width, int height) {
        Pixels p;
        p.width = width;
        p.height = height;
        p.bytes.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, p.bytes.data());
        return p;
    }
    /// The colour at pixel (x, y), origin bottom left (clamped to the image).
    Color At(int x, int y) const {
        x = x < 0 ? 0 : (x >= width ? width - 1 : x);
        y = y < 0 ? 0 : (y >= height ? height - 1 : y);
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return {bytes[i] / 255.f, bytes[i + 1] / 255.f, bytes[i + 2] / 255.f, 1.f};
    }
    Color At(Vector2 p) const { return At(static_cast<int>(p.x), static_cast<int>(p.y)); }
    /// Mean brightness of a square of `radius` pixels around (x, y).
    float Brightness(Vector2 p, int radius = 2) const {
        float sum = 0.f;
        int n = 0;
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                const Color c = At(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy);
                sum += (c.r + c.g + c.b) / 3.f;
                ++n;
            }
        return sum / static_cast<float>(n);
    }

    int width = 0, height = 0;
    std::vector<std::uint8_t> bytes;
};

} // namespace tv::desktoptest
