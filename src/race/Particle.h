#pragma once

#include "platform/core/Component.h"

namespace tv {

class ParticleSystem;

/// Holds a particle system's emission rate at a value set in the scene.
class Particle : public Component {
    TV_COMPONENT(Particle, Component)
public:
    static void Reflect(TypeBuilder<Particle>& b);

    Ref<ParticleSystem> particle;
    /// Emission rate, particles a second, >= 0.
    float i = 0.f;

    void Update() override;
};

} // namespace tv
