#pragma once

#include <vector>

namespace tv {

template <class T> class TypeBuilder;

/// Values for the toggled properties of one suspension, in its property order.
struct IndividualPreset {
    std::vector<bool> preset;
    static void Reflect(TypeBuilder<IndividualPreset>& b);
};

/// A driving mode: steering limit, skid-steer transmission and per-wheel property values.
struct PropertyTogglePreset {
    bool limitSteer = true;
    bool skidSteerTransmission = false;
    /// One entry per PropertyToggleSetter.suspensionProperties entry.
    std::vector<IndividualPreset> wheels;
    static void Reflect(TypeBuilder<PropertyTogglePreset>& b);
};

} // namespace tv
