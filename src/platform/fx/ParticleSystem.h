#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/fx/LiveParticle.h"

namespace tv {

enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

/// Smoke, sparks, dust and nitro flames. The particles are simulated here in game time
/// (frozen at time scale 0 unless useUnscaledTime), so counts and positions are the same
/// with or without a window; the renderer only draws `particles()`.
///
/// Particles are emitted at the object's world position (inside a sphere of shapeRadius)
/// along its forward axis (spread inside a cone of shapeAngle) and then live in world
/// space. Every random draw comes from the engine's effects stream, so runs with the
/// same seed give identical particles and the game's own random numbers are untouched.
class ParticleSystem : public Component {
    TV_COMPONENT(ParticleSystem, Component)
public:
    static void Reflect(TypeBuilder<ParticleSystem>& b);

    /// Length of one emission cycle, seconds, > 0.
    float duration = 5.f;
    /// Emission repeats cycles forever; otherwise it ends after `duration`.
    bool looping = true;
    /// Starts playing when the component is enabled.
    bool playOnAwake = true;
    /// Particles emitted per second while emitting, >= 0.
    float rateOverTime = 10.f;
    /// Lifetime of a new particle, seconds, > 0.
    float startLifetime = 5.f;
    /// Speed of a new particle, metres per second.
    float startSpeed = 5.f;
    /// Size of a new particle, metres, >= 0.
    float startSize = 1.f;
    /// Colour of a new particle.
    Color startColor;
    /// Cap on live particles, >= 0; emission beyond it is dropped.
    int maxParticles = 1000;
    /// Multiple of gravity (9.81 m/s² downwards) acting on the particles; 0 = none.
    float gravityModifier = 0.f;
    /// Radius of the sphere particles start in, metres, >= 0 (0 = at the object's position).
    float shapeRadius = 0.f;
    /// Half-angle of the emission cone around the object's forward axis, degrees, 0..89.
    float shapeAngle = 25.f;
    /// Simulate on unscaled time (menu effects).
    bool useUnscaledTime = false;
    /// Whether the particles are drawn; hidden ones still emit and move.
    bool rendererEnabled = true;

    /// Starts (or resumes) emitting; restarts the cycle if stopped.
    void Play();
    /// Ends emission; live particles play out unless `behavior` clears them.
    void Stop(ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    /// Freezes emission and particles until Play.
    void Pause();
    /// Removes every live particle (playing state unchanged).
    void Clear();
    /// Emits `count` particles at once (>= 0), playing or not, up to maxParticles.
    void Emit(int count);

    /// Playing: emitting, or non-looping and its particles still alive after the cycle.
    bool isPlaying() const { return playing_ && !paused_; }
    bool isEmitting() const { return emitting_ && !paused_; }
    bool isPaused() const { return paused_; }
    /// Not playing and no particle left.
    bool isStopped() const { return !playing_ && !paused_ && particles_.empty(); }
    /// Seconds into the current emission cycle, 0..duration.
    float time() const { return static_cast<float>(cycleTime_); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<LiveParticle>& particles() const { return particles_; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    /// Advances the simulation by `seconds` (Update does this with the frame's time).
    void Simulate(double seconds);

private:
    void EmitNow(int count);
    void StopByName() { Stop(); }
    void CheckFields();

    std::vector<LiveParticle> particles_;
    double cycleTime_ = 0.0;
    double emitAccumulator_ = 0.0;
    bool playing_ = false;
    bool emitting_ = false;
    bool paused_ = false;
    bool checked_ = false;
};

} // namespace tv
