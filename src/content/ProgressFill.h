#pragma once

#include "platform/core/Component.h"

namespace tv {

class Image;
class Slider;

/// Shows a slider's value as the fill of an image (the loading bars).
class ProgressFill : public Component {
    TV_COMPONENT(ProgressFill, Component)
public:
    static void Reflect(TypeBuilder<ProgressFill>& b);

    Ref<Slider> slider;
    /// A Filled image; its fill amount follows the slider's normalized value, 0..1.
    Ref<Image> fill;

    void LateUpdate() override;
};

} // namespace tv
