// Cost of preference reads (served from the in-memory copy) and writes (through to SQLite).
#include "platform/prefs/PreferenceStore.h"
#include "shell/LongPrefs.h"
#include "shell/PrefKeys.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;
namespace pk = tv::prefkeys;

// A store filled like a played install: the settings, paints and a few dozen race times.
void Fill(tv::PreferenceStore& store) {
    store.SetInt(pk::kResolution, 2);
    store.SetInt(pk::kShadows, 1);
    store.SetInt(pk::kPlayerCar, 1);
    store.SetFloat(pk::kAntialising, 1.f);
    store.SetString(pk::kColorTeshka, "1 3");
    store.SetString(pk::kUserID, "a-player-id-longer-than-small-strings");
    tv::LongPrefs::SetLong(store, pk::kSkinDeffault, 1);
    // Adds 80 string entries, two per race; the places cycle through 1 to 8, so race 9 gets "2".
    for (int n = 0; n < 40; ++n) {
        store.SetString(pk::RaceTimeKey(n), "01:23:45");
        store.SetString(pk::RaceTimePlaceKey(n), std::to_string(n % 8 + 1));
    }
}

// Picks a random folder name for one benchmark and deletes the folder with its contents on
// destruction. It does not create the folder; the path is handed to Open as it is.
class TempFolder {
public:
    TempFolder() {
        std::random_device rd;
        path_ = fs::temp_directory_path() / ("torvane-prefs-bench-" + std::to_string(rd()));
    }
    ~TempFolder() {
        std::error_code ec;
        // The error_code overload reports failure without throwing, which matters in a destructor.
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

void BM_GetIntByKey(benchmark::State& state) {
    // This store is never opened on a folder, so the benchmark measures the lookup without a
    // preferences file.
    tv::PreferenceStore store;
    Fill(store);
    for (auto _ : state) benchmark::DoNotOptimize(store.GetInt(pk::kResolution, pk::kResolutionDefault));
}
BENCHMARK(BM_GetIntByKey);

void BM_GetIntMissingKey(benchmark::State& state) {
    tv::PreferenceStore store;
    Fill(store);
    // Fill never sets kControlType, so this times a failed lookup that falls back to the default.
    for (auto _ : state) benchmark::DoNotOptimize(store.GetInt(pk::kControlType, pk::kControlTypeDefault));
}
BENCHMARK(BM_GetIntMissingKey);

void BM_GetFloatByKey(benchmark::State& state) {
    tv::PreferenceStore store;
    Fill(store);
    for (auto _ : state) benchmark::DoNotOptimize(store.GetFloat(pk::kAntialising));
}
BENCHMARK(BM_GetFloatByKey);

void BM_GetShortStringByKey(benchmark::State& state) {
    tv::PreferenceStore store;
    Fill(store);
    for (auto _ : state) benchmark::DoNotOptimize(store.GetString(pk::kColorTeshka));
}
BENCHMARK(BM_GetShortStringByKey);

void BM_GetLong(benchmark::State& state) {
    tv::PreferenceStore store;
    Fill(store);
    for (auto _ : state) benchmark::DoNotOptimize(tv::LongPrefs::GetLong(store, pk::kSkinDeffault));
}
BENCHMARK(BM_GetLong);

void BM_SetIntInMemory(benchmark::State& state) {
    tv::PreferenceStore store;
    Fill(store);
    std::int32_t v = 0;
    // The value cycles 1, 2, 3, 0, so each write differs from the one before and cannot pass as an
    // unchanged value.
    for (auto _ : state) store.SetInt(pk::kScene, ++v & 3);
}
BENCHMARK(BM_SetIntInMemory);

// Every write is its own WAL transaction with synchronous=NORMAL (no fsync per write).
void BM_SetIntToFile(benchmark::State& state) {
    // Declared before the store so that it is destroyed after it: the store is gone by the time
    // the folder is deleted.
    TempFolder folder;
    tv::PreferenceStore store;
    if (!store.Open(folder.path())) {
        state.SkipWithError("cannot open a preferences file in the temp folder");
        return;
    }
    // Filling after Open puts these entries in the file too, and doing it before the loop keeps
    // their cost out of the timing.
    Fill(store);
    std::int32_t v = 0;
    for (auto _ : state) store.SetInt(pk::kScene, ++v & 3);
}
BENCHMARK(BM_SetIntToFile);

void BM_SetStringToFile(benchmark::State& state) {
    TempFolder folder;
    tv::PreferenceStore store;
    if (!store.Open(folder.path())) {
        state.SkipWithError("cannot open a preferences file in the temp folder");
        return;
    }
    Fill(store);
    int n = 0;
    // Fill leaves "1 3" and the first pass writes "1 2", so every write, the first included,
    // changes the stored text.
    for (auto _ : state) store.SetString(pk::kColorTeshka, (++n & 1) ? "1 2" : "1 3");
}
BENCHMARK(BM_SetStringToFile);

// Opening a filled file: what start-up pays to load every entry.
void BM_OpenFilledFile(benchmark::State& state) {
    TempFolder folder;
    {
        // The inner scope destroys this store before the timed loop, so each pass opens a file
        // that no other store here still holds.
        tv::PreferenceStore store;
        if (!store.Open(folder.path())) {
            state.SkipWithError("cannot open a preferences file in the temp folder");
            return;
        }
        Fill(store);
    }
    for (auto _ : state) {
        // A new store per pass means its construction and destruction are timed along with Open.
        tv::PreferenceStore store;
        benchmark::DoNotOptimize(store.Open(folder.path()));
    }
}
BENCHMARK(BM_OpenFilledFile);

} // namespace

BENCHMARK_MAIN();
