#pragma once

#include <string>

namespace tv {

/// Saves what the window shows as a PNG.
class ScreenshotWriter {
public:
    /// Reads the back buffer of the default framebuffer (`width` x `height` pixels) and
    /// writes it to `path`; logs and returns false when the file cannot be written.
    static bool CaptureBackBuffer(const std::string& path, int width, int height);
};

} // namespace tv
