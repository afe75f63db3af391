/*
 * Switches ground casting on or off for a whole group of wheels by writing one flag into each
 * wheel whose handle resolves.
 */
#include "vehicle/WheelCheckGroup.h"

#include "platform/core/ReflectionBuilder.h"
#include "vehicle/HoverWheel.h"
#include "vehicle/Wheel.h"

namespace tv {

void WheelCheckGroup::Reflect(TypeBuilder<WheelCheckGroup>& b) {
    b.Field("wheels", &WheelCheckGroup::wheels).Field("hoverWheels", &WheelCheckGroup::hoverWheels);
}

void WheelCheckGroup::Activate() { SetContact(true); }
void WheelCheckGroup::Deactivate() { SetContact(false); }

void WheelCheckGroup::SetContact(bool value) {
    for (auto& w : wheels)
        if (Wheel* wheel = w.get()) wheel->getContact = value;
    for (auto& h : hoverWheels) {
        // These handles hold plain components, so casts find the type; a null or unrelated
        // component fails both and is skipped.
        if (auto* hover = dynamic_cast<HoverWheel*>(h.get())) hover->getContact = value;
        else if (auto* wheel = dynamic_cast<Wheel*>(h.get())) wheel->getContact = value;
    }
}

} // namespace tv
