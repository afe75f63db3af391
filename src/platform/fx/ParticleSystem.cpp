/*
 * Steps, retires and emits particles on the CPU, with one Simulate call per Update. Simulate first
 * ages and moves the particles already alive, then turns the elapsed time into a whole number of
 * new ones, which EmitNow creates within the maxParticles cap. Three flags steer it: paused_
 * freezes everything, emitting_ allows timed emission, and playing_ outlasts a finished one-shot
 * cycle until its last particle dies. Emit bypasses the flags and shares only the cap.
 */
#include "platform/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"

namespace tv {

TV_DEFINE_COMPONENT(ParticleSystem)

namespace {
constexpr float kGravity = 9.81f;
constexpr float kDegToRad = 0.017453292519943295f;
constexpr int kReserveLimit = 4096;  // caps above this grow on demand
} // namespace

// Stop is registered through StopByName because the real method takes a behavior argument; a stop
// by name therefore lets live particles play out.
void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& b) {
    b.Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("shapeAngle", &ParticleSystem::shapeAngle)
        .Field("useUnscaledTime", &ParticleSystem::useUnscaledTime)
        .Field("rendererEnabled", &ParticleSystem::rendererEnabled)
        .Method("Play", &ParticleSystem::Play)
        .Method("Stop", &ParticleSystem::StopByName)
        .Method("Pause", &ParticleSystem::Pause)
        .Method("Clear", &ParticleSystem::Clear)
        .Method("Emit", &ParticleSystem::Emit);
}

void ParticleSystem::CheckFields() {
    // Data files are checked once, when the system first runs; later writes by game code
    // are clamped where they are used.
    if (checked_) return;
    checked_ = true;
    const std::string where = "ParticleSystem on '" + gameObject().name + "': ";
    auto report = [&](const char* field, const char* rule) { Log::error(where + field + " must be " + rule); };
    // The negated comparisons also report NaN, which fails every ordered comparison.
    if (!(duration > 0.f)) report("duration", "> 0 seconds");
    if (!(rateOverTime >= 0.f)) report("rateOverTime", ">= 0 particles per second");
    if (!(startLifetime > 0.f)) report("startLifetime", "> 0 seconds");
    if (!(startSize >= 0.f)) report("startSize", ">= 0 metres");
    if (maxParticles < 0) report("maxParticles", ">= 0");
    if (!(shapeRadius >= 0.f)) report("shapeRadius", ">= 0 metres");
    if (!(shapeAngle >= 0.f && shapeAngle < 90.f)) report("shapeAngle", "0..89 degrees");
}

void ParticleSystem::Awake() {
    // The clamp comes before the cast, since a negative cap would turn into a huge unsigned size.
    particles_.reserve(static_cast<std::size_t>(std::clamp(maxParticles, 0, kReserveLimit)));
}

void ParticleSystem::OnEnable() {
    CheckFields();
    // The playing_ test keeps a re-enabled system in its current cycle and stops Play from
    // resuming one that was paused.
    if (playOnAwake && !playing_) Play();
}

void ParticleSystem::Play() {
    CheckFields();
    if (paused_) {
        paused_ = false;
        return;
    }
    // Calling Play while already emitting must not restart the cycle or lose the fraction of a
    // particle saved so far.
    if (!emitting_) {
        cycleTime_ = 0.0;
        emitAccumulator_ = 0.0;
    }
    playing_ = true;
    emitting_ = true;
}

void ParticleSystem::Stop(ParticleStopBehavior behavior) {
    playing_ = false;
    emitting_ = false;
    // Clearing the pause lets the surviving particles age out, because Simulate moves them even
    // when playing_ is false.
    paused_ = false;
    emitAccumulator_ = 0.0;
    if (behavior == ParticleStopBehavior::StopEmittingAndClear) particles_.clear();
}

