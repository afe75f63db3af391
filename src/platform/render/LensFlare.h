#pragma once

#include "platform/core/Component.h"

namespace tv {

/// The sun's lens flare: a glow and ghosts towards the middle of the picture, drawn while
/// this is active and the main light's direction lies on screen in front of the camera.
class LensFlare : public Component {
    TV_COMPONENT(LensFlare, Component)
public:
    /// Brightness of the glow and ghosts, 0..2.
    float strength = 1.f;

    static void Reflect(TypeBuilder<LensFlare>& t);
};

} // namespace tv
