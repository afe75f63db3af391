/*
 * Runs an engine's nitro tank, the heat gauge derived from it, the wreck that follows overheating
 * or a hit, and the engine's sound, flames and smoke. Start finds the car, gauge and respawn
 * control; FixedUpdate turns the tank level into heat, checks for a wreck, then burns or refills;
 * Update only presents the result. A wreck runs as timed sequences: WaitAndDoSomething leads to
 * Boom, and Boom to AcceptNewDestruction. They share isRun, destructed, isDestructing and crashing
 * with FixedUpdate, so the order in which those flags change matters.
 */
#include "vehicle/Motor.h"

#include <cmath>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/audio/NamedClipCodec.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/core/Tags.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "vehicle/F.h"
#include "vehicle/TimeMaster.h"
#include "vehicle/VehicleParent.h"

namespace tv {

TV_DEFINE_COMPONENT(Motor)

void Motor::Reflect(TypeBuilder<Motor>& b) {
    b.Field("vp", &Motor::vp)
        .Field("ignition", &Motor::ignition)
        .Field("power", &Motor::power, 0.0, 10.0)
        .Field("inputCurve", &Motor::inputCurve)
        .Field("actualInput", &Motor::actualInput)
        .Field("snd", &Motor::snd)
        .Field("minPitch", &Motor::minPitch)
        .Field("maxPitch", &Motor::maxPitch)
        .Field("targetPitch", &Motor::targetPitch)
        .Field("pitchFactor", &Motor::pitchFactor)
        .Field("airPitch", &Motor::airPitch)
        .Field("canBoost", &Motor::canBoost)
        .Field("boosting", &Motor::boosting)
        .Field("boost", &Motor::boost)
        .Field("boostReleased", &Motor::boostReleased)
        .Field("boostPrev", &Motor::boostPrev)
        .Field("boostPowerCurve", &Motor::boostPowerCurve, 1000.f)
        .Field("maxBoost", &Motor::maxBoost)
        .Field("boostBurnRate", &Motor::boostBurnRate)
        .Field("boostLoopSnd", &Motor::boostLoopSnd)
        .Field("boostSnd", &Motor::boostSnd)
        .Field("boostStart", &Motor::boostStart)
        .Field("boostEnd", &Motor::boostEnd)
        .Field("boostParticles", &Motor::boostParticles)
        .Field("strength", &Motor::strength)
        .Field("health", &Motor::health)
        .Field("damagePitchWiggle", &Motor::damagePitchWiggle)
        .Field("smoke", &Motor::smoke)
        .Field("initialSmokeEmission", &Motor::initialSmokeEmission)
        .Field("engineEbanet", &Motor::engineEbanet)
        .Field("engineEbanul", &Motor::engineEbanul)
        .Field("_boostValue", &Motor::_boostValue)
        .Field("isRun", &Motor::isRun)
        .Field("isDestructing", &Motor::isDestructing)
        .Field("destructed", &Motor::destructed)
        .Field("restartButton", &Motor::restartButton)
        .Field("carDestructedParticles", &Motor::carDestructedParticles)
        .Field("destructedByHit", &Motor::destructedByHit)
        .Field("crashing", &Motor::crashing)
        .Method("boostChange", &Motor::boostChange)
        .Sequence("WaitAndDoSomething", &Motor::WaitAndDoSomething)
        .Sequence("Boom", &Motor::Boom)
        .Sequence("AcceptNewDestruction", &Motor::AcceptNewDestruction);
}

bool Motor::IsPlayerEngine() const { return CompareTag(tags::kPlayerEngine); }

bool Motor::HasTank() const { return maxBoost > 0.f; }

// ---- creation ----

void Motor::Start() {
    boostMeter.BindInScene(engine());
    vp = F::GetTopmostParentComponent<VehicleParent>(transform());
    if (!vp) Log::error("Motor on '" + gameObject().name + "': not below a car root with a VehicleParent");

    if (GameObject* rbObj = engine().Find("RestartButton")) {
        restartButton = rbObj;
        restart.BindOnObject(rbObj);
    }
    if (!IsPlayerEngine()) power = engine().random().Range(0.8f, 1.2f);

    snd = GetComponent<AudioSource>();
    if (AudioSource* s = snd.get()) s->pitch = minPitch;

    const std::string where = "Motor on '" + gameObject().name + "'";
    boostStart.Resolve(engine(), where);
    boostEnd.Resolve(engine(), where);
    // The start and end sounds get their own source, so stopping the loop does not involve the
    // source they play on. The copy becomes a child of the original with a zero local pose, which
    // keeps it at the same spot as the car moves.
    if (AudioSource* loopSnd = boostLoopSnd.get()) {
        GameObject& src = loopSnd->gameObject();
        GameObject& copy = engine().Instantiate(src, src.transform().position(), src.transform().rotation());
        copy.transform().SetParent(&src.transform(), false);
        copy.transform().SetLocalPositionAndRotation(kVectorZero, kQuatIdentity);
        boostSnd = copy.GetComponent<AudioSource>();
        if (AudioSource* s = boostSnd.get()) s->loop = false;
    }
    // Kept as the full emission rate, because Update overwrites rateOverTime on the particle
    // system every frame.
    if (ParticleSystem* s = smoke.get()) initialSmokeEmission = s->rateOverTime;
}

// ---- helpers ----

void Motor::SetGauge(float value) {
    _boostValue = value;
    // Every engine keeps its own value, but the gauge is shared by the scene, so only the player's
    // engine may write to it.
    if (IsPlayerEngine()) {
        if (NitroGauge* gauge = boostMeter.get()) gauge->SetNitroHeat(value);
    }
}

void Motor::EnableRestartButton() {
    if (GameObject* b = restartButton.get()) {
        if (auto button = b->GetComponent<Button>()) button->SetEnabled(true);
    }
}

void Motor::ShowWreck(bool shown) {
    if (GameObject* p = carDestructedParticles.get()) p->SetActive(shown);
}

void Motor::SilenceWarning() {
    if (AudioSource* s = engineEbanet.get()) {
        s->volume = 0.f;
        s->Stop();
    }
}

Camera* Motor::MainCamera() {
    // The tag lookup is repeated on later calls until a camera has been found, then the cached one
    // is used.
    if (!mainCamera_)
        if (GameObject* cam = engine().FindWithTag(tags::kMainCamera)) mainCamera_ = cam->GetComponent<Camera>();
    return mainCamera_.get();
}

void Motor::RestoreCamera() {
    if (!IsPlayerEngine()) return;
    // Closes a tenth of the remaining gap per physics step, for example 85 to 82.5 to 80.25, and
    // leaves a view of 60 or narrower alone.
    if (Camera* cam = MainCamera(); cam && cam->fieldOfView > 60.f)
        cam->fieldOfView = math::Lerp(cam->fieldOfView, 60.f, 0.1f);
}

void Motor::boostChange(float) { OverheatCheck(); }

void Motor::OverheatCheck() {
    // 99 on the gauge means 1% of the tank is left, or 0.01 with maxBoost 1. The sound test sits
    // outside the isRun test, so a warning that ends early is started again, while isRun lets just
    // one countdown run at a time.
    if (_boostValue >= 99.f) {
        if (AudioSource* s = engineEbanet.get(); s && !s->isPlaying() && !destructed) {
            s->volume = 1.f;
            s->Play();
        }
        if (!isRun) {
            StartSequence(WaitAndDoSomething(), "WaitAndDoSomething");
            isRun = true;
        }
    } else if (isRun) {
        // Called off whenever the gauge drops, even if the warning sound already ended or
        // the car has none.
        if (AudioSource* s = engineEbanet.get(); s && s->isPlaying()) s->Stop();
        StopSequence("WaitAndDoSomething");
        isRun = false;
    }
}

// ---- per physics step ----

void Motor::FixedUpdate() {
    VehicleParent& car = *vp;
    const float timeScale = static_cast<float>(time().timeScale);

    // Heat and both kinds of wreck are handled in this step only when the scene has a gauge bound,
    // for AI engines too.
    if (boostMeter) {
        // No tank means nothing to burn: the gauge stays cold rather than reading as spent.
        SetGauge(HasTank() ? 100.f - boost / maxBoost * 100.f : 0.f);
        // isDestructing keeps a hit from starting a second wreck until AcceptNewDestruction clears
        // it. The gauge is zeroed here so that OverheatCheck below calls off a countdown that was
        // already running.
        if (destructedByHit && !isDestructing) {
            isDestructing = true;
            destructedByHit = false;
            crashing = false;
            ShowWreck(true);
            destructed = true;
            SilenceWarning();
            SetGauge(0.f);
            StartSequence(Boom(), "Boom");
            if (AudioSource* s = engineEbanul.get()) s->Play();
            EnableRestartButton();
        }
        if (_boostValue >= 100.f) SetGauge(100.f);
        // Holds the tank at 1 throughout the wreck; with maxBoost 1 the next step's gauge
        // therefore reads 0.
        if (destructed) boost = 1.f;
        OverheatCheck();
    }

    health = math::Clamp01(health);

    // Uses last step's decision, as boosting is only updated further down. With the default burn
    // rate 0.05 and both time factors at 1, a step drains 0.05 x 0.08 = 0.004, so a tank of 1
    // lasts about 250 steps.
    if (boosting) {
        boost = math::Clamp(boost - boostBurnRate * timeScale * 0.08f * TimeMaster::inverseFixedTimeFactor(engine()), 0.f, maxBoost);
    } else if (boost < 1.f) {
        // Refilling stops at 1 even when maxBoost is larger, and the outer fmax keeps the step
        // from ever lowering the level.
        boost = std::fmax(boost, std::fmin(boost + boostBurnRate / 3.f * timeScale * 0.03f, 1.f));
    }

    // Must be copied before the decision below; the start and end sounds compare the two values to
    // detect the moment of change.
    boostPrev = boosting;

    // The drain stops at 0, so an empty tank still passes this test. The burn carries on with the
    // gauge at 100, which is what lets the overheat countdown run out.
    if (canBoost && HasTank() && boost > -0.4f) {
        // A running burn continues while button and throttle are held, but a new one needs the
        // button to have been released first. Lifting the throttle with the button down ends the
        // burn and does not relight it.
        if ((boosting || boostReleased) && car.boostButton && car.accelInput != 0.f) {
            boosting = true;
            boostReleased = false;
            if (IsPlayerEngine()) {
                if (car.groundedWheels > 0)
                    if (Transform* parent = transform().parent())
                        if (auto body = parent->gameObject().GetComponent<Rigidbody>())
                            body->AddForce(transform().forward() * 1.3f, ForceMode::Acceleration);
                if (Camera* cam = MainCamera()) cam->fieldOfView = math::Lerp(cam->fieldOfView, 85.f, 0.03f);
            }
        } else {
            boosting = false;
            // Adds to the slower refill above: at rate 0.05 that is 0.002 here plus 0.0005 there
            // per step.
            if (boost < 1.f) boost = std::fmax(boost, std::fmin(boost + boostBurnRate * timeScale * 0.04f, 1.f));
            RestoreCamera();
        }
    } else {
        boosting = false;
        RestoreCamera();
    }

    if (!car.boostButton) boostReleased = true;

    AudioSource* loop = boostLoopSnd.get();
    AudioSource* shot = boostSnd.get();
    if (loop && shot) {
        if (boosting && !loop->isPlaying()) loop->Play();
        else if (!boosting && loop->isPlaying()) loop->Stop();
        if (boosting && !boostPrev && boostStart) shot->PlayOneShot(boostStart.clip);
        if (boostPrev && !boosting && boostEnd) shot->PlayOneShot(boostEnd.clip);
    }
}

// ---- per frame ----

void Motor::Update() {
    if (!ignition) targetPitch = 0.f;
    const float frameTime = static_cast<float>(time().deltaTime);
    if (AudioSource* s = snd.get()) {
        if (ignition && health > 0.f) {
            s->SetEnabled(true);
            // Eases towards a pitch set by load: with the range 0.5 to 1.5, targetPitch 0.5 aims
            // at 1.0. The wobble vanishes at full health and gains both depth and speed with
            // damage.
            s->pitch = math::Lerp(s->pitch, minPitch + (maxPitch - minPitch) * math::Clamp01(targetPitch), frameTime * 20.f) +
                       damagePitchWiggle * (1.f - health) *
                           std::sin(static_cast<float>(time().time) * 200.f * (1.f - health)) * 0.1f;
            s->volume = math::Lerp(s->volume, targetPitch * 0.7f + 0.3f, frameTime * 20.f);
        } else {
            s->SetEnabled(false);
        }
    }
    for (auto& ref : boostParticles) {
        ParticleSystem* p = ref.get();
        if (!p) continue;
        if (boosting && !p->isPlaying()) p->Play();
        else if (!boosting && p->isPlaying()) p->Stop();
    }
    // Smoke begins below 0.7 health and thickens with damage: health 0.6 emits 0.4 of the initial
    // rate, health 0.7 none.
    if (ParticleSystem* s = smoke.get()) s->rateOverTime = health < 0.7f ? (1.f - health) * initialSmokeEmission : 0.f;
}

// ---- wreck sequences ----

Sequence Motor::WaitAndDoSomething() {
    co_await WaitSeconds{2.0};
    // The gauge may have dropped during the wait, in which case the wreck is off.
    if (!isRun) co_return;
    const Transform* parent = transform().parent();
    Log::debug((parent ? parent->gameObject().name : std::string()) + "  -  " + std::string(tag()));
    ShowWreck(true);
    destructed = true;
    SilenceWarning();
    _boostValue = 0.f;
    StartSequence(Boom(), "Boom");
    // Runs as a sequence of its own, so stopping this one below does not cut the explosion sound.
    StartSequence(PlayExplosionLater(0.05), "PlayExplosionLater");
    EnableRestartButton();
    StopSequence("WaitAndDoSomething");
}

Sequence Motor::PlayExplosionLater(double delay) {
    co_await WaitSeconds{delay};
    if (AudioSource* s = engineEbanul.get()) s->Play();
}

Sequence Motor::Boom() {
    co_await WaitSeconds{3.0};
    crashing = false;
    EnableRestartButton();
    // Only the player's car is handed to the respawn control, and this happens before destructed
    // is cleared.
    if (WreckRespawn* r = restart.get(); r && IsPlayerEngine()) r->RespawnAfterWreck();
    destructed = false;
    isRun = false;
    StartSequence(AcceptNewDestruction(), "AcceptNewDestruction");
    ShowWreck(false);
}

Sequence Motor::AcceptNewDestruction() {
    // These 3 seconds follow Boom's 3, so a new hit is accepted 6 seconds after the wreck began.
    co_await WaitSeconds{3.0};
    EnableRestartButton();
    isDestructing = false;
    crashing = true;
}

} // namespace tv
