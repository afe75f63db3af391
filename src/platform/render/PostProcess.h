#pragma once

#include "platform/core/Component.h"

namespace tv {

/// The scene's post-processing volume: switches for the passes drawn over every camera's
/// picture. Headless it is only state.
class PostProcess : public Component {
    TV_COMPONENT(PostProcess, Component)
public:
    /// Glow around bright pixels.
    bool bloom = false;
    /// Bloom's strength when on, 0..4.
    float bloomIntensity = 0.6f;

    static void Reflect(TypeBuilder<PostProcess>& t);
};

} // namespace tv
