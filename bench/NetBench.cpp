// A car's network update written and read, as each remote car does 15 times a second.
#include "online/CarUpdate.h"

#include <benchmark/benchmark.h>

namespace {

tv::CarUpdate Sample() {
    tv::CarUpdate u;
    u.position = {120, 1.2f, -340};
    u.rotation = {0, 0.38f, 0, 0.92f};
    u.velocity = {18, 0, 9};
    u.accel = 1;
    u.steer = 0.3f;
    u.paint = {"skin 1", "paint 2"};
    return u;
}

// Once a reader holds the car's paint it only checks and steps over item 10.
void CarUpdateWriteAndRead(benchmark::State& state) {
    const auto sent = Sample();
    tv::WireWriter out;
    out.Reserve(256);
    tv::CarUpdate read;
    for (auto _ : state) {
        out.Clear();
        sent.Write(out, true);
        tv::WireReader in(out.Data());
        benchmark::DoNotOptimize(tv::CarUpdate::Read(in, read, false));
        benchmark::DoNotOptimize(read);
    }
}
BENCHMARK(CarUpdateWriteAndRead);

// The first update of a car, read with its paint.
void CarUpdateWriteAndReadWithPaint(benchmark::State& state) {
    const auto sent = Sample();
    tv::WireWriter out;
    out.Reserve(256);
    tv::CarUpdate read;
    for (auto _ : state) {
        out.Clear();
        sent.Write(out, true);
        tv::WireReader in(out.Data());
        benchmark::DoNotOptimize(tv::CarUpdate::Read(in, read, true));
    }
}
BENCHMARK(CarUpdateWriteAndReadWithPaint);

} // namespace

BENCHMARK_MAIN();
