#pragma once

#include "platform/core/Component.h"

namespace tv {

class RawImage;

/// A scrolling banner: its raw image repeats ten times across, shows the texture's lower
/// half and slides sideways at speed / 4 texture widths a second.
class RawImageOffset : public Component {
    TV_COMPONENT(RawImageOffset, Component)
public:
    static void Reflect(TypeBuilder<RawImageOffset>& b);

    /// UV offset across (computed).
    float offectX = 0.f;
    /// Scroll position (computed).
    float frame = 0.f;
    /// Scroll speed, texture widths x 4 a second.
    float speed = 0.f;
    Ref<RawImage> image;

    void Update() override;
};

} // namespace tv
