#include "race/DestructObject.h"

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/physics/Rigidbody.h"

namespace tv {

TV_DEFINE_COMPONENT(DestructObject)

void DestructObject::Reflect(TypeBuilder<DestructObject>& b) {
    b.Field("rigidbodies", &DestructObject::rigidbodies)
        .Field("rigidbodiesToOn", &DestructObject::rigidbodiesToOn)
        .Field("animators", &DestructObject::animators)
        .Field("isDestroyed", &DestructObject::isDestroyed);
}

void DestructObject::Start() {
    for (const Ref<Rigidbody>& r : rigidbodies)
        if (r) r->Sleep();
}

void DestructObject::FixedUpdate() {
    if (isDestroyed || rigidbodies.empty()) return;
    const Rigidbody* first = rigidbodies.front().get();
    if (!first || first->IsSleeping()) return;
    for (const Ref<Animator>& a : animators)
        if (a) engine().Destroy(*a);
    for (const Ref<Rigidbody>& r : rigidbodiesToOn)
        if (Rigidbody* body = r.get()) {
            body->SetKinematic(false);
            body->useGravity = true;
        }
    isDestroyed = true;
}

} // namespace tv
