// The save store: a committed write and a read from the mirror. Writes report their median and 99th
// percentile (counters median_us, p99_us) besides the mean.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench_support.h"
#include "runtime/sqlite_prefs_store.h"
#include "state/PrefKeys.h"

namespace {

// A fresh store file in a folder of the real disk (see BenchDir).
struct BenchStore {
  BenchStore() {
    auto opened = engine::SqlitePrefsStore::Open(dir.path / "prefs.db");
    if (!opened.store) std::abort();
    store = std::move(opened.store);
    // About as many keys as a player who has seen every mode and car holds.
    for (int car = 0; car < 7; ++car) {
      store->SetInt(PrefKeys::CarBought(car), 1);
      store->SetInt(PrefKeys::CarPaint(car), car);
      store->SetInt(PrefKeys::CarRims(car), car);
      store->SetInt(PrefKeys::CarDecals(car), car);
    }
    for (std::string_view mode : ModeNames::All) {
      store->SetInt(PrefKeys::ModeLevels(mode), 12);
      store->SetInt(PrefKeys::ModeUnlocked(mode), 1);
    }
    for (int item = 0; item < 20; ++item) store->SetInt(PrefKeys::PaintItem(item), 1);
    store->SetString(PrefKeys::Mode, ModeNames::ClassicMode);
    store->SetFloat(PrefKeys::Music, 0.5f);
    store->SetInt(PrefKeys::Coins, 100);
  }
  BenchDir dir;  // declared first: removed after the store closed its file
  std::unique_ptr<engine::SqlitePrefsStore> store;
};

void BM_StoreWriteCommitted(benchmark::State& state) {
  BenchStore bench;
  Latencies latencies;
  int32_t coins = 0;
  for (auto _ : state) latencies.Time([&] { bench.store->SetInt(PrefKeys::Coins, ++coins); });
  latencies.Report(state);
}
BENCHMARK(BM_StoreWriteCommitted)->MinTime(2.0);

void BM_StoreReadInt(benchmark::State& state) {
  BenchStore bench;
  const std::string key = PrefKeys::ModeLevels(ModeNames::ChallengeMode);  // long enough to defeat small-string storage
  for (auto _ : state) benchmark::DoNotOptimize(bench.store->GetInt(key, 0));
}
BENCHMARK(BM_StoreReadInt);

void BM_StoreReadFloatDefault(benchmark::State& state) {
  BenchStore bench;
  for (auto _ : state) benchmark::DoNotOptimize(bench.store->GetFloat(PrefKeys::Sfx, PrefKeys::VolumeDefault));
}
BENCHMARK(BM_StoreReadFloatDefault);

}  // namespace

// Opening the store with N entries (the checked open: the full integrity check, the list of tables,
// reading every row into the mirror), against the same file's integrity check alone.
void BM_StoreOpen(benchmark::State& state) {
  BenchDir dir;
  {
    auto opened = engine::SqlitePrefsStore::Open(dir.path / "prefs.db");
    if (!opened.store) std::abort();
    for (int i = 0; i < int(state.range(0)); ++i) opened.store->SetString("Key" + std::to_string(i), "a value of a few words");
  }
  for (auto _ : state) {
    auto opened = engine::SqlitePrefsStore::Open(dir.path / "prefs.db");
    if (!opened.store) std::abort();
    benchmark::DoNotOptimize(opened.store->Entries().size());
  }
}
BENCHMARK(BM_StoreOpen)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
