#pragma once

#include "platform/core/Component.h"
#include "platform/render/RenderEnvironment.h"

namespace tv {

/// A scene's fog, sky and ambient light. The renderer uses the first active one in the
/// scene, and RenderEnvironment's defaults when there is none; since it lives in the scene,
/// loading another scene brings that scene's look.
class RenderSettings : public Component {
    TV_COMPONENT(RenderSettings, Component)
public:
    RenderEnvironment environment;

    static void Reflect(TypeBuilder<RenderSettings>& t);
};

} // namespace tv
