/*
 * Limits the garage car's Rigidbody to vertical movement. Freeze does all of it when called, and
 * without a body it logs and changes nothing.
 */
#include "menus/CarMenu.h"

#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/physics/Rigidbody.h"

namespace tv {

TV_DEFINE_COMPONENT(CarMenu)

void CarMenu::Reflect(TypeBuilder<CarMenu>& b) {
    b.Field("freezed", &CarMenu::freezed).Method("Freeze", &CarMenu::Freeze);
}

void CarMenu::Freeze() {
    auto body = GetComponent<Rigidbody>();
    if (!body) {
        Log::error("CarMenu on '" + gameObject().name + "': no Rigidbody to freeze");
        return;
    }
    body->SetConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ |
                         RigidbodyConstraints::FreezeRotation);
    // Comes last, so the constraints are already set when physics starts to move the body.
    body->SetKinematic(false);
}

} // namespace tv
