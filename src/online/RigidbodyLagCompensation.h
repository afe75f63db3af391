#pragma once

#include "online/CarUpdate.h"
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/net/engine/NetworkView.h"

namespace tv {

class Rigidbody;
class RoomSession;

/// Keeps any networked rigid body (a box, a prop) in step: the owner sends its pose and
/// velocity; the other copies take the velocity at once and are pulled each physics step
/// towards the received pose, moved on by the update's age.
class RigidbodyLagCompensation : public Component, public NetworkView::Observer {
    TV_COMPONENT(RigidbodyLagCompensation, Component)
public:
    static void Reflect(TypeBuilder<RigidbodyLagCompensation>& b);

    Ref<Rigidbody> rigidbody;
    /// Received position (world, m) moved on by velocity x lag; until the first update the
    /// pose the body was made at.
    Vector3 netPosition{0.f};
    Quaternion netRotation{1.f, 0.f, 0.f, 0.f};
    /// Farther than this from the received place (m, >= 0) after the pull, the body jumps there.
    float teleportIfFarDistance = 0.f;
    /// Rotation and position pull rates, 1/s.
    float smoothRot = 5.f;
    float smoothPos = 5.f;
    /// Age of the last update read, seconds, 0..1.
    float lag = 0.f;

    void Awake() override;
    void FixedUpdate() override;

    void WriteUpdate(WireWriter& out) override;
    void ReadUpdate(WireReader& in, double sentTime) override;

private:
    Ref<NetworkView> view_;
    RoomSession* session_ = nullptr;
    CarUpdate update_;
    int droppedUpdates_ = 0;
};

} // namespace tv
