/*
 * Picks a material and switches up to two light sources each frame from the lamp's own flags, its
 * glass and the state of its partner lamp. TakeRenderer must have found a renderer before any
 * material can change, so Start tries again when Awake found none; the light sources work without
 * one.
 */
#include "vehicle/VehicleLight.h"

#include "platform/core/GameObject.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "vehicle/ShatterPart.h"

namespace tv {

TV_DEFINE_COMPONENT(VehicleLight)

void VehicleLight::Reflect(TypeBuilder<VehicleLight>& b) {
    b.Field("on", &VehicleLight::on)
        .Field("halfOn", &VehicleLight::halfOn)
        .Field("targetLight", &VehicleLight::targetLight)
        .Field("sharedLight", &VehicleLight::sharedLight)
        .Field("sharer", &VehicleLight::sharer)
        .Field("glow", &VehicleLight::glow);
}

void VehicleLight::Awake() { TakeRenderer(); }

void VehicleLight::Start() {
    if (!rend) TakeRenderer();  // the model's part came after it on the object
}

void VehicleLight::TakeRenderer() {
    rend = gameObject().GetComponent<MeshRenderer>();
    shatter = gameObject().GetComponent<ShatterPart>();
    MeshRenderer* r = rend.get();
    if (!r) return;
    offMaterial = r->material();
    if (!onMaterial) {
        // The lit look is a copy, so its emission never reaches the unlit material. With glow 2.5,
        // a base red of 0.4 gives an emission of 1.0.
        onMaterial = offMaterial ? std::make_shared<Material>(*offMaterial) : std::make_shared<Material>("lamp lit");
        const Color base = onMaterial->color;
        onMaterial->name += " (lit)";
        onMaterial->emission = Color{base.r * glow, base.g * glow, base.b * glow, 1.f};
    }
}

void VehicleLight::Update() {
    if (ShatterPart* s = shatter.get()) shattered = s->shattered;
    bool sharedOn = false;
    if (sharedLight && sharer) {
        VehicleLight& other = *sharer;
        // The sharer may not have copied its glass's state yet this frame: ask the glass.
        const bool otherShattered = other.shattered || (other.shatter && other.shatter->shattered);
        // The shared light needs both lamps on and whole. If either fails, the lamp that is still
        // on and intact falls back to its own light below.
        sharedOn = on && other.on && !shattered && !otherShattered;
        sharedLight->SetEnabled(sharedOn);
    }
    if (targetLight && sharedLight && sharer) targetLight->SetEnabled(!shattered && on && !sharedOn);
    MeshRenderer* r = rend.get();
    if (!r) return;
    ShatterPart* s = shatter.get();
    // A broken look outranks the lit one, and halfOn counts here although it switches no light
    // source.
    const std::shared_ptr<Material>& want =
        shattered && s && s->brokenMaterial ? s->brokenMaterial : (on || halfOn) ? onMaterial : offMaterial;
    if (want && r->material() != want) r->SetMaterial(want);
}

} // namespace tv
