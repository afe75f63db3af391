/*
 * Builds the debug text from the processor's name and clock, the drawing device, the caller's
 * setting lines and the frame rate. The processor data is read from the system on the first call
 * and kept, so later calls only join strings and ask the pipeline whether it is drawing.
 */
#include "shell/DebugText.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/render/RenderPipeline.h"
#include "shell/FrameTiming.h"

namespace tv {

namespace {

/// What the debug text says about the machine; read once, it does not change during a run.
struct ProcessorInfo {
    std::string type;
    int megahertz = 0;
};

// Returns an empty string when there is no colon or only blanks follow it.
std::string ValueAfterColon(const std::string& line) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) return {};
    const auto start = line.find_first_not_of(" \t", colon + 1);
    return start == std::string::npos ? std::string{} : line.substr(start);
}

// Without a readable /proc/cpuinfo the loop body never runs, which leaves the thread-count text
// and 0 MHz.
ProcessorInfo ReadProcessorInfo() {
    ProcessorInfo info;
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    // Stops as soon as both values are known, so the first processor listed supplies them.
    while (std::getline(cpuinfo, line) && (info.type.empty() || info.megahertz == 0)) {
        if (info.type.empty() && line.rfind("model name", 0) == 0) {
            info.type = ValueAfterColon(line);
        } else if (info.megahertz == 0 && line.rfind("cpu MHz", 0) == 0) {
            const std::string value = ValueAfterColon(line);
            char* end = nullptr;
            const double mhz = std::strtod(value.c_str(), &end);
            // Text that does not parse leaves 0, so a later line can still fill it in. A value
            // such as 2399.998 is rounded to 2400.
            if (end != value.c_str() && std::isfinite(mhz) && mhz > 0.0) info.megahertz = static_cast<int>(std::lround(mhz));
        }
    }
    if (info.type.empty()) info.type = "CPU, " + std::to_string(std::thread::hardware_concurrency()) + " threads";
    return info;
}

const ProcessorInfo& Processor() {
    static const ProcessorInfo info = ReadProcessorInfo();
    return info;
}

std::string GraphicsDeviceName(const Engine& engine) {
    const auto* pipeline = engine.GetModule<RenderPipeline>();
    return pipeline && pipeline->drawing() ? "OpenGL" : "Software";
}

} // namespace

// The resolution and shadows strings bring their own leading line breaks, so an empty one adds no
// blank line.
std::string DebugText::Compose(const Engine& engine, int storedFramerate, const std::string& resolution,
                               const std::string& shadows, float smoothedFrameTime) {
    const ProcessorInfo& cpu = Processor();
    return "Debug Window\n" + cpu.type + " (" + std::to_string(cpu.megahertz) + ")\n" + GraphicsDeviceName(engine) +
           resolution + shadows + "\nFramerate: " + std::to_string(storedFramerate) + "(" +
           FrameTiming::FrameRateText(smoothedFrameTime) + ")";
}

} // namespace tv
