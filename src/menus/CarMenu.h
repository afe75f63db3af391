#pragma once

#include "platform/core/Component.h"

namespace tv {

/// On the garage car's body: keeps the car from sliding or tipping on its turntable while
/// the car-choosing camera looks at it; only vertical movement stays free.
class CarMenu : public Component {
    TV_COMPONENT(CarMenu, Component)
public:
    static void Reflect(TypeBuilder<CarMenu>& b);

    /// Not used by the game's code.
    bool freezed = false;

    void Freeze();
};

} // namespace tv
