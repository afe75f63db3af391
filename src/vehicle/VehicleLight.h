#pragma once

#include <memory>

#include "platform/core/Component.h"

namespace tv {

class Light;
class Material;
class MeshRenderer;
class ShatterPart;

/// One lamp of a car: shows a lit or an unlit look and, where it has them, switches its
/// light sources. A shattered lamp stays dark (and shows its broken look, if it has one).
class VehicleLight : public Component {
    TV_COMPONENT(VehicleLight, Component)
public:
    static void Reflect(TypeBuilder<VehicleLight>& b);

    /// Its own renderer (taken at creation; the model may add it later, then at the first frame).
    Ref<MeshRenderer> rend;
    /// Its own shatter part, if any.
    Ref<ShatterPart> shatter;
    /// Fully lit: the lit look and the light sources.
    bool on = false;
    /// The lit look only, no light source.
    bool halfOn = false;
    /// Its own light source; switched only when it also has a shared light and a sharer.
    Ref<Light> targetLight;
    /// A light source shared with `sharer` (one light standing in for a pair of lamps).
    Ref<Light> sharedLight;
    /// The other lamp of the shared light.
    Ref<VehicleLight> sharer;
    /// Emission of the lit look as a multiple of the unlit look's base colour, >= 0.
    float glow = 2.5f;
    /// Lit look; made from the unlit look and `glow` when not given.
    std::shared_ptr<Material> onMaterial;
    /// The renderer's material at creation.
    std::shared_ptr<Material> offMaterial;
    /// Copied from `shatter` each frame.
    bool shattered = false;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void TakeRenderer();
};

} // namespace tv
