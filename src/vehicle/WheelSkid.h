#pragma once

#include "platform/core/Component.h"

namespace tv {

class ParticleSystem;
class Rigidbody;
class Skidmarks;
class Wheel;

/// One per wheel: lays the wheel's track into the scene's skid marks, shows the dust or the
/// mud its tyre throws up and tells the marks whether it is in mud.
class WheelSkid : public Component {
    TV_COMPONENT(WheelSkid, Component)
public:
    static void Reflect(TypeBuilder<WheelSkid>& b);

    /// The car body (on the root of the wheel's hierarchy).
    Ref<Rigidbody> rb;
    /// The marks on the scene object "Skid"; none: no tracks.
    Ref<Skidmarks> skidmarksController;
    /// Dust and mud particles (from the template); their drawing is switched, they always simulate.
    Ref<ParticleSystem> dust;
    Ref<ParticleSystem> mud;
    /// Slot of this wheel's previous section, -1 when its trail is broken.
    int lastSkid = -1;
    /// The wheel on this object.
    Ref<Wheel> wheel;

    void Awake() override;
    void LateUpdate() override;
};

} // namespace tv
