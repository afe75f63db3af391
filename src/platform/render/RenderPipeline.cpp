/*
 * Keeps the render settings within their allowed values and holds the screen size and
 * dynamic-resolution factors. Every change of settings ends in Apply, which corrects a copy,
 * stores it and then calls SettingsChanged. ApplyUnpinned lays the pinned values over a request
 * first, and Pin replaces the pins and runs the current settings through it again.
 */
#include "platform/render/RenderPipeline.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace tv {

namespace {
// Picks the allowed value closest to `value`. The strict comparison lets the earlier entry win a
// tie: 384 lies 128 from both 256 and 512 and gives 256. The list must not be empty.
int Nearest(int value, std::initializer_list<int> allowed) {
    int best = *allowed.begin();
    for (int a : allowed)
        if (std::abs(a - value) < std::abs(best - value)) best = a;
    return best;
}
} // namespace

// Checks each field on its own, so one call can log several corrections and still apply the rest.
// Pins are not consulted here; a call that must respect them goes through ApplyUnpinned.
bool RenderPipeline::Apply(const RenderPipelineSettings& in) {
    RenderPipelineSettings s = in;
    bool ok = true;
    const auto report = [&](const std::string& what) {
        Log::error("render settings: " + what);
        ok = false;
    };
    // The finite test is needed because NaN fails both range comparisons. A scale of 3 becomes 2,
    // while NaN or infinity becomes 1.
    if (!std::isfinite(s.renderScale) || s.renderScale < 0.25f || s.renderScale > 2.f) {
        const float fixed = std::isfinite(s.renderScale) ? std::clamp(s.renderScale, 0.25f, 2.f) : 1.f;
        report("renderScale " + std::to_string(s.renderScale) + " is outside 0.25..2; using " + std::to_string(fixed));
        s.renderScale = fixed;
    }
    if (s.shadowMapSize != 0 && s.shadowMapSize != 256 && s.shadowMapSize != 512 && s.shadowMapSize != 1024 &&
        s.shadowMapSize != 2048 && s.shadowMapSize != 4096) {
        const int fixed = Nearest(s.shadowMapSize, {0, 256, 512, 1024, 2048, 4096});
        report("shadowMapSize " + std::to_string(s.shadowMapSize) + " is not 0, 256, 512, 1024, 2048 or 4096; using " +
               std::to_string(fixed));
        s.shadowMapSize = fixed;
    }
    if (!std::isfinite(s.shadowDistance) || s.shadowDistance <= 0.f) {
        report("shadowDistance " + std::to_string(s.shadowDistance) + " must be positive; using 80");
        s.shadowDistance = 80.f;
    }
    if (s.msaa != 1 && s.msaa != 2 && s.msaa != 4) {
        // A request for 3 samples is equally far from 2 and 4 and becomes 2.
        const int fixed = Nearest(s.msaa, {1, 2, 4});
        report("msaa " + std::to_string(s.msaa) + " is not 1, 2 or 4; using " + std::to_string(fixed));
        s.msaa = fixed;
    }
    if (s.targetFrameRate < 0) {
        report("targetFrameRate " + std::to_string(s.targetFrameRate) + " is negative; using 0 (the display's rate)");
        s.targetFrameRate = 0;
    }
    if (s.qualityLevel != 0 && s.qualityLevel != 1) {
        report("qualityLevel " + std::to_string(s.qualityLevel) + " is not 0 or 1; using 1");
        s.qualityLevel = 1;
    }
    if (s.maxQueuedFrames < 1 || s.maxQueuedFrames > 2) {
        const int fixed = std::clamp(s.maxQueuedFrames, 1, 2);
        report("maxQueuedFrames " + std::to_string(s.maxQueuedFrames) + " is outside 1..2; using " +
               std::to_string(fixed));
        s.maxQueuedFrames = fixed;
    }
    // Stored before the hook runs, so an override of SettingsChanged already reads the new values
    // from settings(). The hook runs on every call, even when nothing differs.
    settings_ = s;
    SettingsChanged();
    return ok;
}

// Pins are checked by Apply like any other value, so an out-of-range pin is corrected and makes
// this return false each time.
bool RenderPipeline::ApplyUnpinned(RenderPipelineSettings s) {
    if (pins_.renderScale) s.renderScale = *pins_.renderScale;
    if (pins_.shadowMapSize) s.shadowMapSize = *pins_.shadowMapSize;
    if (pins_.targetFrameRate) s.targetFrameRate = *pins_.targetFrameRate;
    if (pins_.msaa) s.msaa = *pins_.msaa;
    return Apply(s);
}

void RenderPipeline::Pin(const RenderPins& pins) {
    // Replaces the whole set: a value missing from `pins` is no longer held, though the setting
    // keeps its present value until the next apply.
    pins_ = pins;
    const auto said = [](const char* flag, const std::string& value) {
        Log::info(std::string("render: ") + flag + " " + value + " holds for this run over the stored setting");
    };
    if (pins_.renderScale) said("--render-scale", std::to_string(*pins_.renderScale));
    if (pins_.shadowMapSize) said("--shadow-map", std::to_string(*pins_.shadowMapSize));
    if (pins_.targetFrameRate) said("--target-fps", std::to_string(*pins_.targetFrameRate));
    if (pins_.msaa) said("--msaa", std::to_string(*pins_.msaa));
    ApplyUnpinned(settings_);
}

void RenderPipeline::SetScreenSize(int width, int height) {
    if (width < 1 || height < 1) return;
    screenSize_ = Vector2(static_cast<float>(width), static_cast<float>(height));
}

void RenderPipeline::ResizeScalableBuffers(float widthScale, float heightScale) {
    // Both factors are checked before either is stored, so the pair never ends up half updated.
    // For example, (1.5, 0.5) is stored as 1 and 0.5, while (0, 0.5) changes nothing.
    if (!std::isfinite(widthScale) || !std::isfinite(heightScale) || widthScale <= 0.f || heightScale <= 0.f) {
        Log::error("render: ResizeScalableBuffers(" + std::to_string(widthScale) + ", " + std::to_string(heightScale) +
                   ") needs two positive factors; keeping " + std::to_string(scalableWidth_) + ", " +
                   std::to_string(scalableHeight_));
        return;
    }
    // Buffers only ever shrink below the render scale's size.
    scalableWidth_ = std::min(widthScale, 1.f);
    scalableHeight_ = std::min(heightScale, 1.f);
}

bool RenderPipeline::RequestScreenshot(const std::string& path) {
    Log::error("screenshot '" + path + "' not taken: nothing is drawn without a window");
    return false;
}

} // namespace tv
