#pragma once

#include <string>

namespace tv {

class Engine;

/// The shell's debug text: the machine, the graphics device, the render-scale and shadow
/// levels and the frame rate, assembled before each camera renders.
class DebugText {
public:
    /// "Debug Window\n<cpu> (<MHz>)\n<device><resolution><shadows>\nFramerate: <stored>(<fps>)".
    static std::string Compose(const Engine& engine, int storedFramerate, const std::string& resolution,
                               const std::string& shadows, float smoothedFrameTime);
};

} // namespace tv
