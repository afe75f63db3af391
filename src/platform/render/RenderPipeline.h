#pragma once

#include <optional>
#include <string>

#include "platform/core/EngineModule.h"
#include "platform/core/MathTypes.h"
#include "platform/render/RenderPipelineSettings.h"
#include "platform/render/RenderStats.h"

namespace tv {

/// Values the command line fixes for a run: the game's own settings do not change them.
struct RenderPins {
    std::optional<float> renderScale;
    std::optional<int> shadowMapSize;
    std::optional<int> targetFrameRate;
    std::optional<int> msaa;
};

/// The render module. This base is the null renderer used headless: it keeps the
/// settings, the screen size cameras project onto and the last frame's figures, and draws
/// nothing. The desktop renderer derives from it, so game code finds either through
/// engine.GetModule<RenderPipeline>().
class RenderPipeline : public EngineModule {
public:
    /// Screen size without a window, pixels.
    static constexpr Vector2 kDefaultScreenSize{1280.f, 720.f};

    const RenderPipelineSettings& settings() const { return settings_; }
    /// Takes new settings; values out of range are reported by name and replaced by the
    /// nearest allowed one. Returns false if anything had to be corrected.
    bool Apply(const RenderPipelineSettings& settings);
    /// Settings the game chose: like Apply, but every pinned value stays as pinned.
    bool ApplyUnpinned(RenderPipelineSettings settings);
    /// Fixes values for the run (applied now, one log line each).
    void Pin(const RenderPins& pins);
    const RenderPins& pins() const { return pins_; }

    /// Pixels of the drawable area (the window's, or 1280 x 720 headless).
    Vector2 screenSize() const { return screenSize_; }
    /// Called by the window when its drawable size changes. Sizes below 1 are ignored.
    void SetScreenSize(int width, int height);

    /// Dynamic resolution: shrinks the scene target of cameras that allow it to these
    /// fractions of its width and height. Factors above 1 are taken as 1; a factor that is
    /// not a positive number is reported and the old pair is kept.
    void ResizeScalableBuffers(float widthScale, float heightScale);
    /// The current factors, 0..1 (1, 1 until resized).
    float scalableWidthScale() const { return scalableWidth_; }
    float scalableHeightScale() const { return scalableHeight_; }

    const RenderStats& stats() const { return stats_; }
    RenderStats& stats() { return stats_; }

    /// True when frames are actually drawn.
    virtual bool drawing() const { return false; }
    /// Writes the next presented frame to a PNG file; the null renderer reports that there
    /// is nothing to capture and returns false.
    virtual bool RequestScreenshot(const std::string& path);

protected:
    /// Lets a back-end react to changed settings (new targets, swap interval).
    virtual void SettingsChanged() {}

private:
    RenderPipelineSettings settings_;
    RenderPins pins_;
    Vector2 screenSize_ = kDefaultScreenSize;
    float scalableWidth_ = 1.f;
    float scalableHeight_ = 1.f;
    RenderStats stats_;
};

} // namespace tv
