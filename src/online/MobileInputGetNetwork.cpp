/*
 * Carries a car's state between its owner and its copies on other clients. On the owner,
 * WriteUpdate packs the body's pose, the driving wishes and the paint. On a copy, ReadUpdate
 * checks an update and stores its target pose and wishes, and FixedUpdate drives the car with them
 * and pulls the body towards the target at each physics step. A ring of recent places lets
 * ReadUpdate measure how far the copy was from the owner at the send time.
 */
#include "online/MobileInputGetNetwork.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "controls/MobileInput.h"
#include "controls/AutoDriver.h"
#include "online/NetPose.h"
#include "menus/AcceptTuning.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/core/Tags.h"
#include "platform/net/engine/RoomSession.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PreferenceStore.h"
#include "shell/PrefKeys.h"
#include "vehicle/DriverInput.h"
#include "vehicle/Motor.h"
#include "vehicle/VehicleParent.h"

namespace tv {

namespace {
// Seconds by which an update's stamp may run ahead of this client's network time.
constexpr double kClockSlack = 0.1;
} // namespace

TV_DEFINE_COMPONENT(MobileInputGetNetwork)

void MobileInputGetNetwork::Reflect(TypeBuilder<MobileInputGetNetwork>& b) {
    b.Field("rigidbody", &MobileInputGetNetwork::rigidbody)
        .Field("netPosition", &MobileInputGetNetwork::netPosition)
        .Field("netRotation", &MobileInputGetNetwork::netRotation)
        .Field("acceptTuning", &MobileInputGetNetwork::acceptTuning)
        .Field("teleportIfFarDistance", &MobileInputGetNetwork::teleportIfFarDistance)
        .Field("smoothRot", &MobileInputGetNetwork::smoothRot)
        .Field("smoothPos", &MobileInputGetNetwork::smoothPos)
        .Field("lag", &MobileInputGetNetwork::lag)
        .Field("vp", &MobileInputGetNetwork::vp)
        .Field("setter", &MobileInputGetNetwork::setter)
        .Field("MotorSetter", &MobileInputGetNetwork::MotorSetter)
        .Field("accel", &MobileInputGetNetwork::accel)
        .Field("brake", &MobileInputGetNetwork::brake)
        .Field("ebrake", &MobileInputGetNetwork::ebrake)
        .Field("steer", &MobileInputGetNetwork::steer)
        .Field("boost", &MobileInputGetNetwork::boost)
        .Field("colorSended", &MobileInputGetNetwork::colorSended)
        .Field("colorRecieved", &MobileInputGetNetwork::colorRecieved)
        .Field("motorIsBoosting", &MobileInputGetNetwork::motorIsBoosting);
}

void MobileInputGetNetwork::Awake() {
    rigidbody = GetComponent<Rigidbody>();
    acceptTuning = GetComponent<AcceptTuning>();
    vp = GetComponent<VehicleParent>();
    for (const Ref<Component>& c : gameObject().GetComponents<Component>())
        if (const auto* driver = dynamic_cast<const AutoDriver*>(c.get())) {
            // Set as a pair: FixedUpdate tests the Ref before it follows autoDriver_.
            autoDriverComponent_ = c;
            autoDriver_ = driver;
            break;
        }
    // The car's own engine: the scene's first could belong to another player's car.
    MotorSetter = GetComponentInChildren<Motor>(true);
    view_ = GetComponent<NetworkView>();
    session_ = engine().GetModule<RoomSession>();
    setter = engine().FindObjectOfType<MobileInput>();
    // A copy that has not heard from its owner yet stays where it was made.
    netPosition = transform().position();
    netRotation = transform().rotation();
    const bool online = engine().prefs().GetInt(prefkeys::kIsMultiplayer, prefkeys::kIsMultiplayerDefault) == 1;
    if (online && session_) {
        session_->SetSendRate(kSendRate);
        session_->SetSerializationRate(kSerializationRate);
    }
    NetworkView* view = view_.get();
    // A car outside network play stops here: it is not observed and keeps its tags.
    if (!view || !view->networked()) return;
    // Comes before the isMine test because both sides need it: the owner's car writes and the
    // copies read.
    view->Observe(*this, *this);
    if (view->isMine) return;
    Transform& root = transform();
    for (int i = 0; i < root.childCount(); ++i) {
        GameObject& child = root.GetChild(i)->gameObject();
        if (child.name == "engine") child.SetTag(std::string(kRemoteEngineTag));
        // Lookups of the player's camera pivot must not land on another player's car.
        if (child.CompareTag(tags::kCameraPivot)) child.SetTag(tags::kUntagged);
    }
    // Nor lookups of the player's car.
    if (gameObject().CompareTag(tags::kPlayer)) gameObject().SetTag(tags::kUntagged);
}

// Looked up again for a MobileInput that did not exist at Awake. Writing, reading and driving all
// stop without one.
void MobileInputGetNetwork::Start() { setter = engine().FindObjectOfType<MobileInput>(); }

void MobileInputGetNetwork::WriteUpdate(WireWriter& out) {
    const Rigidbody* body = rigidbody.get();
    const MobileInput* wish = setter.get();
    if (!body || !wish) return;
    if (const Motor* m = MotorSetter.get()) motorIsBoosting = m->boosting;
    NetPose::Take(*body, update_);
    update_.accel = wish->accel;
    update_.brake = wish->brake;
    update_.ebrake = wish->ebrake;
    // A boost wish counts only while the engine boosts: pressed with the engine not boosting, it
    // is sent as false.
    update_.boost = wish->boost && motorIsBoosting;
    update_.steer = wish->steer;
    update_.motorBoosting = motorIsBoosting;
    const AcceptTuning* tuning = acceptTuning.get();
    // colorSended is not set here, so the paint goes out with each update while the flag is false,
    // and a copy that joins later still gets it.
    const bool withPaint = !colorSended && tuning;
    if (withPaint) update_.paint = tuning->carAndPaintArray;
    update_.Write(out, withPaint);
}

// Tells whether paint from a peer fits this car, before setCarColor uses it. The second entry must
// be a whole number that names a child of Body: with four children "3" passes, while "4", "-1",
// "3a" and an empty text fail.
bool MobileInputGetNetwork::PaintFits(const std::vector<std::string>& paint) const {
    if (paint.size() < 2) return false;
    const Transform* body = transform().Find("Body");
    if (!body) return false;
    int variant = -1;
    const std::string& text = paint[1];
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), variant);
    return error == std::errc() && end == text.data() + text.size() && variant >= 0 && variant < body->childCount();
}