void ParticleSystem::Pause() {
    // An idle, empty system ignores the pause; otherwise the next Play would only lift it instead
    // of starting emission.
    if (playing_ || !particles_.empty()) paused_ = true;
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
    if (count < 0) {
        Log::error("ParticleSystem on '" + gameObject().name + "': Emit count must be >= 0, got " +
                   std::to_string(count));
        return;
    }
    EmitNow(count);
}

void ParticleSystem::EmitNow(int count) {
    // With a cap of 100 and 98 alive, a request for 5 creates 2 and the other 3 are lost. Room is
    // negative if the cap was lowered below the live count, and then nothing is created.
    const int room = std::max(0, maxParticles) - static_cast<int>(particles_.size());
    count = std::min(count, room);
    if (count <= 0) return;
    Random& rng = engine().effectsRandom();
    const Transform& t = transform();
    const Vector3 origin = t.position();
    const Vector3 forward = t.forward();
    const float spread = std::tan(std::clamp(shapeAngle, 0.f, 89.f) * kDegToRad);
    const float radius = std::max(0.f, shapeRadius);
    const float lifetime = startLifetime > 0.f ? startLifetime : 0.0001f;
    for (int n = 0; n < count; ++n) {
        LiveParticle p;
        // Position is drawn before direction; swapping the two draws would change what a given
        // seed produces.
        p.position = origin + rng.InsideUnitSphere() * radius;
        Vector3 dir = forward + rng.InsideUnitSphere() * spread;
        const float len = glm::length(dir);
        // From 45 degrees up the random offset can cancel forward, leaving no direction to
        // normalize.
        dir = len > 1e-5f ? dir / len : forward;
        p.velocity = dir * startSpeed;
        p.lifetime = lifetime;
        p.size = std::max(0.f, startSize);
        p.color = startColor;
        particles_.push_back(p);
    }
}

void ParticleSystem::Update() {
    const TimeState& ts = engine().time();
    Simulate(useUnscaledTime ? ts.unscaledDeltaTime : ts.deltaTime);
}

void ParticleSystem::Simulate(double seconds) {
    // Written this way to reject NaN as well as zero and negative steps.
    if (paused_ || !(seconds > 0.0)) return;
    const float dt = static_cast<float>(seconds);
    const float fall = kGravity * gravityModifier * dt;
    for (LiveParticle& p : particles_) {
        p.age += dt;
        // Velocity changes before position, so this step already includes its own fall: from rest,
        // with modifier 1 and 0.1 s, the particle drops 0.0981 m.
        p.velocity.y -= fall;
        p.position += p.velocity * dt;
    }
    // Stable removal keeps the draw order of the survivors.
    std::erase_if(particles_, [](const LiveParticle& p) { return p.age >= p.lifetime; });

    if (!playing_) return;
    if (emitting_) {
        const double cycle = duration > 0.f ? duration : 0.0001;
        double emitTime = seconds;
        cycleTime_ += seconds;
        if (cycleTime_ >= cycle) {
            if (looping) {
                // The overshoot carries into the next cycle: 4.9 s plus a 0.2 s step in a 5 s
                // cycle gives 0.1 s. The remainder also copes with a step longer than several
                // cycles.
                cycleTime_ = std::fmod(cycleTime_, cycle);
            } else {
                // Only the part of the step inside the cycle emits: at 4.9 s of 5, a 0.2 s step
                // counts as 0.1 s.
                emitTime -= cycleTime_ - cycle;
                cycleTime_ = cycle;
                emitting_ = false;
            }
        }
        emitAccumulator_ += std::max(0.f, rateOverTime) * std::max(0.0, emitTime);
        // The fraction is kept so low rates stay exact over many frames: 10 per second over 0.25 s
        // gives 2.5, so 2 are emitted now and 0.5 waits.
        const double whole = std::floor(emitAccumulator_);
        emitAccumulator_ -= whole;
        // Limited before the cast, as converting a double beyond the int range is undefined. New
        // particles come after the movement loop, so they first move on the next step.
        EmitNow(static_cast<int>(std::min(whole, 1e9)));
    }
    if (!emitting_ && particles_.empty()) playing_ = false;
}

} // namespace tv
