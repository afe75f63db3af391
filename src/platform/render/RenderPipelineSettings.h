#pragma once

namespace tv {

template <class T> class TypeBuilder;

/// The graphics options the settings menu changes. RenderPipeline::Apply checks them.
struct RenderPipelineSettings {
    /// Scene resolution relative to the window, 0.25..2 (the UI stays at full resolution).
    float renderScale = 1.f;
    /// Main-light shadow map size in texels: 0 (off), 1024 or 2048.
    int shadowMapSize = 2048;
    /// Shadows reach this far from the camera, metres (> 0).
    float shadowDistance = 80.f;
    /// Multisample count of the scene target: 1, 2 or 4.
    int msaa = 1;
    /// Renders the scene in floating point and tone-maps it.
    bool hdr = false;
    /// Frames per second to pace to; 0 = the display's rate.
    int targetFrameRate = 0;
    /// Waits for the display's refresh before showing a frame.
    bool vsync = true;

    static void Reflect(TypeBuilder<RenderPipelineSettings>& t);
};

} // namespace tv
