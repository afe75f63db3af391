/*
 * Turns ground casting on or off for a whole set of wheels by writing one flag: straight into the
 * member for a Wheel, through the type's reflected field for a hover wheel. Empty handles are
 * skipped.
 */
#include "vehicle/WheelCheckGroup.h"

#include "platform/core/ReflectionBuilder.h"
#include "vehicle/SceneLink.h"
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
        if (!h) continue;
        static const struct NoRefs final : RefReader {
            GameObject* FindObject(std::string_view) const override { return nullptr; }
            Object* External(std::size_t) const override { return nullptr; }
        } refs;
        // The handle is a plain Component, so the field is set by name; a bool refers to no
        // object, hence a reader that answers null.
        h->GetType().SetField(*h, "getContact", nlohmann::json(value), refs);
    }
}

} // namespace tv
