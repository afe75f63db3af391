#include "platform/render/desktop/ScreenshotWriter.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/OutputFile.h"

namespace tv {

bool ScreenshotWriter::CaptureBackBuffer(const std::string& path, int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::error("screenshot '" + path + "': the window has no pixels");
        return false;
    }
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // the window has no meaningful alpha
    // GL rows start at the bottom, PNG rows at the top.
    // Encoded in memory and written through a checked file: the library's own file writing
    // does not look at its writes, so a full disk would still say "written".
    stbi_flip_vertically_on_write(1);
    std::string png;
    const int ok = stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
        },
        &png, width, height, 4, pixels.data(), width * 4);
    stbi_flip_vertically_on_write(0);
    std::string error;
    if (!ok) {
        Log::error("screenshot '" + path + "' could not be encoded");
        return false;
    }
    if (!OutputFile::WriteWhole(path, png, error)) {
        Log::error("screenshot " + error);
        return false;
    }
    Log::info("screenshot written to " + path + " (" + std::to_string(width) + "x" + std::to_string(height) + ")");
    return true;
}

} // namespace tv