void MobileInputGetNetwork::ReadUpdate(WireReader& in, double sentTime) {
    if (!setter) return;
    // Paint is read only until it has been applied once. A refused update may leave update_ half
    // filled, but the target pose and the wishes are copied from it only after this test.
    if (!CarUpdate::Read(in, update_, !colorRecieved)) {
        // Logged for the first few; a peer sending nonsense must not flood the log.
        if (++droppedUpdates_ <= 3)
            Log::warning("online: dropped an update for '" + gameObject().name + "' from player " +
                         (view_ ? view_->owner : std::string()) + ": " + in.Error());
        return;
    }
    const Vector3 received = NetPose::Position(update_);
    // Without a session the lag comes out as 0.
    const double now = session_ ? session_->NetworkTime() : sentTime;
    RemoteViewStats* stats = session_ && view_ ? session_->StatsFor(view_->viewId) : nullptr;
    if (stats) {
        // Where this copy stands now closes the record, so an update sent after the last
        // physics step here is still measured against the copy at its send time.
        if (const Rigidbody* body = rigidbody.get()) RecordPose(now, body->position());
        // The gap compares where the copy stood when the update was sent with where the owner was,
        // before the lag is added.
        if (Vector3 was; PoseAt(sentTime, was)) stats->gaps.push_back(glm::distance(was, received));
    }

    netPosition = received;
    netRotation = NetPose::Rotation(update_);
    const Vector3 velocity = NetPose::Velocity(update_);
    // The velocity is set at once; the place and the rotation are left to the pull in FixedUpdate.
    if (Rigidbody* body = rigidbody.get()) body->SetVelocity(velocity);
    if (stats) stats->speeds.push_back(glm::length(velocity));
    accel = update_.accel;
    brake = update_.brake;
    ebrake = update_.ebrake;
    boost = update_.boost;
    steer = update_.steer;
    if (Motor* m = MotorSetter.get()) m->boosting = update_.motorBoosting;
    // Paint that does not fit leaves colorRecieved false, so the next update is tried again.
    if (!colorRecieved && update_.hasPaint) {
        if (AcceptTuning* tuning = acceptTuning.get(); tuning && PaintFits(update_.paint)) {
            tuning->itemsCars.clear();
            tuning->carAndPaintArray = update_.paint;
            tuning->setCarColor();
            colorSended = colorRecieved = true;
            if (stats) ++stats->paintApplied;
        }
    }
    lag = UpdateLag(now, sentTime);
    // At 20 m/s and a lag of 0.15 s the target moves 3 m ahead of the received place.
    netPosition += velocity * lag;
}

