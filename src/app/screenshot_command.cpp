#include "app/screenshot_command.h"

#include <fmt/format.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "ads/AdsManager_AdmobMediation.h"
#include "app/ad_services.h"
#include "app/data_dir.h"
#include "app/game_host.h"
#include "content/demo_scene.h"
#include "content/garage_scene.h"
#include "content/game_start.h"
#include "content/level_cars.h"
#include "camera/ParkingViews.h"
#include "level/GameManager.h"
#include "level/HudManager.h"
#include "state/PrefKeys.h"
#include "platform/input.h"
#include "platform/procedural.h"
#include "runtime/game_window.h"
#include "runtime/png_writer.h"

namespace cli {

// Subtracts the start time from the boot clock's present reading. At 100 ticks a second, a start
// of 5000 ticks and a clock at 50.25 s give (50.25 - 50) * 1000 = 250 ms. The result is no finer
// than one tick, and -1 means the record could not be read.
double MillisecondsSinceProcessStart() {
  // Field 22 of /proc/self/stat: start time in clock ticks after boot.
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The second field is the program's name in parentheses and may itself contain spaces or a ')',
  // so fields are counted from the last ')'. Skipping that and the blank after it leaves field 3
  // first, which is why the loop starts at 3.
  size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(text.substr(close + 2));
  std::string field;
  unsigned long long start = 0;
  for (int i = 3; i <= 22 && rest >> field; ++i)
    if (i == 22) start = std::stoull(field);
  timespec now{};
  // This clock goes on counting while the machine sleeps, as the kernel's start time does;
  // CLOCK_MONOTONIC would fall behind after a suspend.
  clock_gettime(CLOCK_BOOTTIME, &now);
  double ticks = double(sysconf(_SC_CLK_TCK));
  return (double(now.tv_sec) + double(now.tv_nsec) * 1e-9 - double(start) / ticks) * 1000.0;
}

// CaptureNextFrame only registers the lambda; the Tick after it draws the frame that is handed
// over. `written` stays false both when no frame arrives and when the PNG cannot be written, so
// one test covers the two.
bool WriteScreenshot(engine::Engine& engine, engine::GameWindow& window, const std::string& path, float frameSeconds) {
  bool written = false;
  window.CaptureNextFrame([&](const engine::Image& frame) { written = engine::WritePng(frame, path); });
  engine.Tick(frameSeconds);
  if (!written) {
    PrintError(fmt::format("--screenshot: '{}' was not written", path));
    return false;
  }
  fmt::print("screenshot {}\n", path);
  std::fflush(stdout);
  return true;
}

// The kernel gives the high-water mark in kB: "VmHWM: 204800 kB" becomes 204800 / 1024 = 200. The
// 6 is the length of the label, and stod skips the blanks and stops at the unit. Gives -1 when
// there is no such line.
double PeakResidentMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return -1;
}

