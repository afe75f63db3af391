#pragma once

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace tv {

class Image;

/// Until the UI atlas holds the tab icons, a tab shows its state by colour: the image takes
/// `selected` while its sprite name ends in "_selected", else `normal`.
class SpriteTint : public Component {
    TV_COMPONENT(SpriteTint, Component)
public:
    static void Reflect(TypeBuilder<SpriteTint>& b);

    Ref<Image> image;
    Color normal{0.2f, 0.22f, 0.28f, 0.95f};
    Color selected{0.93f, 0.45f, 0.1f, 1.f};

    void LateUpdate() override;
};

} // namespace tv
