#pragma once

#include "platform/core/Component.h"

namespace tv {

class MobileInputGet;

/// Scene helper: where the machine has no accelerometer (desktops), switches the car's
/// tilt steering off at start so the steering controls steer. The device layer reports the
/// sensor in the first input frame, which comes before any Start.
class TiltSteeringCheck : public Component {
    TV_COMPONENT(TiltSteeringCheck, Component)
public:
    static void Reflect(TypeBuilder<TiltSteeringCheck>& b);

    /// The relay to adjust; every MobileInputGet in the scene when missing.
    Ref<MobileInputGet> relay;

    void Start() override;
};

} // namespace tv
