#pragma once

#include "platform/core/MathTypes.h"

namespace tv {

class Camera;
class Engine;

/// Dynamic resolution of the main camera: the scalable buffers follow a dynamic scale,
/// shared between width and height by an axis bias.
class DynamicResolution {
public:
    /// Width and height factors of the scalable buffers for a dynamic scale and axis bias.
    static Vector2 Factors(float dynamicScale, float axisBias);
    /// One frame: with `enabled`, lets `camera` scale, keeps `currentScale` within
    /// minScale..1 and resizes the render pipeline's buffers; otherwise switches it off.
    static void Apply(Engine& engine, Camera& camera, bool enabled, float& currentScale, float minScale,
                      float axisBias);
};

} // namespace tv
