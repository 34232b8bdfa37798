// The windowed game's figures at 1280×720 with Mesa's software rasteriser (llvmpipe):
//   BM_DemoLotFrame, BM_LevelFrame   one whole frame (game, physics, render, swap) of the demo lot
//                                    and of a level (at render scales 100, 75 and 50 %); counters
//                                    median_ms and p90_ms
//   BM_StartToFirstFrame             a fresh `curbside screenshot` process: milliseconds from its
//                                    start to its first drawn frame and to the first frame that
//                                    shows the scene; and the peak memory of `curbside window` playing
//                                    a level for four seconds
// Uses $DISPLAY when set, else starts its own Xvfb; forces LIBGL_ALWAYS_SOFTWARE=1 unless set.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/screenshot_command.h"
#include "content/game_start.h"
#include "content/car_visuals.h"
#include "content/demo_scene.h"
#include "content/level_cars.h"
#include "content/level_file.h"
#include "menu/MainMenuManager.h"
#include "runtime/game_window.h"
#include "runtime/physics_world.h"
#include "runtime/ui_system.h"
#include "state/GlobalManager.h"
#include "state/LevelRules.h"
#include "state/PrefKeys.h"

namespace {

namespace fs = std::filesystem;

// An X display for the whole run: the caller's, or an Xvfb of our own.
struct Display {
  pid_t xvfb = -1;
  Display() {
    if (!std::getenv("LIBGL_ALWAYS_SOFTWARE")) setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    if (std::getenv("DISPLAY")) return;
    // Xvfb picks a free display and writes its number to the pipe.
    int fds[2];
    if (pipe(fds) != 0) return;
    xvfb = fork();
    if (xvfb == 0) {
      close(fds[0]);
      freopen("/dev/null", "w", stderr);
      std::string fd = std::to_string(fds[1]);
      execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp", nullptr);
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) setenv("DISPLAY", (":" + number).c_str(), 1);
  }
  ~Display() {
    if (xvfb > 0) {
      kill(xvfb, SIGTERM);
      waitpid(xvfb, nullptr, 0);
    }
  }
};
Display& TheDisplay() {
  static Display d;
  return d;
}

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5))];
}

// `percentScale`: the 3D view's render scale in percent of the window (100: full size).
// `mode`, `levelNumber`: the level played when `level` is set.
void RunFrames(benchmark::State& state, bool level, int percentScale = 100, const char* mode = "ClassicMode", int levelNumber = 1) {
  TheDisplay();
  engine::Engine engine;
  engine::Random::InitState(4);  // a dry day in both scenes
  engine::PhysicsWorld physics(engine);
  engine::UiSystem ui;
  ui.Install();
  engine::WindowOptions options;
  options.vsync = false;
  options.resizable = false;
  auto window = engine::GameWindow::Open(engine, options);
  if (!window) {
    state.SkipWithError("no window (no display or no OpenGL 3.3)");
    return;
  }
  window->renderer().SetRenderScale(float(percentScale) / 100.0f);
  if (level) {
    content::SetAssetRoot(CURBSIDE_ASSET_DIR);
    content::StartLevel(mode, levelNumber, content::LevelCarTemplate(1));
  } else {
    engine::SceneManager::SetBuildList({DemoSceneEntry(1)});
    engine::SceneManager::LoadScene(0);
  }
  // Settle: scene built, meshes and textures uploaded, shaders compiled, batches made.
  for (int i = 0; i < 90; ++i) engine.Tick(1.0f / 60);
  std::vector<double> ms;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    engine.Tick(1.0f / 60);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  state.counters["median_ms"] = Percentile(ms, 0.5);
  state.counters["p90_ms"] = Percentile(ms, 0.9);
  state.counters["draw_calls"] = window->renderer().stats().drawCalls;
  state.SetLabel(window->renderer().glRenderer());
  engine::SceneManager::SetBuildList({});
}

void BM_DemoLotFrame(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_DemoLotFrame)->Unit(benchmark::kMillisecond)->Iterations(300);

// At the render scales the quality levels pick: 100 (level 2 and up), 75 (level 1), 50 (level 0).
void BM_LevelFrame(benchmark::State& state) { RunFrames(state, true, int(state.range(0))); }
BENCHMARK(BM_LevelFrame)->Arg(100)->Arg(75)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(300);

// The last level of each mode, in its own setting (Classic's last is at night, with the lamps'
// light and the headlights; the winter town has its snowfall and tracks), at full render scale.
constexpr std::pair<const char*, int> kLastLevels[] = {{"ClassicMode", 40}, {"ModernMode", 40}, {"MissionMode", 40}, {"TimeAttackMode", 20},
                                                       {"SnowMode", 20},    {"QuickMode", 40},  {"ChallengeMode", 40}, {"MultiPlayerParking", 20}};
void BM_SettingFrame(benchmark::State& state) {
  auto [mode, level] = kLastLevels[state.range(0)];
  RunFrames(state, true, 100, mode, level);
  state.SetLabel(mode);
}
BENCHMARK(BM_SettingFrame)->DenseRange(0, 7)->Unit(benchmark::kMillisecond)->Iterations(300);

// Runs the game binary and reads the figures it prints with --stats.
void BM_StartToFirstFrame(benchmark::State& state) {
  TheDisplay();
  fs::path binary = fs::read_symlink("/proc/self/exe").parent_path() / "curbside";
  std::vector<double> first, scene, memory;
  for (auto _ : state) {
    std::string cmd = binary.string() + " screenshot --mode ClassicMode --level 1 --frames 240 --seed 4 --stats --out /tmp/curbside_bench_" +
                      std::to_string(getpid()) + ".png 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    if (!pipe) {
      state.SkipWithError("cannot run the game binary");
      return;
    }
    std::array<char, 512> line{};
    while (fgets(line.data(), int(line.size()), pipe.get())) {
      double a = 0, b = 0;
      if (std::sscanf(line.data(), "first frame %lf ms after process start; first frame of the scene %lf ms", &a, &b) == 2) {
        first.push_back(a);
        scene.push_back(b);
      }
    }
    // Peak memory of the game as played: a few seconds of the level in a window.
    std::string play = binary.string() + " window --mode ClassicMode --level 1 --run-for 4 --stats 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> window(popen(play.c_str(), "r"), pclose);
    while (window && fgets(line.data(), int(line.size()), window.get())) {
      long long frames = 0;
      double seconds = 0, mb = 0;
      if (std::sscanf(line.data(), "%lld frames in %lf s; peak memory %lf MB", &frames, &seconds, &mb) == 3) memory.push_back(mb);
    }
  }
  std::remove(("/tmp/curbside_bench_" + std::to_string(getpid()) + ".png").c_str());
  if (first.empty()) {
    state.SkipWithError("the game binary printed no figures");
    return;
  }
  state.counters["first_frame_ms"] = Percentile(first, 0.5);
  state.counters["first_scene_frame_ms"] = Percentile(scene, 0.5);
  state.counters["peak_memory_MB"] = Percentile(memory, 0.5);
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
