/*
 * Writes `i` into the linked system's emission rate on every update, overriding other values; an
 * empty reference is skipped.
 */
#include "race/Particle.h"

#include "platform/core/ReflectionBuilder.h"
#include "platform/fx/ParticleSystem.h"

namespace tv {

TV_DEFINE_COMPONENT(Particle)

void Particle::Reflect(TypeBuilder<Particle>& b) { b.Field("particle", &Particle::particle).Field("i", &Particle::i); }

void Particle::Update() {
    if (ParticleSystem* p = particle.get()) p->rateOverTime = i;
}

} // namespace tv
