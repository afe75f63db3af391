/*
 * Holds a list of switch values and, after each accepted change, has the suspension on the same
 * object copy the whole list into its own fields.
 */
#include "vehicle/SuspensionPropertyToggle.h"

#include "platform/core/ReflectionBuilder.h"
#include "vehicle/Suspension.h"

namespace tv {

TV_DEFINE_COMPONENT(SuspensionPropertyToggle)

void SuspensionToggledProperty::Reflect(TypeBuilder<SuspensionToggledProperty>& b) {
    b.Field("property", &SuspensionToggledProperty::property).Field("toggled", &SuspensionToggledProperty::toggled);
}

void SuspensionPropertyToggle::Reflect(TypeBuilder<SuspensionPropertyToggle>& b) {
    b.Field("properties", &SuspensionPropertyToggle::properties)
        .Field("sus", &SuspensionPropertyToggle::sus)
        .Method("ToggleProperty", &SuspensionPropertyToggle::ToggleProperty);
}

// Until this has run, changes are stored in the list but not passed on.
void SuspensionPropertyToggle::Start() { sus = GetComponent<Suspension>(); }

void SuspensionPropertyToggle::ToggleProperty(int index) {
    if (index < 0 || index >= static_cast<int>(properties.size())) return;
    properties[index].toggled = !properties[index].toggled;
    if (Suspension* s = sus.get()) s->UpdateProperties();
}

// Unlike ToggleProperty, repeating the call with the same value leaves the same state; the
// suspension is still updated.
void SuspensionPropertyToggle::SetProperty(int index, bool value) {
    if (index < 0 || index >= static_cast<int>(properties.size())) return;
    properties[index].toggled = value;
    if (Suspension* s = sus.get()) s->UpdateProperties();
}

} // namespace tv
