#pragma once

#include <string>

#include "platform/core/MathTypes.h"

namespace tv {

template <class T> class TypeBuilder;

/// One kind of flip (a roll, a front flip...). The scene's stunt configuration holds these as
/// templates; a car's detector makes an active copy when the car starts spinning that way in
/// the air and gathers the rotation in it.
///
/// Copying (construction or assignment from an lvalue) makes a fresh copy: every field but
/// `progress`, which starts at 0. Moving carries every field, so lists of active copies can
/// grow without losing what they gathered.
struct Stunt {
    /// Shown in the flip text and used to tell stunts apart.
    std::string name;
    /// Axis of the rotation in the car's local axes; unit length expected, never zero.
    Vector3 rotationAxis{0.f, 0.f, 0.f};
    /// Smallest dot product, -1..1, between the car's normalised local spin and
    /// `rotationAxis` that counts as this rotation.
    float precision = 0.8f;
    /// Points per degree and per completed turn, >= 0.
    float scoreRate = 0.f;
    /// Extra factor on the score, >= 0.
    float multiplier = 1.f;
    /// Rotation that makes one completed turn, degrees, > 0 (0 until the data sets it).
    float angleThreshold = 0.f;
    /// Rotation gathered by an active copy, radians, >= 0.
    float progress = 0.f;

    Stunt() = default;
    Stunt(const Stunt& other);
    Stunt& operator=(const Stunt& other);
    Stunt(Stunt&&) noexcept = default;
    Stunt& operator=(Stunt&&) noexcept = default;
    ~Stunt() = default;

    /// `progress` in degrees.
    float degrees() const;
    /// Whole turns completed: floor(degrees / angleThreshold); 0 for a threshold <= 0.
    int completedTurns() const;

    static void Reflect(TypeBuilder<Stunt>& b);
};

} // namespace tv
