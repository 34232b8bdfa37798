// Level planning over the shipped levels: one level's drive for the largest car (median and slowest
// as counters), and the whole level check of all 260 levels on two threads.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/levels_command.h"
#include "content/level_file.h"
#include "content/level_planning.h"

namespace {

struct ShippedLevel {
  std::shared_ptr<const content::LevelFile> file;
  int scene, index;
};

std::vector<ShippedLevel> LoadShipped() {
  content::SetAssetRoot(CURBSIDE_ASSET_DIR);
  std::vector<ShippedLevel> levels;
  for (int scene = 3; scene <= 15; ++scene) {
    content::LevelFileResult r = content::LoadLevelFile(content::LevelFilePath(scene), content::SceneRules::ForScene(scene));
    if (!r.file) continue;
    for (int i = 0; i < int(r.file->levels.size()); ++i) levels.push_back({r.file, scene, i});
  }
  return levels;
}

// Each iteration solves every shipped level once; the counters give the per-level median and maximum.
void BM_PlanEachShippedLevel(benchmark::State& state) {
  std::vector<ShippedLevel> levels = LoadShipped();
  planning::CarShape car = content::LargestCarShape();
  std::vector<double> ms;
  for (auto _ : state) {
    ms.clear();
    for (const ShippedLevel& l : levels) {
      auto t0 = std::chrono::steady_clock::now();
      content::LevelSolution s = content::SolveLevel(*l.file, l.index, l.scene, car);
      benchmark::DoNotOptimize(s.problem);
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
  }
  std::sort(ms.begin(), ms.end());
  state.counters["levels"] = double(ms.size());
  state.counters["median_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
  state.counters["slowest_ms"] = ms.empty() ? 0 : ms.back();
}
BENCHMARK(BM_PlanEachShippedLevel)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LevelsCheckAllOnTwoThreads(benchmark::State& state) {
  content::SetAssetRoot(CURBSIDE_ASSET_DIR);
  for (auto _ : state) {
    cli::LevelCheckReport r = cli::CheckLevelFiles(cli::ShippedLevelFiles(), 2);
    if (!r.failures.empty()) state.SkipWithError(r.failures.front().c_str());
    benchmark::DoNotOptimize(r.levels);
  }
}
BENCHMARK(BM_LevelsCheckAllOnTwoThreads)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
