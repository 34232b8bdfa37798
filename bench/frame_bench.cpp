// Whole headless frames of a level scene as `curbside play --headless` runs it: the level built
// from a level file by the scene's builder, the chosen car on its start point, the HUD, camera and
// game manager, one fixed step per 0.02 s frame.
//   BM_LevelFrame/N     a car lapping a lot of N static props (65 is the typical level: ground,
//                       4 walls, 40 parked cars, 12 cones, 8 barriers), one trigger on the lap
//   BM_EmptyLevelFrame  the same scene with nothing in the level but its ground and spot
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "content/BuildList.h"
#include "content/level_cars.h"
#include "content/level_file.h"
#include "level/GameManager.h"
#include "menu/MainMenuManager.h"
#include "platform/vehicle.h"
#include "runtime/engine.h"
#include "runtime/headless_runner.h"
#include "runtime/physics_world.h"
#include "state/GlobalManager.h"
#include "state/PrefKeys.h"
#include "state/RunState.h"

namespace {

using nlohmann::json;

json Box(std::string name, float x, float y, float z, float sx, float sy, float sz, const char* mesh, float yaw = 0) {
  return {{"name", std::move(name)},
          {"position", {x, 0, z}},
          {"rotation", {0, yaw, 0}},
          {"colliders", json::array({{{"shape", "box"}, {"center", {0, y, 0}}, {"size", {sx, sy, sz}}}})},
          {"visual", {{"mesh", mesh}}}};
}

json Cone(std::string name, float x, float z) {
  return {{"name", std::move(name)},
          {"position", {x, 0, z}},
          {"colliders",
           json::array({{{"shape", "cylinder"}, {"center", {0, 0.35, 0}}, {"radius", 0.2}, {"height", 0.7}}})},
          {"visual", {{"mesh", "cone"}}}};
}

// The parking spot with the child layout the level format asks for (base, two guide groups, the
// finish trigger, bay lines), in a corner off the ring.
json Spot() {
  return json::parse(R"({"name": "SpotHolder", "position": [-36, 0, -25], "children": [{"name": "ParkingSpot",
    "children": [{"name": "SpotBase", "visual": {"mesh": "bay"}},
      {"name": "Guides", "children": [
        {"name": "GuideLeft", "position": [-1.4, 0.02, 0], "children": [
          {"name": "LineLeft", "scale": [0.12, 0.02, 5.4], "visual": {"mesh": "box"}},
          {"name": "ArrowLeft", "position": [0, 0.3, -3.2], "visual": {"mesh": "arrow"}}]},
        {"name": "GuideRight", "position": [1.4, 0.02, 0], "children": [
          {"name": "LineRight", "scale": [0.12, 0.02, 5.4], "visual": {"mesh": "box"}},
          {"name": "ArrowRight", "position": [0, 0.3, -3.2], "visual": {"mesh": "arrow"}}]}]},
      {"name": "Finish", "tag": "Finish", "position": [0, 0.6, 0.4],
       "colliders": [{"shape": "box", "size": [2.2, 1.2, 4.4]}], "visual": {"mesh": "spot"}},
      {"name": "BayLines", "position": [0, 0.01, 2.7], "scale": [2.8, 0.02, 0.12], "visual": {"mesh": "box"}}]}]})");
}