void MobileInputGetNetwork::FixedUpdate() {
    const NetworkView* view = view_.get();
    // Only copies go on: the owner's car is the source of these values, not their target.
    if (!view || !view->networked() || view->isMine) return;
    if (!setter) return;
    // After the finish the race's AI driver has the car.
    if (autoDriverComponent_ && autoDriver_->CarIsHandedOver()) return;
    VehicleParent* car = vp.get();
    Rigidbody* body = rigidbody.get();
    if (!car || !body) return;
    // The owner's wishes, through the car's own setters; the tilt of this device plays no part.
    DriverInput in;
    in.channels = DriverInput::kAccel | DriverInput::kBrake | DriverInput::kEbrake | DriverInput::kSteer;
    in.accel = accel;
    in.brake = brake;
    in.ebrake = ebrake;
    in.steer = steer;
    // The boost channel is named only for a car that can boost; otherwise the wish is not passed
    // at all.
    if (car->canUseBoost) {
        in.channels |= DriverInput::kBoost;
        in.boost = boost;
    }
    car->Drive(in);

    const Vector3 position = NetPose::Pull(*body, {smoothPos, smoothRot, teleportIfFarDistance}, netPosition,
                                           netRotation, static_cast<float>(time().deltaTime));
    if (session_) RecordPose(session_->NetworkTime(), position);
}

// historyNext_ is the slot to write next, so the newest sample lies one before it. When the ring
// is full the count stays at its size and the oldest sample is overwritten.
void MobileInputGetNetwork::RecordPose(double networkTime, const Vector3& position) {
    history_[historyNext_] = {networkTime, position};
    historyNext_ = (historyNext_ + 1) % history_.size();
    historyCount_ = std::min(historyCount_ + 1, history_.size());
}

// Finds where the copy stood at a network time by blending the two samples around it. False when
// the record does not cover that time.
bool MobileInputGetNetwork::PoseAt(double networkTime, Vector3& out) const {
    const std::size_t n = historyCount_;
    if (n == 0) return false;
    // Two clocks agree only to a few milliseconds: an update stamped after the copy's latest
    // place (which is where it stands now) is measured against that place.
    const Sample& newest = history_[(historyNext_ + history_.size() - 1) % history_.size()];
    if (networkTime >= newest.time) {
        // A stamp 0.05 s ahead takes the newest place; one 0.2 s ahead gives no answer.
        if (networkTime - newest.time > kClockSlack) return false;
        out = newest.position;
        return true;
    }
    // The two samples around the time, newest first.
    for (std::size_t k = 0; k + 1 < n; ++k) {
        // The size is added before subtracting because the index is unsigned: k is at most n - 2,
        // so the sum never drops below zero.
        const Sample& later = history_[(historyNext_ + history_.size() - 1 - k) % history_.size()];
        const Sample& earlier = history_[(historyNext_ + history_.size() - 2 - k) % history_.size()];
        if (earlier.time <= networkTime && networkTime <= later.time) {
            const double span = later.time - earlier.time;
            // Samples at 10.00 and 10.02 asked for 10.005 give 0.25, a quarter of the way to the
            // later place. Equal times take the later one and avoid a division by zero.
            const float t = span > 0 ? static_cast<float>((networkTime - earlier.time) / span) : 1.f;
            out = glm::mix(earlier.position, later.position, t);
            return true;
        }
    }
    return false;
}

} // namespace tv
