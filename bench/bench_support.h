// Helpers of the benchmarks that touch the disk: per-call latencies of a loop, reported as counters
// (median_us, p99_us, max_us) besides the mean, since what a frame waits for in the worst case
// matters more than the average; and a fresh folder on the real disk.
#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// A fresh folder under the system temp folder (or $CURBSIDE_BENCH_DIR), removed at the end of scope.
struct BenchDir {
  BenchDir() {
    const char* base = std::getenv("CURBSIDE_BENCH_DIR");
    namespace fs = std::filesystem;
    std::string pattern = ((base ? fs::path(base) : fs::temp_directory_path()) / "curbside-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    path = pattern;
  }
  ~BenchDir() { std::filesystem::remove_all(path); }
  BenchDir(const BenchDir&) = delete;
  BenchDir& operator=(const BenchDir&) = delete;
  std::filesystem::path path;
};

class Latencies {
 public:
  Latencies() { micros_.reserve(1 << 20); }
  // Times one call of `work`.
  template <class Work>
  void Time(Work work) {
    auto start = std::chrono::steady_clock::now();
    work();
    auto end = std::chrono::steady_clock::now();
    if (micros_.size() < micros_.capacity())
      micros_.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  void Report(benchmark::State& state) {
    std::sort(micros_.begin(), micros_.end());
    auto at = [&](double q) {
      return micros_.empty() ? 0.0 : micros_[std::min(micros_.size() - 1, size_t(q * double(micros_.size())))];
    };
    state.counters["median_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = micros_.empty() ? 0.0 : micros_.back();
  }

 private:
  std::vector<double> micros_;
};
