// The save store: a committed write and a read from the mirror. Writes report their median and 99th
// percentile (counters median_us, p99_us) besides the mean.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/sqlite_prefs_store.h"
#include "state/PrefKeys.h"

namespace {

namespace fs = std::filesystem;

// A fresh store file in a folder of the real disk (the system temp folder, or $CURBSIDE_BENCH_DIR).
struct BenchStore {
  BenchStore() {
    const char* base = std::getenv("CURBSIDE_BENCH_DIR");
    std::string pattern = ((base ? fs::path(base) : fs::temp_directory_path()) / "curbside-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    dir = pattern;
    auto opened = engine::SqlitePrefsStore::Open(dir / "prefs.db");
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
  ~BenchStore() {
    store.reset();
    fs::remove_all(dir);
  }
  fs::path dir;
  std::unique_ptr<engine::SqlitePrefsStore> store;
};

void BM_StoreWriteCommitted(benchmark::State& state) {
  BenchStore bench;
  std::vector<double> micros;
  micros.reserve(1 << 20);
  int32_t coins = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    bench.store->SetInt(PrefKeys::Coins, ++coins);
    auto end = std::chrono::steady_clock::now();
    if (micros.size() < micros.capacity())
      micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  std::sort(micros.begin(), micros.end());
  auto at = [&](double q) {
    return micros.empty() ? 0.0 : micros[std::min(micros.size() - 1, size_t(q * double(micros.size())))];
  };
  state.counters["median_us"] = at(0.5);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = micros.empty() ? 0.0 : micros.back();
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
