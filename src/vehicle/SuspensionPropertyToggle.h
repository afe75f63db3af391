#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "vehicle/SuspensionToggledProperty.h"

namespace tv {

class Suspension;

/// Switchable properties of the suspension on the same object.
class SuspensionPropertyToggle : public Component {
    TV_COMPONENT(SuspensionPropertyToggle, Component)
public:
    static void Reflect(TypeBuilder<SuspensionPropertyToggle>& b);

    std::vector<SuspensionToggledProperty> properties;
    /// The Suspension on this object (found at the first frame).
    Ref<Suspension> sus;

    /// Flips property `index`; an index past the last is ignored.
    void ToggleProperty(int index);
    /// Sets property `index`; an index past the last is ignored.
    void SetProperty(int index, bool value);

    void Start() override;
};

} // namespace tv
