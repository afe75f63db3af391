#pragma once

#include "platform/core/Component.h"

namespace tv {

class Button;

/// Greys out a menu control that must not be used online: when created while the player is
/// in online play ("isMultiplayer" 1), the button stops taking input and its image takes the
/// colour of the image on this object, drawn opaque. A later change of the preference leaves
/// it as it is.
class DisableGameObjectInMiltiplayer : public Component {
    TV_COMPONENT(DisableGameObjectInMiltiplayer, Component)
public:
    static void Reflect(TypeBuilder<DisableGameObjectInMiltiplayer>& b);

    /// The button to disable.
    Ref<Button> button;

    void Awake() override;
};

} // namespace tv
