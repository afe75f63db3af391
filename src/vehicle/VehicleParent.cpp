/*
 * Turns driver input into clamped control values and, once per physics step, derives the car's
 * motion state, drag, burnout and reversing from them and from its wheels. Setters store the
 * inputs, Update limits the life of shift presses, and FixedUpdate counts grounded wheels first
 * because nearly everything after it depends on that count. Sequences run beside these: the start
 * countdown leads into the nitro countdown, wheel groups take turns, and a player's poses are
 * sampled. A towed copy takes its inputs from the car that created it.
 */
#include "vehicle/VehicleParent.h"

#include <cmath>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/core/Rotation.h"
#include "platform/core/Tags.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "vehicle/CountdownListener.h"
#include "vehicle/DriveForce.h"
#include "vehicle/GlobalControl.h"
#include "vehicle/Motor.h"
#include "vehicle/Suspension.h"
#include "vehicle/HoverWheel.h"
#include "vehicle/Wheel.h"

namespace tv {

TV_DEFINE_COMPONENT(VehicleParent)

std::vector<Vector3>& VehicleParent::playerCarPositions(Engine& engine) {
    // The trail lives in the engine's shared store, so all cars of one engine read and extend the
    // same lists.
    return engine.shared().Get<PoseTrail>().positions;
}
std::vector<Vector3>& VehicleParent::playerCarRotations(Engine& engine) {
    return engine.shared().Get<PoseTrail>().rotations;
}

namespace {
/// Level time before which cars are held at the start and AI throttle is suppressed, seconds.
constexpr double kStartHoldSeconds = 5.0;

Vector3 NormalizedSum(const Vector3& a, const Vector3& b) { return math::Normalized(a + b); }
} // namespace

void VehicleParent::Reflect(TypeBuilder<VehicleParent>& b) {
    b.Field("rb", &VehicleParent::rb)
        .Field("norm", &VehicleParent::norm)
        .Field("accelInput", &VehicleParent::accelInput)
        .Field("brakeInput", &VehicleParent::brakeInput)
        .Field("steerInput", &VehicleParent::steerInput)
        .Field("ebrakeInput", &VehicleParent::ebrakeInput)
        .Field("boostButton", &VehicleParent::boostButton)
        .Field("upshiftPressed", &VehicleParent::upshiftPressed)
        .Field("downshiftPressed", &VehicleParent::downshiftPressed)
        .Field("upshiftHold", &VehicleParent::upshiftHold)
        .Field("downshiftHold", &VehicleParent::downshiftHold)
        .Field("pitchInput", &VehicleParent::pitchInput)
        .Field("yawInput", &VehicleParent::yawInput)
        .Field("rollInput", &VehicleParent::rollInput)
        .Field("accelAxisIsBrake", &VehicleParent::accelAxisIsBrake)
        .Field("brakeIsReverse", &VehicleParent::brakeIsReverse)
        .Field("holdEbrakePark", &VehicleParent::holdEbrakePark)
        .Field("burnoutThreshold", &VehicleParent::burnoutThreshold)
        .Field("burnout", &VehicleParent::burnout)
        .Field("burnoutSpin", &VehicleParent::burnoutSpin)
        .Field("burnoutSmoothness", &VehicleParent::burnoutSmoothness)
        .Field("engine", &VehicleParent::engine)
        .Field("stopUpshift", &VehicleParent::stopUpshift)
        .Field("stopDownShift", &VehicleParent::stopDownShift)
        .Field("localVelocity", &VehicleParent::localVelocity)
        .Field("localAngularVel", &VehicleParent::localAngularVel)
        .Field("forwardDir", &VehicleParent::forwardDir)
        .Field("rightDir", &VehicleParent::rightDir)
        .Field("upDir", &VehicleParent::upDir)
        .Field("forwardDot", &VehicleParent::forwardDot)
        .Field("rightDot", &VehicleParent::rightDot)
        .Field("upDot", &VehicleParent::upDot)
        .Field("velMag", &VehicleParent::velMag)
        .Field("sqrVelMag", &VehicleParent::sqrVelMag)
        .Field("reversing", &VehicleParent::reversing)
        .Field("wheels", &VehicleParent::wheels)
        .Field("hoverWheels", &VehicleParent::hoverWheels)
        .Field("wheelGroups", &VehicleParent::wheelGroups)
        .Field("wheelLoopDone", &VehicleParent::wheelLoopDone)
        .Field("hover", &VehicleParent::hover)
        .Field("groundedWheels", &VehicleParent::groundedWheels)
        .Field("wheelNormalAverage", &VehicleParent::wheelNormalAverage)
        .Field("wheelContactsVelocity", &VehicleParent::wheelContactsVelocity)
        .Field("suspensionCenterOfMass", &VehicleParent::suspensionCenterOfMass)
        .Field("centerOfMassOffset", &VehicleParent::centerOfMassOffset)
        .Field("fastCenterOfMassSpeed", &VehicleParent::fastCenterOfMassSpeed, -1.0, 1000.0)
        .Field("fastCenterOfMassOffset", &VehicleParent::fastCenterOfMassOffset)
        .Field("fastCenterOfMassOffsetFrontUp", &VehicleParent::fastCenterOfMassOffsetFrontUp)
        .Field("wheelForceMode", &VehicleParent::wheelForceMode)
        .Field("suspensionForceMode", &VehicleParent::suspensionForceMode)
        .Field("towVehicle", &VehicleParent::towVehicle)
        .Field("newTow", &VehicleParent::newTow)
        .Field("inputInherit", &VehicleParent::inputInherit)
        .Field("crashing", &VehicleParent::crashing)
        .Field("crashSnd", &VehicleParent::crashSnd)
        .Field("sparks", &VehicleParent::sparks)
        .Field("cameraDistanceChange", &VehicleParent::cameraDistanceChange)
        .Field("cameraHeightChange", &VehicleParent::cameraHeightChange)
        .Field("countdownTimer", &VehicleParent::countdownTimer)
        .Field("countdownTimerNitro", &VehicleParent::countdownTimerNitro)
        .Field("canUseBoost", &VehicleParent::canUseBoost)
        .Field("speed", &VehicleParent::speed)
        .Method("SetAccel", &VehicleParent::SetAccel)
        .Method("SetBrake", &VehicleParent::SetBrake)
        .Method("SetSteer", &VehicleParent::SetSteer)
        .Method("SetEbrake", &VehicleParent::SetEbrake)
        .Method("SetBoost", &VehicleParent::SetBoost)
        .Method("SetPitch", &VehicleParent::SetPitch)
        .Method("SetYaw", &VehicleParent::SetYaw)
        .Method("SetRoll", &VehicleParent::SetRoll)
        .Method("PressUpshift", &VehicleParent::PressUpshift)
        .Method("PressDownshift", &VehicleParent::PressDownshift)
        .Method("SetUpshift", &VehicleParent::SetUpshift)
        .Method("SetDownshift", &VehicleParent::SetDownshift)
        .Method("StartCountdown", &VehicleParent::StartCountdown);
}

bool VehicleParent::IsPlayer() const { return CompareTag(tags::kPlayer); }

bool VehicleParent::InStartWindow() const { return time().timeSinceLevelLoad < kStartHoldSeconds; }

// An index past the end or an empty reference counts as not grounded, so callers may ask for
// wheels 0 and 1 on a car that has fewer.
bool VehicleParent::WheelGrounded(std::size_t index) const {
    if (index >= wheels.size()) return false;
    const Wheel* w = wheels[index].get();
    return w && w->grounded;
}

// ---- control setters ----

void VehicleParent::Drive(const DriverInput& in) {
    using C = DriverInput;
    // Throttle has to be stored before the brake, since SetBrake may derive its value from
    // accelInput, and both before the handbrake, whose parking test reads them.
    if (in.Has(C::kAccel)) SetAccel(in.accel);
    if (in.Has(C::kBrake)) SetBrake(in.brake);
    if (in.Has(C::kSteer)) SetSteer(in.steer);
    if (in.Has(C::kEbrake)) SetEbrake(in.ebrake);
    if (in.Has(C::kBoost)) SetBoost(in.boost);
    if (in.Has(C::kPitch)) SetPitch(in.pitch);
    if (in.Has(C::kYaw)) SetYaw(in.yaw);
    if (in.Has(C::kRoll)) SetRoll(in.roll);
    // A press can only be raised here. Passing false does not withdraw one; Update clears it a
    // frame later.
    if (in.Has(C::kUpshiftPress) && in.upshiftPress) PressUpshift();
    if (in.Has(C::kDownshiftPress) && in.downshiftPress) PressDownshift();
    if (in.Has(C::kUpshiftHold)) SetUpshift(in.upshiftHold);
    if (in.Has(C::kDownshiftHold)) SetDownshift(in.downshiftHold);
}

void VehicleParent::SetAccel(float f) {
    const Motor* m = engine.get();
    if (IsPlayer() && m && m->destructed) accelInput = 0.f;
    else accelInput = math::Clamp(f, -1.f, 1.f);
    // During the start window this overrides whatever was stored above, so cars not tagged as
    // player cannot pull away before the countdown ends.
    if (!IsPlayer() && InStartWindow()) accelInput = 0.f;
}

// With accelAxisIsBrake the argument is ignored and the negative half of the throttle becomes the
// brake: accelInput -0.6 gives 0.6, and any positive throttle gives 0. A player's car with a
// destructed engine gets 0 in either mode.
void VehicleParent::SetBrake(float f) {
    const Motor* m = engine.get();
    if (IsPlayer() && m && m->destructed) brakeInput = 0.f;
    else if (accelAxisIsBrake) brakeInput = -math::Clamp(accelInput, -1.f, 0.f);
    else brakeInput = math::Clamp(f, -1.f, 1.f);
}

void VehicleParent::SetSteer(float f) { steerInput = math::Clamp(f, -1.f, 1.f); }

void VehicleParent::SetEbrake(float f) {
    // This looks at the previous value, so it must come before the assignment below; the next
    // FixedUpdate consumes the flag.
    if (ebrakeInput == 1.f) ebrakeDragPending_ = true;
    // Below 1 m/s without throttle, a handbrake that was already applied latches fully on even
    // when the driver lets go: f = 0 with a stored 0.3 gives 1. Throttle, or the brake when it
    // doubles as reverse, breaks the latch.
    if ((f > 0.f || ebrakeInput > 0.f) && holdEbrakePark && velMag < 1.f && accelInput == 0.f &&
        (brakeInput == 0.f || !brakeIsReverse))
        ebrakeInput = 1.f;
    else
        ebrakeInput = math::Clamp01(f);
}

void VehicleParent::SetBoost(bool b) { boostButton = b; }
void VehicleParent::SetPitch(float f) { pitchInput = math::Clamp(f, -1.f, 1.f); }
void VehicleParent::SetYaw(float f) { yawInput = math::Clamp(f, -1.f, 1.f); }
void VehicleParent::SetRoll(float f) { rollInput = math::Clamp(f, -1.f, 1.f); }
void VehicleParent::PressUpshift() { upshiftPressed = true; }
void VehicleParent::PressDownshift() { downshiftPressed = true; }
void VehicleParent::SetUpshift(float f) { upshiftHold = f; }
void VehicleParent::SetDownshift(float f) { downshiftHold = f; }

void VehicleParent::StartCountdown(int countdownValue) { StartSequence(NitroCountdown(countdownValue), "StartCountdown"); }

// ---- creation ----

void VehicleParent::Start() {
    tr = &transform();
    rb = GetComponent<Rigidbody>();
    if (!rb) Log::error("VehicleParent on '" + gameObject().name + "': no Rigidbody on the car object");

    GameObject& normObj = Component::engine().CreateGameObject(gameObject().name + "'s Normal Orientation");
    // This helper object is not parented to the car; FixedUpdate moves it along and OnDestroy has
    // to remove it.
    norm = &normObj;

    if (rb) SetCenterOfMass();
    // Starting from the current count keeps put-downs made before this point from triggering a
    // settle in the first physics step.
    if (rb) seenPutDowns_ = rb->putDownCount();
    // The links are gathered once, so a drive part attached later is not reached by
    // SettleDrivetrainAfterPutDown.
    driveLinks_ = gameObject().GetComponentsInChildren<DriveForce>(true);

    if (GameObject* towTemplate = towVehicle.get()) {
        // The hitch joint belongs to the physics layer's joints; the copy is placed and
        // takes this car's inputs.
        GameObject& copy = Component::engine().Instantiate(*towTemplate, kVectorZero, tr->rotation());
        copy.SetActive(false);
        copy.SetActive(true);
        // From here on the copy overwrites its own driving inputs with this car's in each
        // FixedUpdate, and its shift presses in each Update.
        if (auto towVp = copy.GetComponent<VehicleParent>()) towVp->inputInherit = this;
        newTow = &copy;
    }

    // Once detached, the sparks no longer go away with the car, which is why OnDestroy destroys
    // them separately.
    if (ParticleSystem* s = sparks.get()) s->transform().SetParent(nullptr, true);

    if (!wheelGroups.empty()) StartSequence(WheelCheckLoop(), "WheelCheckLoop");

    StartSequence(PoseRecorder(), "PoseRecorder");

    // A car created in the start window gets its boost only at the end of the nitro countdown,
    // hence the early return. A car created later skips both countdowns and has boost at once.
    if (InStartWindow()) {
        if (GameObject* t = Component::engine().Find("Countdown")) countdownTimer = t->GetComponent<Text>();
        if (GameObject* t = Component::engine().Find("TimeCharging")) countdownTimerNitro = t->GetComponent<Text>();
        if (!countdownTimer)
            Log::error("VehicleParent on '" + gameObject().name +
                       "': no UI text named \"Countdown\"; the start countdown runs without it");
        if (!countdownTimerNitro)
            Log::error("VehicleParent on '" + gameObject().name +
                       "': no UI text named \"TimeCharging\"; the nitro countdown runs without it");
        StartSequence(StartCountdownSeq(5), "StartCountdown5");
        return;
    }
    SetBoostReady();
}

// The suspension average is a running one: each entry is averaged with the result so far, so later
// wheels weigh more. Distances 0.2, 0.3 and 0.4 give 0.25 and then 0.325, not 0.3, which makes the
// order of the wheel list matter. Missing wheels or suspensions enter as 0.
void VehicleParent::SetCenterOfMass() {
    float avg = 0.f;
    if (suspensionCenterOfMass && hover) {
        for (std::size_t i = 0; i < hoverWheels.size(); ++i) {
            const float d = hoverWheels[i] ? hoverWheels[i]->hoverDistance : 0.f;
            avg = i == 0 ? d : (avg + d) * 0.5f;
        }
    } else if (suspensionCenterOfMass) {
        for (std::size_t i = 0; i < wheels.size(); ++i) {
            float d = 0.f;
            if (const Wheel* w = wheels[i].get())
                if (const Transform* p = w->transform().parent())
                    if (auto sus = p->gameObject().GetComponent<Suspension>()) d = sus->suspensionDistance;
            avg = i == 0 ? d : (avg + d) * 0.5f;
        }
    }
    rb->SetCenterOfMass(centerOfMassOffset - Vector3(0.f, avg, 0.f));
    rb->SetInertiaTensor(rb->inertiaTensor());
}

void VehicleParent::BindPauseMenu() {
    // Only a successful search is final; while the panel has not been found, each call looks
    // again.
    if (pauseMenuSearched_ && pauseMenu_) return;
    pauseMenuSearched_ = true;
    pauseMenu_.BindInScene(Component::engine(), true);
}

void VehicleParent::SetBoostReady() {
    BindPauseMenu();
    // The panel is optional: boost becomes usable even when there is none to notify.
    if (NitroPanel* panel = pauseMenu_.get()) panel->startBoost();
    canUseBoost = true;
}

// ---- per frame ----

void VehicleParent::Update() {
    if (IsPlayer() && crashing) {
        if (const Motor* m = engine.get(); m && m->crashing) {
            Log::debug("DESTRUCT 1");
            if (!m->destructedByHit && !m->isDestructing) Log::debug("DESTRUCT 2");
        }
    }

    const double levelTime = time().timeSinceLevelLoad;
    // The hold is written again every frame because FixedUpdate sets its own drag values in
    // between. It must have lapsed by the time the countdown reaches "GO", or the next frame would
    // restore the constraint that "GO" removes.
    if (levelTime > 0.0 && levelTime < kStartHoldSeconds) {
        if (Rigidbody* body = rb.get()) {
            body->SetConstraints(RigidbodyConstraints::FreezePositionZ);
            body->angularDrag = 20.f;
            body->drag = 5.f;
        }
    }

    // A press lasts from one Update to the next. The first Update that sees it raises the stop
    // flag, and the following one clears both. Clearing has to precede raising, or a press would
    // be wiped in the same call that noticed it.
    if (stopUpshift) {
        upshiftPressed = false;
        stopUpshift = false;
    }
    if (stopDownShift) {
        downshiftPressed = false;
        stopDownShift = false;
    }
    if (upshiftPressed) stopUpshift = true;
    if (downshiftPressed) stopDownShift = true;

    // Copied last, so the towing car's presses replace whatever the flags above left here.
    if (const VehicleParent* from = inputInherit.get()) {
        upshiftPressed = from->upshiftPressed;
        downshiftPressed = from->downshiftPressed;
    }
}

// ---- per physics step ----

void VehicleParent::SetDragIfChanged(float value) {
    if (rb->drag != value) rb->drag = value;
}

void VehicleParent::FixedUpdate() {
    // Done before anything else in the step, so that drag, burnout and reversing below already
    // work with the towing car's inputs.
    if (const VehicleParent* from = inputInherit.get()) {
        accelInput = from->accelInput;
        brakeInput = from->brakeInput;
        steerInput = from->steerInput;
        ebrakeInput = from->ebrakeInput;
        pitchInput = from->pitchInput;
        yawInput = from->yawInput;
        rollInput = from->rollInput;
    }

    // A finished pass over the groups is started again here, which keeps the groups rotating for
    // as long as the car is simulated.
    if (wheelLoopDone && !wheelGroups.empty()) {
        wheelLoopDone = false;
        StartSequence(WheelCheckLoop(), "WheelCheckLoop");
    }

    // Comparing for a difference means that several put-downs between two steps cause a single
    // settle.
    if (rb->putDownCount() != seenPutDowns_) {
        seenPutDowns_ = rb->putDownCount();
        SettleDrivetrainAfterPutDown();
    }

    GetGroundedWheels();

    Rigidbody& body = *rb;
    // No wheel runs inside this step of the car body: one answer serves both uses below.
    const bool firstPairGrounded = WheelGrounded(0) && WheelGrounded(1);
    // With either of the first two wheels off the ground, the much higher angular drag damps the
    // car's rotation.
    body.angularDrag = firstPairGrounded ? 0.05f : 2.f;

    if (groundedWheels >= 1) crashing = false;

    if (ebrakeDragPending_) {
        body.drag = 2.f;
        ebrakeDragPending_ = false;
    }
    const Vector3 velocity = body.velocity();
    // The drag rules run in order and the last match wins. At 2 m/s without throttle or brake the
    // drag becomes 2, but a handbrake above 0.5 then brings it to 0.5. A throttle of exactly 0.5
    // matches neither of the first two tests and leaves the drag as it was.
    if (accelInput < 0.5f) {
        if (math::Magnitude(velocity) < 3.f && brakeInput == 0.f) SetDragIfChanged(2.f);
        else SetDragIfChanged(reversing ? 0.f : 0.2f);
    }
    if (accelInput > 0.5f) SetDragIfChanged(0.f);
    if (brakeInput < 0.5f && reversing) body.drag = 0.5f;
    if (ebrakeInput > 0.5f) body.drag = 0.5f;

    const Transform& t = transform();
    // One read of the body's rotation for the local velocities and the three axes.
    const Quaternion rotation = t.rotation();
    const Quaternion toLocal = glm::inverse(rotation);
    // The velocity of the surface under the wheels is subtracted, so a car standing on a moving
    // platform has a local velocity near zero. velMag below keeps the full world speed.
    localVelocity = toLocal * (velocity - wheelContactsVelocity);
    localAngularVel = toLocal * body.angularVelocity();
    velMag = math::Magnitude(velocity);
    sqrVelMag = velMag * velMag;
    forwardDir = rotation * kVectorForward;
    rightDir = rotation * kVectorRight;
    upDir = rotation * kVectorUp;
    const Vector3& worldUp = GlobalControl::worldUpDir(Component::engine());
    // For a unit up vector these dots run from -1 to 1: upDot is 1 when the car stands level, 0 on
    // its side and -1 on its roof.
    forwardDot = math::Dot(forwardDir, worldUp);
    rightDot = math::Dot(rightDir, worldUp);
    upDot = math::Dot(upDir, worldUp);

    if (GameObject* n = norm.get()) {
        // GetGroundedWheels does not reset the averaged normal, so in the air it would be a stale
        // one; the car's own up axis stands in. The helper's forward axis follows this direction,
        // with the car's forward as the hint for its up.
        const Vector3 look = groundedWheels == 0 ? upDir : wheelNormalAverage;
        n->transform().SetPositionAndRotation(t.position(), math::LookRotation(look, forwardDir));
    }

    const float dt = static_cast<float>(time().deltaTime);
    // The share of the gap closed per step: with dt 0.02 and smoothness 0.5 it is 0.1. A
    // smoothness of 1 gives 0, which stops the blending altogether.
    const float blend = math::Clamp01(dt * (1.f - burnoutSmoothness) * 10.f);
    // A burnout needs throttle and brake both above the threshold with a wheel on the ground; a
    // negative threshold turns the feature off.
    if (groundedWheels >= 1 && !hover && !accelAxisIsBrake && burnoutThreshold >= 0.f &&
        accelInput > burnoutThreshold && brakeInput > burnoutThreshold) {
        // The target fades as the car starts to roll: full throttle gives 1 at standstill, 0.6 at
        // 2 m/s and 0 from 5 m/s upwards.
        const float target = std::fabs(accelInput) * (5.f - std::fmin(std::fabs(localVelocity.z), 5.f)) / 5.f;
        burnout = math::Lerp(burnout, target, blend);
    } else if (burnout > 0.01f) {
        burnout = math::Lerp(burnout, 0.f, blend);
    } else {
        // Lerp only creeps towards zero, so small remainders are cut to exactly 0. The reversing
        // test below compares with 0 and could otherwise be held up long after a burnout.
        burnout = 0.f;
    }

    if (const Motor* m = engine.get()) burnout *= m->health;

    // Reversing begins under braking below 1 m/s, while the car may still be rolling forward, and
    // persists after the brake is released for as long as the car moves backwards. Reaching zero
    // or forward speed without the first condition holding, or any burnout, ends it.
    if (brakeIsReverse && brakeInput > 0.f && localVelocity.z < 1.f && burnout == 0.f) reversing = true;
    else if (localVelocity.z >= 0.f || burnout > 0.f) reversing = false;

    // The tolerance, about 0.00001 m, avoids setting the body's centre of mass again in steps
    // where nothing changed.
    if (math::SqrMagnitude(body.centerOfMass() - centerOfMassOffset) >= 1e-10f) body.SetCenterOfMass(centerOfMassOffset);

    // Metres per second to kilometres per hour: 10 m/s gives 36.
    speed = velMag * 3.6f;

    // The new offset reaches the body in the next step, since the comparison above has already
    // run. A negative limit disables the switch. While the car is fast, the choice follows the
    // first two wheels in every step.
    if (fastCenterOfMassSpeed >= 0.f && speed > fastCenterOfMassSpeed)
        centerOfMassOffset = firstPairGrounded ? fastCenterOfMassOffset : fastCenterOfMassOffsetFrontUp;
}

void VehicleParent::SettleDrivetrainAfterPutDown() {
    // The spin each link hands back up the drivetrain is a step or two old by the time the
    // engine reads it; after a put-down it would be the spin of the car before the jump,
    // scaled by the gear a car at rest picks. The car now stands: nothing spins back.
    for (const Ref<DriveForce>& link : driveLinks_)
        if (DriveForce* d = link.get()) d->feedbackRPM = 0.f;
}

void VehicleParent::GetGroundedWheels() {
    groundedWheels = 0;
    // Hover cars leave this at zero, so their local velocity is measured against the world instead
    // of the surface below.
    wheelContactsVelocity = kVectorZero;
    if (hover) {
        for (std::size_t i = 0; i < hoverWheels.size(); ++i) {
            const HoverWheel* w = hoverWheels[i].get();
            if (!w || !w->grounded) continue;
            wheelNormalAverage = i == 0 ? w->contactPoint.normal : NormalizedSum(wheelNormalAverage, w->contactPoint.normal);
            ++groundedWheels;
        }
        return;
    }
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        const Wheel* w = wheels[i].get();
        if (!w || !w->grounded) continue;
        if (i == 0) {
            wheelContactsVelocity = w->contactVelocity;
            wheelNormalAverage = w->contactPoint.normal;
        } else {
            // This is a running average as well: surface speeds of 2, 4 and 6 along one axis give
            // 3 and then 4.5, so the last grounded wheel counts for half.
            wheelContactsVelocity = (wheelContactsVelocity + w->contactVelocity) * 0.5f;
            wheelNormalAverage = NormalizedSum(wheelNormalAverage, w->contactPoint.normal);
        }
        ++groundedWheels;
    }
}

