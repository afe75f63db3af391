#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Curve.h"
#include "platform/audio/NamedClip.h"
#include "platform/core/Sequence.h"
#include "platform/core/InterfaceRef.h"
#include "vehicle/NitroGauge.h"

namespace tv {

class AudioClip;
class AudioSource;
class Camera;
class ParticleSystem;
class VehicleParent;

/// Base of the car's engines: the nitro boost with its heat gauge and overheat wreck,
/// health, engine sound, exhaust flames and smoke. Sits on its own object below the car root;
/// the player's engine object is tagged "IgrokMotor".
class Motor : public Component {
    TV_COMPONENT(Motor, Component)
public:
    static void Reflect(TypeBuilder<Motor>& b);

    Ref<VehicleParent> vp;
    /// The engine runs (set by the template).
    bool ignition = false;
    /// Torque scale, 0..10; AI engines get a random 0.8..1.2 at creation.
    float power = 1.f;
    /// Throttle (0..1) to engine input (0..1).
    Curve inputCurve = Curve::EaseInOut(0.f, 0.f, 1.f, 1.f);
    /// Signed engine input this step, -1..1.
    float actualInput = 0.f;
    /// Engine sound on this object.
    Ref<AudioSource> snd;
    /// Engine sound pitch range.
    float minPitch = 0.5f;
    float maxPitch = 1.5f;
    /// 0..1 engine load for the sound and the HUD rev meter.
    float targetPitch = 0.f;
    /// Pitch multiplier this frame; decays while airborne and idle.
    float pitchFactor = 1.f;
    float airPitch = 1.f;
    /// The engine has nitro / nitro is firing.
    bool canBoost = true;
    bool boosting = false;
    /// Nitro tank, 0..maxBoost.
    float boost = 1.f;
    /// The boost button was released since the last burn.
    bool boostReleased = false;
    bool boostPrev = false;
    /// Extra force by speed (hover engines).
    Curve boostPowerCurve = Curve::EaseInOut(0.f, 0.1f, 50.f, 0.2f);
    /// Tank size; 0 or less means the car has no nitro (the gauge reads 0, it never overheats).
    float maxBoost = 1.f;
    /// Drain and refill rate factor.
    float boostBurnRate = 0.05f;
    /// Looping nitro sound, and the one-shot copy of its object made at creation.
    Ref<AudioSource> boostLoopSnd;
    Ref<AudioSource> boostSnd;
    /// Played on boostSnd when the nitro lights up / cuts off.
    NamedClip boostStart, boostEnd;
    std::vector<Ref<ParticleSystem>> boostParticles;
    /// Damage resistance, 0..1.
    float strength = 1.f;
    /// 0..1.
    float health = 1.f;
    float damagePitchWiggle = 0.f;
    Ref<ParticleSystem> smoke;
    float initialSmokeEmission = 0.f;
    /// Overheat warning and explosion sounds.
    Ref<AudioSource> engineEbanet;
    Ref<AudioSource> engineEbanul;
    /// Heat gauge, 0..100 = 100 - boost / maxBoost x 100.
    float _boostValue = 0.f;
    /// The 2-second overheat countdown runs.
    bool isRun = false;
    /// A wreck is in progress (until 6 s after it).
    bool isDestructing = false;
    /// The engine is wrecked (cleared 3 s after the wreck).
    bool destructed = false;
    /// The respawn controller on "RestartButton", when the scene has one.
    InterfaceRef<WreckRespawn> restart;
    Ref<GameObject> restartButton;
    /// Wreck effect shown while wrecked.
    Ref<GameObject> carDestructedParticles;
    /// Request for an immediate wreck.
    bool destructedByHit = false;
    /// False from a wreck until 6 s after it.
    bool crashing = true;
    /// The scene's HUD nitro gauge, when present (found at start).
    InterfaceRef<NitroGauge> boostMeter;

    /// Runs the overheat check once (UI binding); the value is not used.
    void boostChange(float value);

    void Start() override;
    void FixedUpdate() override;
    void Update() override;

protected:
    bool IsPlayerEngine() const;
    /// A tank of size 0 or less holds no nitro.
    bool HasTank() const;

private:
    void OverheatCheck();
    void SetGauge(float value);
    void EnableRestartButton();
    void ShowWreck(bool shown);
    void SilenceWarning();
    void RestoreCamera();
    Camera* MainCamera();
    Sequence WaitAndDoSomething();
    Sequence Boom();
    Sequence AcceptNewDestruction();
    Sequence PlayExplosionLater(double delay);

    Ref<Camera> mainCamera_;
};

} // namespace tv
