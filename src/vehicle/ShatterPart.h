#pragma once

#include <memory>

#include "platform/core/Component.h"

namespace tv {

class AudioSource;
class Material;
class MeshRenderer;
class ParticleSystem;

/// Glass-like part of a car (a headlight lens, a window) that breaks once under a hard
/// enough impact and stays broken until the car is repaired.
class ShatterPart : public Component {
    TV_COMPONENT(ShatterPart, Component)
public:
    static void Reflect(TypeBuilder<ShatterPart>& b);

    /// Its own renderer (taken at creation).
    Ref<MeshRenderer> rend;
    /// Broken since the last repair.
    bool shattered = false;
    /// Impact (damage units) above which it breaks.
    float breakForce = 5.f;
    /// Object whose local space the dents of the meshes after this one are measured in.
    Ref<GameObject> seamKeeper;
    /// Material at creation (restored by a repair).
    std::shared_ptr<Material> initialMat;
    /// Material of the broken part (in data, a name from the materials file); without one the
    /// broken part is hidden.
    std::shared_ptr<Material> brokenMaterial;
    /// Shards; played when it breaks.
    Ref<ParticleSystem> shatterParticles;
    /// Breaking sound.
    Ref<AudioSource> shatterSnd;

    void Awake() override;
    void Start() override;
    /// Breaks it (once until repaired).
    void Shatter();
    /// Whole again: the first material back, or shown again.
    void Restore();
};

} // namespace tv