// One level of `props` static props round a clear ring where the car laps (radius about 6 m).
json LevelWithProps(int props) {
  json children = json::array();
  children.push_back({{"name", "StartPoint"}, {"position", {-6, 0.1, 0}}, {"rotation", {0, 0, 0}}});
  children.push_back(Box("Ground", 0, 0, 0, 80, 1, 60, "road"));
  children.back()["position"] = {0, -0.5, 0};
  children.push_back(Spot());
  int made = 1;
  auto room = [&] { return made < props; };
  if (props > 1) {
    children.push_back(Box("WallN", 0, 0, -30, 80, 3, 0.5f, "wall"));
    children.push_back(Box("WallS", 0, 0, 30, 80, 3, 0.5f, "wall"));
    children.push_back(Box("WallW", -40, 0, 0, 0.5f, 3, 60, "wall"));
    children.push_back(Box("WallE", 40, 0, 0, 0.5f, 3, 60, "wall"));
    made += 4;
  }
  for (int i = 0; i < 40 && room(); ++i, ++made)  // two rows of parked cars
    children.push_back(Box("ParkedCar" + std::to_string(i), -38 + float(i % 20) * 4, 0.7f, i < 20 ? -19 : 19, 1.8f, 1.4f, 4.4f, "car"));
  for (int i = 0; i < 8 && room(); ++i, ++made)  // barriers in the corners
    children.push_back(Box("Barrier" + std::to_string(i), i < 4 ? -33 : 33, 0.5f, -10 + float(i % 4) * 6, 3, 1, 0.4f, "barrier", 90));
  // Cones in a grid either side of the ring, as many as it takes.
  for (int i = 0; room(); ++i, ++made) {
    int side = i % 2, k = i / 2;
    float x = (14 + float(k % 20) * 1.1f) * (side ? 1.0f : -1.0f);
    float z = -14 + float((k / 20) % 28) * 1.0f + float(k / 560) * 0.33f;
    children.push_back(Cone("Cone" + std::to_string(i), x, z));
  }
  json trigger = Box("Checkpoint", 0, 0, 8, 3, 2, 3, "box");
  trigger["position"] = {0, 1, 8};
  trigger["tag"] = "checkpoint";
  trigger["colliders"][0]["trigger"] = true;
  trigger.erase("visual");
  children.push_back(trigger);
  return {{"name", "Level1"},
          {"components", json::array({{{"type", "LevelsObjects"}, {"finishPoint", "SpotHolder/ParkingSpot"}}})},
          {"children", children}};
}

std::string WriteLevelFile(int props) {
  json levels = json::array();
  for (int i = 0; i < 20; ++i) levels.push_back(LevelWithProps(i == 0 ? props : 1));  // level 1 is played
  json file = {{"format", "curbside-levels"}, {"version", 1}, {"scene", 3}, {"levels", levels}};
  std::string path =
      (std::filesystem::temp_directory_path() / ("curbside_frame_bench_" + std::to_string(props) + ".json")).string();
  std::ofstream(path) << file.dump();
  return path;
}

// The level scene of ClassicMode level 1 loaded from a level file with `props` props, as `play` does.
struct LevelScene {
  engine::Engine engine;
  engine::PhysicsWorld physics{engine};
  engine::HeadlessRunner runner{engine, engine::Time::fixedDeltaTime};
  std::string path;
  CarController* car = nullptr;

  explicit LevelScene(int props) : path(WriteLevelFile(props)) {
    engine::log::SetLevel(engine::LogLevel::Warning);
    ResetSharedRunState();
    content::SetAssetRoot(CURBSIDE_ASSET_DIR);
    content::SetLevelFileOverride(path);
    engine::SceneManager::SetBuildList(content::BuildList());
    engine::PlayerPrefs::SetString(PrefKeys::Mode, "ClassicMode");
    MainMenuManager::currentLevel = 1;
    GlobalManager::Player = content::LevelCarTemplate(0);
    engine::SceneManager::LoadScene(3);
    runner.Step();
    runner.Step();
    if (GameManager::gm) car = GameManager::gm->PlayerController.get();
  }
  ~LevelScene() {
    content::SetLevelFileOverride("");
    std::remove(path.c_str());
  }

  // A lap of the ring at a walking pace, set before each frame as an input script does.
  void Drive() {
    if (!car) return;
    car->input.steering = 0.6f;
    car->input.throttle = car->speed() < 12 ? 0.3f : 0;
  }
};

void BM_LevelFrame(benchmark::State& state) {
  LevelScene level(int(state.range(0)));
  if (!level.car) {
    state.SkipWithError("the level placed no car");
    return;
  }
  for (int i = 0; i < 250; ++i) {  // get lapping
    level.Drive();
    level.runner.Step();
  }
  for (auto _ : state) {
    level.Drive();
    level.runner.Step();
  }
  state.counters["colliders"] = double(level.physics.colliderCount());
  state.counters["speed_kmh"] = level.car->speed();
  state.counters["objects"] = double(level.engine.LiveObjectCount());
}
BENCHMARK(BM_LevelFrame)->Arg(65)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_EmptyLevelFrame(benchmark::State& state) {
  LevelScene level(1);
  for (int i = 0; i < 50; ++i) level.runner.Step();
  for (auto _ : state) level.runner.Step();
  state.counters["colliders"] = double(level.physics.colliderCount());
  state.counters["objects"] = double(level.engine.LiveObjectCount());
}
BENCHMARK(BM_EmptyLevelFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace
