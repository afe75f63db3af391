#pragma once

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace tv {

class Animator;
class Image;

/// Shows the mud on the camera's lens as its animator plays: the overlay's opacity rises
/// through "MudLensFadeIn", stays while covered and falls through "MudLensFadeOut".
class MudLensLook : public Component {
    TV_COMPONENT(MudLensLook, Component)
public:
    static void Reflect(TypeBuilder<MudLensLook>& b);

    Ref<Animator> animator;
    Ref<Image> image;
    /// Colour of the fully covered lens (its alpha is the most mud shown).
    Color covered{0.3f, 0.21f, 0.1f, 0.75f};

    void LateUpdate() override;
};

} // namespace tv
