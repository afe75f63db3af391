#pragma once

namespace tv {

template <class T> class TypeBuilder;

/// The graphics options the settings menu changes. RenderPipeline::Apply checks them.
struct RenderPipelineSettings {
    /// Scene resolution relative to the window, 0.25..2 (the UI stays at full resolution).
    float renderScale = 1.f;
    /// Main-light shadow map size in texels: 0 (off) or 256, 512, 1024, 2048, 4096.
    int shadowMapSize = 2048;
    /// The main light casts shadows at all (apart from the map's size, which is kept).
    bool shadowCasting = true;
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
    /// Quality level: 0 high (soft shadows with 9 taps, shadows to 80 m, fog from 120 m,
    /// everything drawn), 1 low (4 taps, shadows to 40 m, fog from 70 m, things beyond
    /// 250 m left out). Switching changes no GPU object.
    int qualityLevel = 0;
    /// Frames the CPU may queue ahead of the GPU, 1..2.
    int maxQueuedFrames = 2;

    static void Reflect(TypeBuilder<RenderPipelineSettings>& t);
};

} // namespace tv