void VehicleParent::OnDestroy() {
    // Neither object is a child of the car any more, so destroying the car alone would leave both
    // in the scene.
    if (GameObject* n = norm.get()) Component::engine().Destroy(*n);
    if (ParticleSystem* s = sparks.get()) Component::engine().Destroy(s->gameObject());
}

// ---- sequences ----

Sequence VehicleParent::WheelCheckLoop() {
    const std::size_t n = wheelGroups.size();
    // The size is checked again after every wait because the list may have shrunk while the
    // sequence was suspended.
    for (std::size_t i = 0; i < n && i < wheelGroups.size(); ++i) {
        wheelGroups[i].Activate();
        // Each group hands over to the next: with three groups, the first step switches on 0 and
        // off 2, the second on 1 and off 0. The last group stays on after the pass until the next
        // pass begins.
        wheelGroups[i == 0 ? wheelGroups.size() - 1 : i - 1].Deactivate();
        co_await NextPhysicsStep{};
    }
    wheelLoopDone = true;
}

Sequence VehicleParent::StartCountdownSeq(int count) {
    co_await WaitSeconds{1.0};
    for (;;) {
        // Counting from 5, "READY" appears after one second, then "3", "2" and "1", and "GO" after
        // five, which matches the length of the start window. The pass with count 0 shows nothing
        // new; it clears the text a second after "GO".
        if (count > 4) {
            if (Text* t = countdownTimer.get()) t->SetText("READY");
        } else if (count > 1) {
            if (Text* t = countdownTimer.get()) t->SetText(std::to_string(count - 1));
        } else if (count == 1) {
            // The race clock runs from "GO".
            if (auto* clock = Component::engine().GetModule<CountdownListener>()) clock->OnCountdownGo(Component::engine());
            if (Text* t = countdownTimer.get()) t->SetText("GO");
            if (Rigidbody* body = rb.get()) {
                body->angularDrag = 0.05f;
                body->SetConstraints(RigidbodyConstraints::None);
            }
            // The nitro countdown runs as a sequence of its own, so this one can go on to clear
            // the "GO" text.
            StartCountdown(9);
            if (IsPlayer()) Log::debug("started");
        }
        --count;
        if (count < 0) {
            if (Text* t = countdownTimer.get()) t->SetText("");
            co_return;
        }
        co_await WaitSeconds{1.0};
    }
}

Sequence VehicleParent::NitroCountdown(int value) {
    // The wait comes before each number, so a value of 9 shows 9 down to 0 over ten seconds, and
    // boost is ready as soon as the 0 appears. A negative value makes it ready at once.
    while (value >= 0) {
        co_await WaitSeconds{1.0};
        if (Text* t = countdownTimerNitro.get()) t->SetText(std::to_string(value));
        --value;
    }
    SetBoostReady();
}

Sequence VehicleParent::PoseRecorder() {
    for (;;) {
        co_await WaitSeconds{3.0};
        // The tag is first checked after the initial wait, so it may still be assigned shortly
        // after creation. A car found without it stops recording for good.
        if (!IsPlayer()) co_return;
        // Samples are taken only above roughly 17.4 m/s (40 / 2.3), so a standing or slow car adds
        // nothing to the trail.
        if (math::Magnitude(rb->velocity()) * 2.3f > 40.f) {
            PoseTrail& trail = Component::engine().shared().Get<PoseTrail>();
            // Position and Euler angles are appended as a pair, which keeps the two lists equally
            // long with matching indices; a reader relies on both being extended together.
            trail.positions.push_back(transform().position());
            trail.rotations.push_back(transform().eulerAngles());
        }
    }
}

} // namespace tv
