#include "online/RigidbodyLagCompensation.h"

#include "online/MobileInputGetNetwork.h"
#include "online/RemotePosePull.h"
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
        session_->SetSendRate(MobileInputGetNetwork::kSendRate);
        session_->SetSerializationRate(MobileInputGetNetwork::kSerializationRate);
    }
    rigidbody = GetComponent<Rigidbody>();
    netPosition = transform().position();
    netRotation = transform().rotation();
    view_ = GetComponent<NetworkView>();
    if (NetworkView* view = view_.get(); view && view->networked()) view->Observe(*this, *this);
}

void RigidbodyLagCompensation::WriteUpdate(WireWriter& out) {
    const Rigidbody* body = rigidbody.get();
    if (!body) return;
    const Vector3 p = body->position();
    const Quaternion q = body->rotation();
    const Vector3 v = body->velocity();
    update_.position = {p.x, p.y, p.z};
    update_.rotation = {q.x, q.y, q.z, q.w};
    update_.velocity = {v.x, v.y, v.z};
    update_.WritePose(out);
}

void RigidbodyLagCompensation::ReadUpdate(WireReader& in, double sentTime) {
    if (!CarUpdate::ReadPose(in, update_)) {
        if (++droppedUpdates_ <= 3)
            Log::warning("online: dropped a pose update for '" + gameObject().name + "': " + in.Error());
        return;
    }
    netPosition = Vector3(update_.position[0], update_.position[1], update_.position[2]);
    netRotation = glm::normalize(Quaternion(update_.rotation[3], update_.rotation[0], update_.rotation[1], update_.rotation[2]));
    const Vector3 velocity(update_.velocity[0], update_.velocity[1], update_.velocity[2]);
    if (Rigidbody* body = rigidbody.get()) body->SetVelocity(velocity);
    lag = UpdateLag(session_ ? session_->NetworkTime() : sentTime, sentTime);
    netPosition += velocity * lag;
}

void RigidbodyLagCompensation::FixedUpdate() {
    const NetworkView* view = view_.get();
    Rigidbody* body = rigidbody.get();
    if (!view || !view->networked() || view->isMine || !body) return;
    Vector3 position = body->position();
    Quaternion rotation = body->rotation();
    RemotePosePull{smoothPos, smoothRot, teleportIfFarDistance}.Step(position, rotation, netPosition, netRotation,
                                                                     static_cast<float>(time().deltaTime));
    body->SetPosition(position);
    body->SetRotation(rotation);
}

} // namespace tv
