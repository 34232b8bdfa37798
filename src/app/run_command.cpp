/*
 * Drives the whole game from its first scene and reports what happens as text lines. The command's
 * setup fills a shared argument record and leaves an action behind; that action checks the
 * arguments, starts the host, subscribes the printers and then loads the first scene. From there
 * the frames come either from the window's own loop in real time or from a loop here in fixed
 * steps, which also feeds the input script. Scene failures, the final summary and the exit code
 * are settled after the loop, in that order.
 */
#include "app/run_command.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "app/game_host.h"
#include "app/game_script.h"
#include "app/input_script.h"
#include "app/screenshot_command.h"
#include "content/game_start.h"
#include "level/LevelEvents.h"
#include "state/PrefKeys.h"

namespace cli {

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct RunArgs {
  long long seed = -1;  // --seed; -1: from the clock
  bool headless = false;
  double seconds = -1;  // -1: 10 s headless, until quit in a window
  std::string input;
  std::string screenshot;
  bool stats = false;
  int width = 1280, height = 720;  // the window's size in points
  AdOptions ads;
};

// Reports a bad script itself, so the caller only has to return; `commands` is replaced only on
// success.
bool ReadScript(const std::string& path, std::vector<InputCommand>& commands) {
  InputScriptResult script = LoadInputScript(path);
  if (script.error) {
    PrintError(*script.error);
    return false;
  }
  commands = std::move(script.commands);
  return true;
}

// What the run leaves in the store: the coins and every mode's progress.
void PrintSummary() {
  std::string progress;
  // Each entry brings its own leading space and modes at zero are left out, so two levels of
  // ClassicMode alone add " ClassicMode=2" and a new store adds nothing.
  for (std::string_view mode : ModeNames::All)
    if (int levels = engine::PlayerPrefs::GetInt(PrefKeys::ModeLevels(mode)); levels > 0)
      progress += fmt::format(" {}={}", mode, levels);
  fmt::print("END coins={} tutorial={}{}{}\n", engine::PlayerPrefs::GetInt(PrefKeys::Coins),
             engine::PlayerPrefs::GetInt(PrefKeys::Tutorial), progress, SavedMark());
  std::fflush(stdout);
}

int RunGame(const CommonOptions& common, const RunArgs& args) {
  std::vector<InputCommand> commands;
  // Usage errors are settled before the host starts, so a bad script or option never opens a
  // window.
  if (!args.input.empty() && !ReadScript(args.input, commands)) return kExitUsage;
  bool windowed = !args.headless;
  if (!windowed && !args.screenshot.empty()) {
    PrintError("--screenshot: needs a window (leave out --headless)");
    return kExitUsage;
  }

  GameHostOptions options = PlayersGame(common.dataDir);
  options.headless = !windowed;
  options.window.width = args.width;
  options.window.height = args.height;
  options.headlessInput = true;
  options.ads = args.ads;
  options.seed = GameSeed(args.seed);
  options.stats = args.stats;
  options.frameSeconds = kFrame;
  GameHost::Started started = GameHost::Start(options);
  if (!started.host)
    return ExitForFault(started.fault, "no window could be opened (no display or no OpenGL 3.3); try --headless");
  GameHost& host = *started.host;
  engine::Engine& engine = host.engine();
  engine::GameWindow* window = host.window();

  // The listeners are in place before StartGame, so nothing it loads or raises goes unprinted.
  engine::SceneManager::AddSceneLoadedListener(PrintSceneLoaded);
  int events = LevelEvents::Subscribe(PrintLevelEvent);
  GameScript script(std::move(commands), *host.ui(), *host.input());
  content::StartGame();

  // Zero means no time limit: without --run-for a window gets 0 and a headless run 10, while
  // --run-for 5 gives 5 in both.
  double limit = args.seconds > 0 ? args.seconds : windowed ? 0 : 10;
  // A script or a screenshot forces fixed steps even in a window; only a plain windowed run
  // follows real time.
  bool fixedSteps = !windowed || !args.screenshot.empty() || !args.input.empty();
  if (!fixedSteps) {
    // Real time in a window: the game as a player meets it.
    host.RunWindowed(limit);
  } else {
    // Fixed frames, so that a script's times and a screenshot's moment are the same on every run.
    engine::HeadlessRunner& runner = host.runner();
    // The small tolerance keeps rounding in the summed frame times from leaving the clock just
    // under the limit and adding a frame.
    while (!engine.quitRequested() && (limit <= 0 || engine::Time::realtimeSinceStartup() + 1e-6 < limit)) {
      // The script counts the run's unscaled time, as the limit does: it goes on while the game
      // stands still (settings open), so a script can change the settings and resume.
      script.Apply(engine::Time::realtimeSinceStartup());
      runner.Step();
    }
    // The capture ticks the engine one further frame, so the picture lies 1/60 s past the loop's
    // end; the level events stay subscribed until then.
    if (window && !args.screenshot.empty() && !WriteScreenshot(engine, *window, args.screenshot, kFrame)) {
      LevelEvents::Unsubscribe(events);
      return kExitFailed;
    }
  }
  LevelEvents::Unsubscribe(events);
  // Checked before the quit line, because a scene failure also asks the engine to quit and would
  // otherwise read as a normal exit.
  if (!host.sceneFailure().empty()) {
    PrintError(host.sceneFailure());
    return kExitFailed;
  }
  if (engine.quitRequested()) fmt::print("t={:.2f} quit\n", engine::Time::realtimeSinceStartup());
  PrintSummary();
  if (args.stats) fmt::print("{}", host.frameStats().Summary());
  // Changes that could not be saved fail the command even though the summary has been printed.
  return engine::PlayerPrefs::UnsavedChanges() ? kExitFailed : kExitOk;
}

}  // namespace

