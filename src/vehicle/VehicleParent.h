#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "vehicle/DriverInput.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Sequence.h"
#include "platform/physics/Rigidbody.h"
#include "platform/core/InterfaceRef.h"
#include "vehicle/NitroGauge.h"
#include "vehicle/WheelCheckGroup.h"

namespace tv {

class AudioClip;
class AudioSource;
class HoverWheel;
class DriveForce;
class Motor;
class ParticleSystem;
class Rigidbody;
class Text;
class Transform;
class Wheel;

/// Root component of every car: the driving inputs and their setters, the motion values the
/// other vehicle parts read each step, ground-contact averaging, centre of mass and drag,
/// the wheel-check cycle and the race-start countdown with its start hold and nitro delay.
class VehicleParent : public Component {
    TV_COMPONENT(VehicleParent, Component)
public:
    static void Reflect(TypeBuilder<VehicleParent>& b);

    /// The car body (found on this object at creation).
    Ref<Rigidbody> rb;
    /// This object's transform (set at creation; not template data).
    Transform* tr = nullptr;
    /// Normal-orientation helper object: forward = averaged ground normal, up = car forward.
    Ref<GameObject> norm;

    /// Throttle, -1..1 (negative only matters with accelAxisIsBrake).
    float accelInput = 0.f;
    /// Brake, -1..1; with brakeIsReverse it also reverses.
    float brakeInput = 0.f;
    /// Steering, -1 (left)..1 (right).
    float steerInput = 0.f;
    /// Handbrake, 0..1.
    float ebrakeInput = 0.f;
    /// Nitro button held.
    bool boostButton = false;
    /// One-frame pulses: shift up / down.
    bool upshiftPressed = false;
    bool downshiftPressed = false;
    /// Held shift amounts for a continuous transmission, unclamped.
    float upshiftHold = 0.f;
    float downshiftHold = 0.f;
    /// Air-control inputs, -1..1.
    float pitchInput = 0.f;
    float yawInput = 0.f;
    float rollInput = 0.f;

    /// One axis carries throttle (positive) and brake (negative).
    bool accelAxisIsBrake = false;
    /// The brake reverses once the car is (nearly) stopped.
    bool brakeIsReverse = false;
    /// The handbrake latches fully on while parked.
    bool holdEbrakePark = false;

    /// Throttle and brake above this start a burnout; negative disables burnouts.
    float burnoutThreshold = 0.9f;
    /// Burnout amount, 0..1.
    float burnout = 0.f;
    /// Sideways push of a burning-out wheel when steering, m/s^2 scale.
    float burnoutSpin = 5.f;
    /// 0..1: higher follows the burnout target more slowly.
    float burnoutSmoothness = 0.5f;
    /// The car's engine (optional).
    Ref<Motor> engine;

    /// Latches that clear the shift pulses one frame later.
    bool stopUpshift = false;
    bool stopDownShift = false;

    /// Body velocity minus the ground's, in local axes, m/s (z forwards).
    Vector3 localVelocity{0.f};
    /// Body angular velocity in local axes, rad/s.
    Vector3 localAngularVel{0.f};
    /// World forward, right and up unit vectors of the car.
    Vector3 forwardDir{0.f, 0.f, 1.f};
    Vector3 rightDir{1.f, 0.f, 0.f};
    Vector3 upDir{0.f, 1.f, 0.f};
    /// Those axes dotted with the world up, -1..1.
    float forwardDot = 0.f;
    float rightDot = 0.f;
    float upDot = 0.f;
    /// Body speed, m/s, and its square.
    float velMag = 0.f;
    float sqrVelMag = 0.f;
    /// Driving in reverse under brakeIsReverse (also written by the gearbox).
    bool reversing = false;

    /// The wheels; entries 0 and 1 (the front pair) steer the special rules. A missing
    /// entry counts as a wheel in the air.
    std::vector<Ref<Wheel>> wheels;
    /// Hover wheels (hover vehicles).
    std::vector<Ref<HoverWheel>> hoverWheels;
    /// Groups of the wheel-check cycle; empty = every wheel casts every step.
    std::vector<WheelCheckGroup> wheelGroups;
    /// The cycle has passed its last group.
    bool wheelLoopDone = false;
    /// Use hoverWheels instead of wheels.
    bool hover = false;
    /// Wheels touching ground this step, 0..wheel count.
    int groundedWheels = 0;
    /// Unit average of the grounded wheels' contact normals.
    Vector3 wheelNormalAverage{0.f, 1.f, 0.f};
    /// Average velocity of the bodies under the grounded wheels, m/s.
    Vector3 wheelContactsVelocity{0.f};
    /// Lower the centre of mass by the suspension travel at creation.
    bool suspensionCenterOfMass = false;
    /// Centre of mass in body space, metres.
    Vector3 centerOfMassOffset{0.f};
    /// Above this body speed, km/h (0..1000; negative: never), the centre of mass moves to
    /// one of the two offsets below and stays there (the car's fast-driving balance).
    float fastCenterOfMassSpeed = -1.f;
    /// That centre of mass with both front wheels on the ground, body space, metres.
    Vector3 fastCenterOfMassOffset{0.f};
    /// That centre of mass with a front wheel off the ground, body space, metres.
    Vector3 fastCenterOfMassOffsetFrontUp{0.f};
    /// How wheels apply friction and drive forces.
    ForceMode wheelForceMode = ForceMode::Acceleration;
    /// How suspensions apply spring forces.
    ForceMode suspensionForceMode = ForceMode::Acceleration;
    /// Optional towed vehicle: an inactive object in the scene copied and hitched at creation.
    Ref<GameObject> towVehicle;
    /// The created towed vehicle.
    Ref<GameObject> newTow;
    /// Copy driving inputs from this car (towed vehicles).
    Ref<VehicleParent> inputInherit;
    /// Crash flag; cleared while a wheel is grounded.
    bool crashing = false;
    /// Crash sound source and clips (clips assigned in code).
    Ref<AudioSource> crashSnd;
    std::vector<std::shared_ptr<AudioClip>> crashClips;
    /// Crash sparks; detached from the car at creation and destroyed with it.
    Ref<ParticleSystem> sparks;
    /// Added to the chase camera's follow distance / height for this car, metres.
    float cameraDistanceChange = 0.f;
    float cameraHeightChange = 0.f;
    /// UI texts "Countdown" and "TimeCharging" (found at creation).
    Ref<Text> countdownTimer;
    Ref<Text> countdownTimerNitro;
    /// The nitro may be used.
    bool canUseBoost = false;
    /// Body speed, km/h.
    float speed = 0.f;

    /// Trail of the player car's poses in one engine (positions; euler angles in degrees),
    /// started afresh when a scene loads.
    struct PoseTrail {
        std::vector<Vector3> positions;
        std::vector<Vector3> rotations;
    };
    static std::vector<Vector3>& playerCarPositions(Engine& engine);
    static std::vector<Vector3>& playerCarRotations(Engine& engine);

    // ---- control setters ----
    /// Hands a driver's wishes to the car: each channel it sets through its setter below,
    /// in this order (throttle first, as the brake and the handbrake read it).
    void Drive(const DriverInput& input);
    void SetAccel(float f);
    void SetBrake(float f);
    void SetSteer(float f);
    void SetEbrake(float f);
    void SetBoost(bool b);
    void SetPitch(float f);
    void SetYaw(float f);
    void SetRoll(float f);
    void PressUpshift();
    void PressDownshift();
    void SetUpshift(float f);
    void SetDownshift(float f);
    /// Starts the nitro charge countdown from `countdownValue` (seconds).
    void StartCountdown(int countdownValue);

    /// Counts the grounded wheels and averages their contact normals and ground velocities
    /// (part of every physics step).
    void GetGroundedWheels();
    /// Wheel `index` is present and grounded.
    bool WheelGrounded(std::size_t index) const;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    bool IsPlayer() const;
    bool InStartWindow() const;
    void SetCenterOfMass();
    void SetDragIfChanged(float value);
    void BindPauseMenu();
    void SetBoostReady();
    Sequence WheelCheckLoop();
    Sequence StartCountdownSeq(int count);
    Sequence NitroCountdown(int value);
    Sequence PoseRecorder();
    void SettleDrivetrainAfterPutDown();

    InterfaceRef<NitroPanel> pauseMenu_;
    /// Every drive link of the car (engine, gearbox, suspensions, wheels), found at creation.
    std::vector<Ref<DriveForce>> driveLinks_;
    /// The body's put-down count at the last step: a change means the car was put down.
    std::uint32_t seenPutDowns_ = 0;
    bool pauseMenuSearched_ = false;
    /// SetEbrake asked for the full-handbrake drag; the next physics step writes it before
    /// its own drag rules, so those rules decide the step's drag whichever component called
    /// the setter, and whether it ran before or after this car's step.
    bool ebrakeDragPending_ = false;
};

} // namespace tv
