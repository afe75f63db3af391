/*
 * Switches a car part between whole and broken by swapping its material, or by hiding its renderer
 * when no broken material is set. Awake keeps the material that Restore later puts back, and the
 * shattered flag ties Shatter and Restore together.
 */
#include "vehicle/ShatterPart.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"

namespace tv {

TV_DEFINE_COMPONENT(ShatterPart)

void ShatterPart::Reflect(TypeBuilder<ShatterPart>& b) {
    b.Field("shattered", &ShatterPart::shattered)
        .Field("breakForce", &ShatterPart::breakForce)
        .Field("seamKeeper", &ShatterPart::seamKeeper)
        .Field("brokenMaterial", &ShatterPart::brokenMaterial)
        .Field("shatterParticles", &ShatterPart::shatterParticles)
        .Field("shatterSnd", &ShatterPart::shatterSnd);
}

void ShatterPart::Awake() {
    rend = gameObject().GetComponent<MeshRenderer>();
    if (MeshRenderer* r = rend.get()) initialMat = r->material();
}

void ShatterPart::Start() {
    if (!rend) Awake();  // its mesh builder came after it on the object
}

void ShatterPart::Shatter() {
    // Further hits on a broken part must not replay the shards and the sound.
    if (shattered) return;
    shattered = true;
    if (ParticleSystem* p = shatterParticles.get()) p->Play();
    if (MeshRenderer* r = rend.get()) {
        if (brokenMaterial)
            r->SetMaterial(brokenMaterial);
        else
            r->SetEnabled(false);
    }
    if (AudioSource* s = shatterSnd.get()) s->Play();
}

void ShatterPart::Restore() {
    shattered = false;
    if (MeshRenderer* r = rend.get()) {
        // Picks which change to undo by the same test as Shatter, so brokenMaterial must not be
        // set or cleared while the part is broken.
        if (brokenMaterial)
            r->SetMaterial(initialMat);
        else
            r->SetEnabled(true);
    }
}

} // namespace tv
