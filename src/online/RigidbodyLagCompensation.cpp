/*
 * Sends a body's pose from its owner and makes the other copies follow it. ReadUpdate only stores
 * the target pose and sets the velocity; FixedUpdate then does the pulling, so the body keeps
 * closing in on the last target between updates. Awake has to run first, since it finds the body
 * and the view and registers for updates.
 */
#include "online/RigidbodyLagCompensation.h"

#include "online/MobileInputGetNetwork.h"
#include "online/NetPose.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/net/engine/RoomSession.h"
#include "platform/physics/Rigidbody.h"

namespace tv {

TV_DEFINE_COMPONENT(RigidbodyLagCompensation)

void RigidbodyLagCompensation::Reflect(TypeBuilder<RigidbodyLagCompensation>& b) {
    b.Field("rigidbody", &RigidbodyLagCompensation::rigidbody)
        .Field("netPosition", &RigidbodyLagCompensation::netPosition)
        .Field("netRotation", &RigidbodyLagCompensation::netRotation)
        .Field("teleportIfFarDistance", &RigidbodyLagCompensation::teleportIfFarDistance)
        .Field("smoothRot", &RigidbodyLagCompensation::smoothRot)
        .Field("smoothPos", &RigidbodyLagCompensation::smoothPos)
        .Field("lag", &RigidbodyLagCompensation::lag);
}

void RigidbodyLagCompensation::Awake() {
    session_ = engine().GetModule<RoomSession>();
    if (session_) {
        // The rates are those of the car relay, so props and cars ask the one session for the same
        // values.
        session_->SetSendRate(MobileInputGetNetwork::kSendRate);
        session_->SetSerializationRate(MobileInputGetNetwork::kSerializationRate);
    }
    rigidbody = GetComponent<Rigidbody>();
    // The target starts at the body's own place; otherwise the first steps would pull a copy to
    // the world origin.
    netPosition = transform().position();
    netRotation = transform().rotation();
    view_ = GetComponent<NetworkView>();
    if (NetworkView* view = view_.get(); view && view->networked()) view->Observe(*this, *this);
}

void RigidbodyLagCompensation::WriteUpdate(WireWriter& out) {
    const Rigidbody* body = rigidbody.get();
    // Without a body nothing is written, not even a placeholder.
    if (!body) return;
    NetPose::Take(*body, update_);
    update_.WritePose(out);
}

void RigidbodyLagCompensation::ReadUpdate(WireReader& in, double sentTime) {
    if (!CarUpdate::ReadPose(in, update_)) {
        // A rejected update leaves the target, velocity and lag as they were. The first three are
        // logged; later ones are only counted.
        if (++droppedUpdates_ <= 3)
            Log::warning("online: dropped a pose update for '" + gameObject().name + "': " + in.Error());
        return;
    }
    netPosition = NetPose::Position(update_);
    netRotation = NetPose::Rotation(update_);
    const Vector3 velocity = NetPose::Velocity(update_);
    if (Rigidbody* body = rigidbody.get()) body->SetVelocity(velocity);
    // Without a session both times are equal, so the age passed on is 0.
    lag = UpdateLag(session_ ? session_->NetworkTime() : sentTime, sentTime);
    // At 20 m/s and a lag of 0.1 s the target moves 2 m ahead of the received place.
    netPosition += velocity * lag;
}

void RigidbodyLagCompensation::FixedUpdate() {
    const NetworkView* view = view_.get();
    Rigidbody* body = rigidbody.get();
    // The owner's body is left to its own physics; only copies are pulled.
    if (!view || !view->networked() || view->isMine || !body) return;
    NetPose::Pull(*body, {smoothPos, smoothRot, teleportIfFarDistance}, netPosition, netRotation,
                  static_cast<float>(time().deltaTime));
}

} // namespace tv
