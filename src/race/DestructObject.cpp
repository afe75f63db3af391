/*
 * Watches the first of a group of bodies that are put to sleep at the start. Once that body is
 * disturbed, the animators are destroyed and the bodies in rigidbodiesToOn are released to
 * physics, a single time.
 */
#include "race/DestructObject.h"

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Mathf.h"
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
    // Without a first body restPos_ is not set here, and FixedUpdate returns before using it.
    if (!rigidbodies.empty() && rigidbodies.front()) restPos_ = rigidbodies.front()->transform().position();
}

void DestructObject::FixedUpdate() {
    if (isDestroyed || rigidbodies.empty()) return;
    const Rigidbody* first = rigidbodies.front().get();
    if (!first || first->IsSleeping()) return;
    constexpr float kStill = 0.05f;    // m/s and rad/s
    constexpr float kPlaced = 0.01f;   // m
    // The distance catches a slow push: 0.04 m/s stays under kStill, but after 0.3 s it has moved
    // 0.012 m, above kPlaced.
    const bool hit = math::Magnitude(first->velocity()) > kStill || math::Magnitude(first->angularVelocity()) > kStill ||
                     math::Magnitude(first->transform().position() - restPos_) > kPlaced;
    if (!hit) return;
    for (const Ref<Animator>& a : animators)
        if (a) engine().Destroy(*a);
    for (const Ref<Rigidbody>& r : rigidbodiesToOn)
        if (Rigidbody* body = r.get()) {
            body->SetKinematic(false);
            body->useGravity = true;
        }
    // Stops later steps from repeating the release.
    isDestroyed = true;
}

} // namespace tv
