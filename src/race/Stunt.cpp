/*
 * Measures the rotation of one flip, gathered in radians and judged in degrees. The copy
 * operations carry the settings but start with no progress, which lets a configured template be
 * copied straight into a list of active flips.
 */
#include "race/Stunt.h"

#include <cmath>

#include "platform/core/ReflectionBuilder.h"

namespace tv {

namespace {
/// Radians to degrees as the score tables were tuned with.
constexpr float kDegreesPerRadian = 57.29578f;
} // namespace

Stunt::Stunt(const Stunt& other)
    : name(other.name),
      rotationAxis(other.rotationAxis),
      precision(other.precision),
      scoreRate(other.scoreRate),
      multiplier(other.multiplier),
      angleThreshold(other.angleThreshold),
      progress(0.f) {}

Stunt& Stunt::operator=(const Stunt& other) {
    if (this == &other) return *this;
    name = other.name;
    rotationAxis = other.rotationAxis;
    precision = other.precision;
    scoreRate = other.scoreRate;
    multiplier = other.multiplier;
    angleThreshold = other.angleThreshold;
    // Assigning to an entry that is already gathering rotation discards what it had;
    // self-assignment returns earlier and keeps it.
    progress = 0.f;
    return *this;
}

float Stunt::degrees() const { return progress * kDegreesPerRadian; }

int Stunt::completedTurns() const {
    // Written as a negation so that NaN is turned away along with 0 and below, before the
    // division.
    if (!(angleThreshold > 0.f)) return 0;
    // With a threshold of 360, a progress of 12.6 radians is about 721.9 degrees, which makes 2
    // turns.
    return static_cast<int>(std::floor(degrees() / angleThreshold));
}

void Stunt::Reflect(TypeBuilder<Stunt>& b) {
    b.Field("name", &Stunt::name)
        .Field("rotationAxis", &Stunt::rotationAxis)
        .Field("precision", &Stunt::precision)
        .Field("scoreRate", &Stunt::scoreRate)
        .Field("multiplier", &Stunt::multiplier)
        .Field("angleThreshold", &Stunt::angleThreshold)
        .Field("progress", &Stunt::progress);
}

} // namespace tv
