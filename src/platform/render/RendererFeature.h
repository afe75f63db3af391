#pragma once

#include <string>

#include "platform/core/Component.h"

namespace tv {

/// A pass the render pipeline adds to every camera while `active`, named by `kind`.
/// The renderer knows "MotionBlur" (the picture smeared along the camera's own motion since
/// the last frame); other kinds are kept as state and draw nothing.
class RendererFeature : public Component {
    TV_COMPONENT(RendererFeature, Component)
public:
    static constexpr const char* kMotionBlur = "MotionBlur";

    std::string kind = kMotionBlur;
    bool active = true;
    /// Motion blur: share of the camera's frame-to-frame motion smeared, 0..1.
    float intensity = 0.5f;

    bool isMotionBlur() const { return kind == kMotionBlur; }

    static void Reflect(TypeBuilder<RendererFeature>& t);
};

} // namespace tv
