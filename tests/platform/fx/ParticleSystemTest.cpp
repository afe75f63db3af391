/*
 * Runs a smoke emitter on simulated time and checks its particle count against rate and lifetime,
 * along with stopping, pausing, seeding and the particle cap. A shared helper builds the emitter,
 * so each test changes only the values it is about.
 */
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/fx/ParticleSystem.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

ParticleSystem& MakeSmoke(Engine& engine, float rate = 30.f, float lifetime = 1.f) {
    return engine.CreateGameObject("Smoke").AddComponent<ParticleSystem>([&](ParticleSystem& p) {
        p.rateOverTime = rate;
        p.startLifetime = lifetime;
        p.shapeRadius = 0.5f;
        p.startSpeed = 2.f;
    });
}

TEST(ParticleSystem, CountRisesWithEmissionLevelsAtRateTimesLifetimeAndDecaysAfterStop) {
    Engine engine;
    ParticleSystem& ps = MakeSmoke(engine);
    EXPECT_TRUE(ps.isPlaying());
    engine.RunFor(0.5);
    // 30/s for 0.5 s gives 15, and none has reached its 1 s lifetime yet; the margin of 1 allows
    // for frame edges.
    EXPECT_NEAR(ps.particleCount(), 15, 1);
    engine.RunFor(1.5);
    EXPECT_NEAR(ps.particleCount(), 30, 1);  // steady: 30/s × 1 s

    ps.Stop();
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_FALSE(ps.isEmitting());
    // The older half has died and nothing replaced it, which leaves about 15 of 30.
    engine.RunFor(0.5);
    EXPECT_NEAR(ps.particleCount(), 15, 1);
    engine.RunFor(0.6);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_TRUE(ps.isStopped());
}

TEST(ParticleSystem, SameSeedGivesIdenticalParticlesAndAnotherSeedDiffers) {
    auto run = [](std::uint64_t seed) {
        Engine engine(EngineConfig{seed});
        ParticleSystem& ps = MakeSmoke(engine);
        engine.RunFor(0.5);
        // The lambda returns by value, so the result outlives the engine that is destroyed here.
        return ps.particles();
    };
    const auto a = run(7);
    const auto b = run(7);
    const auto c = run(8);
    ASSERT_EQ(a.size(), b.size());
    // Keeps the loop from passing on nothing and makes front() valid below.
    ASSERT_FALSE(a.empty());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].velocity, b[i].velocity);
        EXPECT_EQ(a[i].age, b[i].age);
    }
    EXPECT_NE(a.front().position, c.front().position);
}

TEST(ParticleSystem, EffectsDoNotTouchTheSimulationRandomStream) {
    Engine with(EngineConfig{3});
    Engine without(EngineConfig{3});
    MakeSmoke(with);
    with.RunFor(0.5);
    without.RunFor(0.5);
    EXPECT_EQ(with.random().NextU32(), without.random().NextU32());
}

TEST(ParticleSystem, NonLoopingSystemEndsAfterDurationAndItsParticles) {
    Engine engine;
    ParticleSystem& ps = MakeSmoke(engine, 20.f, 0.5f);
    ps.looping = false;
    ps.duration = 1.f;
    // Emission ends at 1 s and the last particles live until about 1.5 s, so some remain at 1.2 s
    // and none at 1.6 s.
    engine.RunFor(1.2);
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_TRUE(ps.isPlaying());  // particles still alive
    engine.RunFor(0.4);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
}

TEST(ParticleSystem, FrozenAtTimeScaleZeroAndWhilePaused) {
    Engine engine;
    ParticleSystem& ps = MakeSmoke(engine);
    engine.RunFor(0.5);
    const int count = ps.particleCount();
    engine.SetTimeScale(0.0);
    engine.RunFor(1.0);
    EXPECT_EQ(ps.particleCount(), count);
    engine.SetTimeScale(1.0);
    ps.Pause();
    engine.RunFor(1.0);
    EXPECT_EQ(ps.particleCount(), count);
    ps.Play();
    // Another second fills the system up to about 30, well away from the 15 or so held while
    // frozen.
    engine.RunFor(1.0);
    EXPECT_NE(ps.particleCount(), count);
}

TEST(ParticleSystem, EmitIsCappedByMaxParticlesAndClearEmpties) {
    Engine engine;
    LogCapture log;
    // A rate of 0 leaves Emit as the only source of particles.
    ParticleSystem& ps = MakeSmoke(engine, 0.f);
    ps.maxParticles = 10;
    ps.Emit(7);
    // 7 + 7 would make 14, so only 3 of these fit under the cap of 10.
    ps.Emit(7);
    EXPECT_EQ(ps.particleCount(), 10);
    ps.Emit(-1);
    EXPECT_TRUE(log.contains("Emit count must be >= 0"));
    ps.Clear();
    EXPECT_EQ(ps.particleCount(), 0);
}

} // namespace
} // namespace tv
