#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace tv {

class Wheel;
template <class T> class TypeBuilder;

/// A set of wheels that cast for ground in the same physics step of the wheel-check cycle.
struct WheelCheckGroup {
    /// Wheels of the group.
    std::vector<Ref<Wheel>> wheels;
    /// Hover wheels of the group (hover vehicles): HoverWheel components (a Wheel is switched
    /// the same way; other components are left alone).
    std::vector<Ref<Component>> hoverWheels;

    /// Lets every wheel of the group cast this step.
    void Activate();
    /// Makes every wheel of the group carry its last contact forward instead of casting.
    void Deactivate();

    static void Reflect(TypeBuilder<WheelCheckGroup>& b);

private:
    void SetContact(bool value);
};

} // namespace tv
