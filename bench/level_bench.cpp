// Loading a level scene: parse and check the level file, build the scene and its 20 templates, spawn
// the car on the start point (the frame that builds the scene and the frame that starts it).
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>

#include "content/BuildList.h"
#include "content/level_cars.h"
#include "content/level_file.h"
#include "level/GameManager.h"
#include "level/LevelPlanning.h"
#include "menu/MainMenuManager.h"
#include "runtime/engine.h"
#include "runtime/headless_runner.h"
#include "runtime/physics_world.h"
#include "state/GlobalManager.h"
#include "state/PrefKeys.h"
#include "state/RunState.h"

namespace {

void LoadLevelScene(benchmark::State& state) {
  content::SetAssetRoot(CURBSIDE_ASSET_DIR);
  for (auto _ : state) {
    state.PauseTiming();
    ResetSharedRunState();
    {
      engine::Engine engine;
      engine::PhysicsWorld physics(engine);
      engine::HeadlessRunner runner(engine, engine::Time::fixedDeltaTime);
      engine::SceneManager::SetBuildList(content::BuildList());
      engine::PlayerPrefs::SetString(PrefKeys::Mode, "ClassicMode");
      MainMenuManager::currentLevel = 7;
      GlobalManager::Player = content::LevelCarTemplate(0);
      state.ResumeTiming();
      engine::SceneManager::LoadScene(3);
      runner.Step();  // check, build
      runner.Step();  // start: the level copy and the car on its start point
      benchmark::DoNotOptimize(GameManager::gm->Player.get());
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
}

}  // namespace

// The file is parsed on the first load; later loads of the same scene reuse the checked file, so
// this is the cost of a restart or a next level in the same scene. BM_ParseLevelFile adds the
// first load's parse.
BENCHMARK(LoadLevelScene)->Unit(benchmark::kMillisecond);

// Parsing and checking one level file of 20 levels from its text.
static void BM_ParseLevelFile(benchmark::State& state) {
  std::string path = std::string(CURBSIDE_ASSET_DIR) + "/levels/scene_03.json";
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (auto _ : state) benchmark::DoNotOptimize(content::ParseLevelFile(text, path, content::SceneRules::ForScene(3)));
}
BENCHMARK(BM_ParseLevelFile)->Unit(benchmark::kMillisecond);

// The planner's view of a lot with one moving obstacle whose loop travels the given metres (a step
// every half metre): the view's cost grows with the travel, not with its square.
static void BM_PlanningViewOfAMovingObstacle(benchmark::State& state) {
  std::vector<LevelPiece> pieces(2);
  pieces[0].name = "Ground";
  pieces[0].size = {120, 1, 120};
  pieces[0].world = glm::translate(engine::Mat4(1.0f), engine::Vec3(0, -0.5f, 0));
  pieces[1].name = "Shuttle";
  pieces[1].size = {2, 2, 2};
  for (int i = 0; i < int(state.range(0)) * 2; ++i)
    pieces[1].sweep.push_back(glm::translate(engine::Mat4(1.0f), engine::Vec3(0, 1, float(i) * 0.5f)));
  for (auto _ : state) benchmark::DoNotOptimize(BuildPlanningView(pieces, 0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PlanningViewOfAMovingObstacle)->Arg(250)->Arg(1000)->Arg(2000)->Complexity()->Unit(benchmark::kMillisecond);
