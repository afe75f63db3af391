#pragma once

#include "vehicle/Transmission.h"

namespace tv {

/// A continuously variable transmission between minRatio and maxRatio.
class ContinuousTransmission : public Transmission {
    TV_COMPONENT(ContinuousTransmission, Transmission)
public:
    static void Reflect(TypeBuilder<ContinuousTransmission>& b);

    /// 0..1 position between the ratio limits.
    float targetRatio = 0.f;
    float minRatio = 1.f;
    float maxRatio = 4.f;
    /// Signed ratio in use.
    float currentRatio = 1.f;
    bool canReverse = false;
    bool reversing = false;
    /// Manual ratio change per second at full shift hold.
    float manualShiftRate = 0.5f;

    void FixedUpdate() override;
};

} // namespace tv