void AddRunCommand(CLI::App& app, const CommonOptions& common, Action& action) {
  // Shared because the parser and the stored action use it after this function has returned;
  // `common` is held by reference and must outlive the action.
  auto args = std::make_shared<RunArgs>();
  CLI::App* run = app.add_subcommand(
      "run",
      "Start the game at its first scene, in a window (or --headless), and print 't=TIME scene INDEX NAME' as each "
      "scene becomes active; at the end, 'END coins=N tutorial=N MODE=LEVELS ...'. The menu's quit ends the run.");
  run->add_flag("--headless", args->headless, "Run without a window, stepping the game as fast as it goes");
  AddAdOptions(*run, args->ads);
  // A repeated option takes its last value: --run-for 5 --run-for 8 runs for 8 seconds.
  run->add_option("--run-for", args->seconds,
                  "Stop after SECONDS of run time (default: 10 headless; in a window, when the game quits)")
      ->check(PositiveSeconds())
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  run->add_option("--input", args->input,
                  "Timed input script: 'TIME press NAME', 'TIME hold NAME SECONDS', 'TIME throttle|brake|steer V', "
                  "'TIME gear', 'TIME back', 'TIME autoplay' (TIME in seconds of run time since the start, which goes on "
                  "while the game is paused)")
      ->check(NotEmpty());
  AddSeedOption(run, args->seed);
  run->add_flag("--stats", args->stats,
                "At the end, print what a frame cost (mean, p50, p99 of the frame, its fixed steps, its render) and "
                "the peak memory");
  run->add_option("--width", args->width, "Window width in points (default 1280)")->check(CLI::Range(64, 7680));
  run->add_option("--height", args->height, "Window height in points (default 720)")->check(CLI::Range(64, 4320));
  run->add_option("--screenshot", args->screenshot,
                  "In a window: write the frame drawn when --run-for ends to this PNG file")
      ->check(NotEmpty());
  run->callback([&, args] { action = [&common, args] { return RunGame(common, *args); }; });
}

}  // namespace cli
