#pragma once

namespace tv {

template <class T> class TypeBuilder;

/// One switchable per-wheel property of a suspension and its current value.
struct SuspensionToggledProperty {
    enum class Properties { steerEnable = 0, steerInvert = 1, driveEnable = 2, driveInvert = 3, ebrakeEnable = 4, skidSteerBrake = 5 };
    Properties property = Properties::steerEnable;
    bool toggled = false;

    static void Reflect(TypeBuilder<SuspensionToggledProperty>& b);
};

} // namespace tv
