// Frame-loop overhead: 10,000 components that override FixedUpdate and Update, one physics
// step and one Update per frame. The baseline calls the same virtual functions over a plain
// vector, so the difference is what the engine's scheduling adds per call.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/ReflectionBuilder.h"

namespace tv {

class BenchTicker : public Component {
    TV_COMPONENT(BenchTicker, Component)
public:
    float value = 0.f;
    void FixedUpdate() override { value += 1.f; }
    void Update() override { value *= 0.5f; }
};
TV_DEFINE_COMPONENT(BenchTicker)

} // namespace tv

namespace {

constexpr int kComponents = 10000;

void BM_EngineFrame(benchmark::State& state) {
    tv::Engine engine;
    for (int i = 0; i < kComponents; ++i) engine.CreateGameObject("t").AddComponent<tv::BenchTicker>();
    engine.RunFrame(0.02);  // Start calls out of the way
    for (auto _ : state) engine.RunFrame(0.02);
    state.counters["ns_per_call"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 2.0 * kComponents,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

void BM_RawVirtualCalls(benchmark::State& state) {
    tv::Engine engine;  // same objects, called straight
    std::vector<tv::Component*> list;
    for (int i = 0; i < kComponents; ++i)
        list.push_back(&engine.CreateGameObject("t").AddComponent<tv::BenchTicker>());
    for (auto _ : state) {
        for (tv::Component* c : list) c->FixedUpdate();
        for (tv::Component* c : list) c->Update();
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_call"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 2.0 * kComponents,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RawVirtualCalls)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
