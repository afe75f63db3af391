/*
 * Clamps the dynamic scale, splits it into width and height factors and passes those to the
 * pipeline.
 */
#include "shell/DynamicResolution.h"

#include "platform/core/Engine.h"
#include "platform/core/Mathf.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderPipeline.h"

namespace tv {

// A bias of 0.5 scales both axes fully. With scale 0.5 and bias 0.25, tx is 1 and ty is 0.5,
// giving 0.5 and 0.75.
Vector2 DynamicResolution::Factors(float dynamicScale, float bias) {
    const float tx = math::Clamp01(2.f * (1.f - bias));
    const float ty = math::Clamp01(2.f * bias);
    return {1.f + (dynamicScale - 1.f) * tx, 1.f + (dynamicScale - 1.f) * ty};
}

void DynamicResolution::Apply(Engine& engine, Camera& camera, bool enabled, float& currentScale, float minScale,
                              float axisBias) {
    if (!enabled) {
        camera.allowDynamicResolution = false;
        return;
    }
    camera.allowDynamicResolution = true;
    // currentScale is a reference, so the caller sees the limited value.
    if (currentScale < minScale) currentScale = minScale;
    else if (currentScale > 1.f) currentScale = 1.f;
    const Vector2 factors = Factors(currentScale, axisBias);
    if (auto* pipeline = engine.GetModule<RenderPipeline>()) pipeline->ResizeScalableBuffers(factors.x, factors.y);
}

} // namespace tv
