#pragma once

#include <array>

#include "online/CarUpdate.h"
#include "online/RemotePosePull.h"
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Tags.h"
#include "platform/net/engine/NetworkView.h"

namespace tv {

class AcceptTuning;
class AutoDriver;
class MobileInput;
class Motor;
class Rigidbody;
class RoomSession;
class VehicleParent;

/// The network half of a car's input relay, on every online car. The owner's copy writes
/// the car's pose, velocity, driving wishes, boost state and paint into each update; every
/// other copy reads them, applies the paint once, replays the wishes into its car each
/// physics step and pulls the car towards the received pose, moved on by the update's age.
/// An update is read whole and checked before anything of it applies, so a bad one is inert.
class MobileInputGetNetwork : public Component, public NetworkView::Observer {
    TV_COMPONENT(MobileInputGetNetwork, Component)
public:
    static void Reflect(TypeBuilder<MobileInputGetNetwork>& b);

    /// Updates sent per second and packets per second, set when an online car is made.
    static constexpr int kSerializationRate = 15;
    static constexpr int kSendRate = 45;
    /// Tag of the "engine" children of other players' cars.
    static constexpr std::string_view kRemoteEngineTag = tags::kRemoteEngine;

    Ref<Rigidbody> rigidbody;
    /// Received position (world, m) moved on by velocity x lag; until the first update the
    /// pose the car was made at.
    Vector3 netPosition{0.f};
    Quaternion netRotation{1.f, 0.f, 0.f, 0.f};
    Ref<AcceptTuning> acceptTuning;
    /// Farther than this from the received place (m, >= 0) after the pull, the car jumps there.
    float teleportIfFarDistance = 0.f;
    /// Rotation and position pull rates, 1/s (x step length = share of the gap closed per step).
    float smoothRot = 5.f;
    float smoothPos = 5.f;
    /// Age of the last update read, seconds, 0..1.
    float lag = 0.f;
    Ref<VehicleParent> vp;
    Ref<MobileInput> setter;
    /// The car's own engine: the boosting flag is read from it and written into it.
    Ref<Motor> MotorSetter;
    /// Received wishes, replayed each physics step.
    float accel = 0.f;
    float brake = 0.f;
    float ebrake = 0.f;
    float steer = 0.f;
    bool boost = false;
    /// The paint was sent / received (the owner never sets it, so it sends the paint every time).
    bool colorSended = false;
    bool colorRecieved = false;
    bool motorIsBoosting = false;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    void WriteUpdate(WireWriter& out) override;
    void ReadUpdate(WireReader& in, double sentTime) override;

private:
    bool PaintFits(const std::vector<std::string>& paint) const;
    void RecordPose(double networkTime, const Vector3& position);
    bool PoseAt(double networkTime, Vector3& out) const;

    Ref<NetworkView> view_;
    // The car's driver that takes over at the finish, if it has one.
    Ref<Component> autoDriverComponent_;
    const AutoDriver* autoDriver_ = nullptr;
    RoomSession* session_ = nullptr;
    CarUpdate update_;
    int droppedUpdates_ = 0;
    // Where this copy stood at recent network times, to measure how far it was from its owner.
    struct Sample {
        double time = 0;
        Vector3 position{0.f};
    };
    std::array<Sample, 128> history_{};
    std::size_t historyCount_ = 0;
    std::size_t historyNext_ = 0;
};

} // namespace tv