namespace {

// Starts the chosen scene the way the game does: the demo lot, the menu, or a level as the menu
// launches it.
bool StartScene(const ScreenshotArgs& args) {
  int car = std::clamp(args.car, 0, 6);
  if (args.scene == "demo") {
    engine::SceneManager::SetBuildList({DemoSceneEntry(car)});
    engine::SceneManager::LoadScene(0);
    return true;
  }
  if (args.scene == "menu" || args.scene == "garage") {
    content::StartScene(content::kMainMenuScene);
    return true;
  }
  if (!args.scene.empty()) {
    PrintError(fmt::format("--scene: '{}' is not a scene ('menu', 'garage' or 'demo')", args.scene));
    return false;
  }
  if (!CheckLevelChoice(args.mode, args.level)) return false;
  if (std::string reason = content::StartLevel(args.mode, args.level, content::LevelCarTemplate(car)); !reason.empty()) {
    PrintError(reason);
    return false;
  }
  return true;
}

// The parking aids a picture of a level asks for, written to the screenshot's own store before the
// level starts.
void StageAids(const ScreenshotArgs& args) {
  // Without a scene name a level is being pictured; the other scenes leave the store as it is.
  if (!args.scene.empty()) return;
  if (!args.view.empty()) {
    ParkingViews::View view = args.view == "top"    ? ParkingViews::View::Top
                              : args.view == "rear" ? ParkingViews::View::Rear
                                                    : ParkingViews::View::Chase;
    engine::PlayerPrefs::SetInt(PrefKeys::CameraView, int(view));
  }
  // Counting the level as seen keeps the opening fly-over out of the picture.
  if (!args.flyover) engine::PlayerPrefs::SetInt(PrefKeys::LevelFlyoverSeen(args.mode, args.level), 1);
  if (args.sensor >= 0) engine::PlayerPrefs::SetInt(PrefKeys::CarSensor(std::clamp(args.car, 0, 6)), args.sensor);
}

// Asks for the ad of --ad once the ads have started: a banner, an interstitial (shown when it has
// loaded) or a rewarded offer with nothing ready (its please-wait countdown). `step` is how far it got.
void StageAd(const std::string& ad, int& step) {
  // Meant to be called once a frame. It returns at once until the ads manager exists and has
  // initialised, and again after `step` reaches 2, so an ad is asked for once. A banner or
  // countdown goes from 0 to 2 in one call; an interstitial is requested at 0, polled at 1 and
  // shown on the way to 2.
  AdsManager_AdmobMediation* ads = AdsManager_AdmobMediation::Instance();
  if (!ads || ads->initilizeStatus.load() != InitilizeStatus::Initilized || step >= 2) return;
  if (ad == "banner") {
    ads->ShowBanner(BannerType::SmallBannerType, AdPosition::TopRight);
    step = 2;
  } else if (ad == "countdown") {
    ads->SetNull();
    ads->RewardedAdCall();
    step = 2;
  } else if (step == 0) {
    ads->LoadInterstitial(InterstitialType::interstitial);
    step = 1;
  } else if (ads->IsInterstitialLoaded(InterstitialType::interstitial)) {
    ads->ShowInterstitial(InterstitialType::interstitial, 1);
    step = 2;
  }
}

// Takes a copy because it sorts. {5, 1, 3} gives 3, {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5, and an
// empty list gives 0.
double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int RunScreenshotCommand(const CommonOptions& common, const ScreenshotArgs& args) {
  if (args.frames < 1) {
    PrintError("--frames: at least 1");
    return kExitUsage;
  }
  // --data-dir: the picture shows that store's look and progress, read before anything starts. A
  // folder with no store yet is a new player's: the picture starts from nothing, as the game would.
  std::vector<engine::PrefEntry> stored;
  if (!common.dataDir.empty()) {
    auto opened = OpenStore(common.dataDir, engine::sqlite::Access::ReadOnly);
    if (!opened.store && !opened.missing) {
      PrintError(opened.error);
      return kExitUsage;
    }
    if (opened.store) stored = opened.store->Entries();
  }
  // A screenshot never touches the player's save: it runs on the in-memory store (holding a copy of
  // the --data-dir store's values, so that what it stages for the picture is not written back).
  GameHostOptions options;
  options.headless = false;
  options.window.title = "Curbside screenshot";
  options.window.width = args.width;
  options.window.height = args.height;
  options.window.vsync = false;
  options.window.resizable = false;
  options.window.renderer.msaaSamples = args.msaa;
  options.window.renderer.renderScale = float(args.renderScale) / 100.0f;
  options.window.gles = args.gles;
  if (!args.ad.empty()) options.ads = AdOptions{};
  options.seed = args.seed;
  options.watchSceneFailures = false;
  options.prewarmTextures = true;
  double windowMs = -1;
  options.windowOpened = [&] { windowMs = MillisecondsSinceProcessStart(); };
  // Only a level takes its levels from --level-file.
  if (args.scene.empty()) options.levelFile = args.levelFile;
  GameHost::Started started = GameHost::Start(options);
  if (!started.host) return ExitForFault(started.fault, "no window: a display with OpenGL 3.3 is needed (try xvfb-run)");
  GameHost& host = *started.host;
  engine::Engine& engine = host.engine();
  engine::GameWindow* window = host.window();
  for (const engine::PrefEntry& e : stored) {
    switch (e.kind) {
      case engine::PrefKind::Int: engine::PlayerPrefs::SetInt(e.key, e.intValue); break;
      case engine::PrefKind::Float: engine::PlayerPrefs::SetFloat(e.key, e.floatValue); break;
      case engine::PrefKind::String: engine::PlayerPrefs::SetString(e.key, e.stringValue); break;
    }
  }
  StageAids(args);
  if (!StartScene(args)) return kExitUsage;
  int adStep = 0;
  double builtMs = -1;
  engine::SceneManager::AddSceneLoadedListener([&](const engine::Scene&) { builtMs = MillisecondsSinceProcessStart(); });

  double firstFrameMs = -1, sceneFrameMs = -1;
  window->SetFrameDrawnListener([&] {
    if (firstFrameMs < 0) firstFrameMs = MillisecondsSinceProcessStart();
    // The first frame that shows the scene through its camera.
    if (sceneFrameMs < 0 && engine::Camera::main()) sceneFrameMs = MillisecondsSinceProcessStart();
  });
  bool written = false;
  // The garage is opened in the menu once the menu has started (its first frame done), with the
  // chosen car on show.
  bool garageToOpen = args.scene == "garage";
  bool toReverse = args.scene.empty() && (args.reverse || args.view == "rear");
  int menuFrames = 0;
  std::vector<double> frameMs;
  using clock = std::chrono::steady_clock;
  for (int f = 1; f <= args.frames && !engine.quitRequested(); ++f) {
    if (garageToOpen && engine::SceneManager::GetActiveScene().buildIndex == content::kMainMenuScene && ++menuFrames > 1)
      garageToOpen = !content::OpenGarage(std::clamp(args.car, 0, 6));
    if (!args.ad.empty()) StageAd(args.ad, adStep);
    // Reverse, once the level's car stands on its start point.
    if (toReverse && GameManager::gm && GameManager::gm->Player) {
      HudManager::PressGear();
      toReverse = false;
    }
    if (f == args.frames)
      window->CaptureNextFrame([&](const engine::Image& image) { written = engine::WritePng(image, args.out); });
    auto t0 = clock::now();
    engine.Tick(1.0f / 60.0f);
    frameMs.push_back(std::chrono::duration<double, std::milli>(clock::now() - t0).count());
  }
  if (!written) {
    PrintError(fmt::format("could not write {}", args.out));
    return kExitFailed;
  }
  fmt::print("wrote {} ({}x{}, {} frames)\n", args.out, window->drawableWidth(), window->drawableHeight(), args.frames);
  if (args.stats) {
    // The first frames build the scene and upload meshes and textures; time the settled ones.
    std::vector<double> settled(frameMs.begin() + std::min<long>(long(frameMs.size()) / 2, 10), frameMs.end());
    const engine::RenderStats& s = window->renderer().stats();
    fmt::print("renderer {}, {}x multisampling\n", window->renderer().glRenderer(), window->renderer().msaaSamples());
    fmt::print("first frame {:.1f} ms after process start; first frame of the scene {:.1f} ms\n", firstFrameMs, sceneFrameMs);
    fmt::print("window open at {:.1f} ms, scene built at {:.1f} ms\n", windowMs, builtMs);
    fmt::print("frame median {:.2f} ms over {} frames (max {:.2f} ms)\n", Median(settled), settled.size(),
               settled.empty() ? 0.0 : *std::max_element(settled.begin(), settled.end()));
    fmt::print("last frame {} draw calls, {} triangles, {} vertices, {} particles, {} culled, {} interface batches\n", s.drawCalls,
               s.triangles, s.vertices, s.particles, s.culled, s.uiBatches);
    fmt::print("peak memory {:.1f} MB\n", PeakResidentMegabytes());
  }
  std::fflush(stdout);
  return kExitOk;
}

namespace {

int RunWindow(const CommonOptions& common, const ScreenshotArgs& args) {
  bool demo = args.scene == "demo";
  GameHostOptions options;
  options.headless = false;
  options.window.width = args.width;
  options.window.height = args.height;
  options.window.renderer.msaaSamples = args.msaa;
  options.window.renderer.renderScale = float(args.renderScale) / 100.0f;
  options.window.gles = args.gles;
  // The demo lot keeps nothing; a level is the game, one per data folder.
  if (!demo) options.store = SaveStore::DataDir;
  options.lockDataFolder = true;
  // A window nobody sees would wait for keys for ever.
  options.requireDisplay = true;
  options.dataDir = common.dataDir;
  options.seed = GameSeed(-1);  // played, not pictured: seeded from the clock as the game is
  options.watchSceneFailures = false;
  options.prewarmTextures = true;
  if (args.scene.empty()) options.levelFile = args.levelFile;
  GameHost::Started started = GameHost::Start(options);
  if (!started.host) return ExitForFault(started.fault, "no window: a display with OpenGL 3.3 is needed");
  GameHost& host = *started.host;
  engine::Engine& engine = host.engine();
  // Level scenes read the keyboard through their HUD (R is the gear button there); the demo lot
  // carries its own keyboard driver.
  if (!StartScene(args)) return kExitUsage;
  // In the demo the back button (Esc) leaves; in a level the game's own panels answer it.
  struct Quitter : engine::EngineSystem {
    engine::Engine& e;
    bool demo;
    Quitter(engine::Engine& en, bool d) : e(en), demo(d) {}
    void Render() override {
      if (demo && engine::Input::backButtonDown()) e.RequestQuit();
    }
  } quitter(engine, demo);
  engine.AddSystem(&quitter);
  auto t0 = std::chrono::steady_clock::now();
  long long frames = host.RunWindowed(args.runFor);
  engine.RemoveSystem(&quitter);
  if (args.stats) {
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    fmt::print("{} frames in {:.1f} s; peak memory {:.1f} MB\n", frames, seconds, PeakResidentMegabytes());
    std::fflush(stdout);
  }
  return kExitOk;
}

void AddSceneOptions(CLI::App* cmd, ScreenshotArgs& a) {
  cmd->add_option("--mode", a.mode, "Mode name, e.g. ClassicMode (default ClassicMode)");
  cmd->add_option("--level", a.level, "Level number within the mode (default 1)")->check(WholeNumber());
  cmd->add_option("--scene", a.scene, "'menu': the main menu; 'garage': the garage with --car on show; 'demo': the built-in demo parking lot (instead of a level)");
  cmd->add_option("--car", a.car, "Car number 0..6 (default 1)")->check(WholeNumber())->check(CLI::Range(0, 6));
  cmd->add_option("--level-file", a.levelFile, "Take the scene's levels from this level file")
      ->check(NotEmpty())
      ->check(NotAFolderOrPipe());
  cmd->add_option("--width", a.width, "Window width in points (default 1280)")->check(CLI::Range(64, 7680));
  cmd->add_option("--height", a.height, "Window height in points (default 720)")->check(CLI::Range(64, 4320));
  cmd->add_flag("--gles", a.gles, "Render through an OpenGL ES 3.0 context, as on a phone");
  cmd->add_option("--msaa", a.msaa, "Multisampling samples, 0 for none (default: 4, none on a software rasteriser)")
      ->check(CLI::Range(0, 16));
  cmd->add_option("--render-scale", a.renderScale,
                  "Draw the 3D view at PERCENT of the window and scale it up (default: as the quality level picks)")
      ->check(CLI::Range(25, 100));
}

}  // namespace

void AddScreenshotCommand(CLI::App& app, const CommonOptions& common, Action& action) {
  // Kept alive by the callback's copies, since the options fill it after this function has
  // returned.
  auto args = std::make_shared<ScreenshotArgs>();
  CLI::App* cmd = app.add_subcommand("screenshot",
                                     "Render a level (or --scene demo) in a window for F frames of 1/60 s and write the last "
                                     "frame as a PNG. Needs a display (xvfb-run works).");
  AddSceneOptions(cmd, *args);
  cmd->add_option("--frames", args->frames, "Frames to run before the picture (default 60)")->check(CLI::PositiveNumber);
  cmd->add_option("--out", args->out, "PNG file to write (default screenshot.png)")->check(NotEmpty());
  cmd->add_option("--seed", args->seed, "Seed of the game's random numbers (default 1)");
  cmd->add_option("--ad", args->ad,
                  "With the test ad network: 'banner', 'interstitial' or 'countdown' (a rewarded offer's please-wait) "
                  "asked for once the ads have started, about half a second in (use --frames 120 or more)")
      ->check(CLI::IsMember({"banner", "interstitial", "countdown"}));
  // "rear" needs no --reverse beside it; the frame loop derives that from the view.
  cmd->add_option("--view", args->view, "A level's camera view: 'chase', 'top' (over the car and the spot) or 'rear' (low, "
                                       "while reversing; implies --reverse)")
      ->check(CLI::IsMember({"chase", "top", "rear"}));
  cmd->add_flag("--reverse", args->reverse, "Engage reverse once the car stands: the guide lines show");
  cmd->add_flag("--flyover", args->flyover, "Let the level's opening fly-over over the spot play (otherwise the level counts as seen)");
  // Not giving the option leaves -1, which StageAids takes as "keep the stored sensor".
  cmd->add_option("--sensor", args->sensor, "Fit this garage sensor item to the car: 0 basic, 1 front, 2 dual, 3 all round")
      ->check(CLI::Range(0, 3));
  cmd->add_flag("--stats", args->stats, "Print frame times, time to the first frame and peak memory");
  cmd->callback([&, args] { action = [&common, args] { return RunScreenshotCommand(common, *args); }; });
}

void AddWindowCommand(CLI::App& app, const CommonOptions& common, Action& action) {
  // The same struct as for the screenshot. Fields without an option here, such as `frames`, `out`
  // or `view`, keep their defaults, and RunWindow reads none of them.
  auto args = std::make_shared<ScreenshotArgs>();
  CLI::App* cmd = app.add_subcommand("window",
                                     "Play in a window: a level (--mode, --level) or the demo lot (--scene demo). Arrows/WASD "
                                     "drive, space brakes, R changes gear, F11 full screen; Esc is the back button.");
  AddSceneOptions(cmd, *args);
  // 0 is accepted and equals the default, no time limit.
  cmd->add_option("--run-for", args->runFor, "Quit after SECONDS of real time (default: when the window closes)")
      ->check(CLI::NonNegativeNumber);
  cmd->add_flag("--stats", args->stats, "Print the frames run and the peak memory when the window closes");
  cmd->callback([&, args] { action = [&common, args] { return RunWindow(common, *args); }; });
}

}  // namespace cli
