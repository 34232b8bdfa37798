#include "app/play_command.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

#include "app/game_host.h"
#include "app/input_script.h"
#include "app/screenshot_command.h"
#include "app/script_touch.h"
#include "content/game_start.h"
#include "content/menu_scene.h"
#include "level/Autopilot.h"
#include "level/GameManager.h"
#include "level/HudManager.h"
#include "level/LevelEvents.h"
#include "level/LevelRating.h"
#include "level/ParkingAids.h"
#include "menu/MainMenuManager.h"
#include "platform/physics.h"
#include "platform/printable_text.h"
#include "state/AcrossLevels.h"
#include "state/GlobalManager.h"
#include "state/LevelRules.h"
#include "state/PrefKeys.h"

namespace cli {

using engine::GameObject;

namespace {

constexpr double kDefaultRunSeconds = 600;

struct PlayArgs {
  long long seed = -1;  // --seed; -1: from the clock
  bool headless = false;
  std::string mode;
  int level = 0;
  int car = -1;  // -1: the stored "SelectedCar"
  int bet = -1;  // --bet, opponent mode only; -1: the menu's first (default) bet
  std::string input;
  std::string levelFile;
  double runFor = -1;  // -1: until the level ends, at most kDefaultRunSeconds
  bool autoplay = false;
  bool stats = false;
  std::string screenshot;  // in a window: the frame drawn as the run ends, as a PNG
  AdOptions ads;
};

struct RunRecord {
  std::string outcome;  // set when the level ended
  bool reviveShown = false;
  int crashes = 0;
};

// Plays the script's commands as their times come. Presses and holds go through the interface
// layer by object name, exactly as a finger on the button would.
class ScriptPlayer {
 public:
  ScriptPlayer(std::vector<InputCommand> commands, engine::UiSystem& ui) : commands_(std::move(commands)), ui_(ui) {}

  // Commands not run yet, or holds not yet released.
  bool HasPending() const { return next_ < commands_.size() || !holds_.empty(); }

  void Apply(double now) {
    // Commands due before the level has placed its car wait for it.
    if (!GameManager::gm || !GameManager::gm->Player) return;
    for (; next_ < commands_.size() && commands_[next_].time <= now + 1e-9; ++next_) Run(commands_[next_]);
    std::erase_if(holds_, [&](const Hold& h) {
      if (h.until > now + 1e-9) return false;
      ui_.ReleaseByName(h.name);
      fmt::print("t={:.2f} release {}\n", now, engine::PrintableText(h.name));
      return true;
    });
  }

 private:
  struct Hold {
    std::string name;
    double until;
  };

  void Run(const InputCommand& c) {
    GameManager* gm = GameManager::gm.get();
    CarController* car = gm ? gm->PlayerController.get() : nullptr;
    switch (c.kind) {
      case InputCommand::Kind::Throttle:
        if (car) car->input.throttle = c.value;
        break;
      case InputCommand::Kind::Brake:
        if (car) car->input.brake = c.value;
        break;
      case InputCommand::Kind::Steer:
        if (car) car->input.steering = c.value;
        break;
      case InputCommand::Kind::Gear:
        HudManager::PressGear();
        break;
      case InputCommand::Kind::Press:
        Press(c);
        break;
      case InputCommand::Kind::Tap:
        fmt::print("t={:.2f} {}\n", c.time, engine::PrintableText(ScriptTap(c, ui_, engine::InputSystem::Current())));
        std::fflush(stdout);
        break;
      case InputCommand::Kind::Hold:
        if (ui_.PressByName(c.name)) {
          fmt::print("t={:.2f} hold {}\n", c.time, engine::PrintableText(c.name));
          holds_.push_back({c.name, c.time + c.seconds});
        } else {
          fmt::print("t={:.2f} hold {}: no active object of that name\n", c.time, engine::PrintableText(c.name));
        }
        break;
      case InputCommand::Kind::Back:
      case InputCommand::Kind::Autoplay:
        // Commands of whole-game runs (`curbside run --input`); a single level run has no use for them.
        fmt::print("t={:.2f} {}: ignored by play\n", c.time, c.kind == InputCommand::Kind::Back ? "back" : "autoplay");
        break;
    }
  }

  void Press(const InputCommand& c) {
    std::string covered = CoveredNotice(ui_, c.name);
    switch (ui_.ClickByName(c.name)) {
      case engine::ClickResult::Clicked:
        fmt::print("t={:.2f} press {}{}\n", c.time, engine::PrintableText(c.name), covered);
        break;
      case engine::ClickResult::NotFound:
        fmt::print("t={:.2f} press {}: no active object of that name\n", c.time, engine::PrintableText(c.name));
        break;
      case engine::ClickResult::NoHandler:
        fmt::print("t={:.2f} press {}: nothing to press there\n", c.time, engine::PrintableText(c.name));
        break;
      case engine::ClickResult::NotInteractable:
        fmt::print("t={:.2f} press {}: not clickable now\n", c.time, engine::PrintableText(c.name));
        break;
    }
    std::fflush(stdout);
  }

  std::vector<InputCommand> commands_;
  engine::UiSystem& ui_;
  size_t next_ = 0;
  std::vector<Hold> holds_;
};

// Runs the script from a surviving object in windowed play, where the window's runner owns the
// frame loop.
// Hands the level's car to the autopilot once the level has placed it.
void EngageAutopilot() {
  if (GameManager::gm)
    if (GameObject* car = GameManager::gm->Player.get(); car && !car->GetComponent<Autopilot>()) Autopilot::Engage(*car);
}

class ScriptDriver : public engine::ComponentOf<ScriptDriver> {
 public:
  std::shared_ptr<ScriptPlayer> player;
  bool autoplay = false;
  void Update() override {
    if (player) player->Apply(engine::Time::realtimeSinceStartup());
    if (autoplay) EngageAutopilot();
  }
};

void PrintEvent(const LevelEvent& e, RunRecord& record) {
  double t = engine::Time::realtimeSinceStartup();
  switch (e.kind) {
    case LevelEvent::Kind::Crash:
      ++record.crashes;
      fmt::print("t={:.2f} crash penalty={} coins={}\n", t, e.penalty, e.coins);
      break;
    case LevelEvent::Kind::ReviveOffer:
      record.reviveShown = true;
      fmt::print("t={:.2f} revive offer coins={}\n", t, e.coins);
      break;
    case LevelEvent::Kind::Parked:
      fmt::print("t={:.2f} parked\n", t);
      break;
    case LevelEvent::Kind::Complete:
      record.outcome = "complete";
      fmt::print("t={:.2f} complete coins={}\n", t, e.coins);
      break;
    case LevelEvent::Kind::Fail:
    case LevelEvent::Kind::AiFail:
      record.outcome = "fail";
      fmt::print("t={:.2f} fail coins={}\n", t, e.coins);
      break;
  }
  std::fflush(stdout);
}

// The level in a window at real frame times, with the script (if any) applied each frame.
void RunWindowed(GameHost& host, const std::shared_ptr<ScriptPlayer>& player, double runFor, bool autoplay) {
  engine::GameObject* driver = engine::GameObject::Create("InputScript");
  engine::DontDestroyOnLoad(driver);
  auto* scriptDriver = driver->AddComponent<ScriptDriver>();
  scriptDriver->player = player;
  scriptDriver->autoplay = autoplay;
  host.RunWindowed(runFor > 0 ? runFor : 0);
}

int Play(const CommonOptions& common, const PlayArgs& args, const CarTemplateSource& cars) {
  if (!CheckLevelChoice(args.mode, args.level)) return kExitUsage;
  bool opponent = args.mode == ModeNames::MultiPlayerParking;
  if (args.bet >= 0 && !opponent) {
    PrintError(fmt::format("--bet: only {} takes a bet", ModeNames::MultiPlayerParking));
    return kExitUsage;
  }
  if (args.headless && !args.screenshot.empty()) {
    PrintError("--screenshot: needs a window (leave out --headless)");
    return kExitUsage;
  }
  std::vector<InputCommand> commands;
  if (!args.input.empty()) {
    InputScriptResult script = LoadInputScript(args.input);
    if (script.error) {
      PrintError(*script.error);
      return kExitUsage;
    }
    commands = std::move(script.commands);
  }

  GameHostOptions options = PlayersGame(common.dataDir);
  options.headless = args.headless;
  options.ads = args.ads;
  options.seed = GameSeed(args.seed);
  options.stats = args.stats;
  options.levelFile = args.levelFile;
  options.frameSeconds = engine::Time::fixedDeltaTime;
  GameHost::Started started = GameHost::Start(options);
  if (!started.host)
    return ExitForFault(started.fault, "no window could be opened (no display, or no OpenGL 3.3); use --headless");
  GameHost& host = *started.host;
  engine::Engine& engine = host.engine();
  engine::GameWindow* window = host.window();
  int car = args.car >= 0 ? args.car : engine::PlayerPrefs::GetInt(PrefKeys::SelectedCar);
  engine::GameObject* carTemplate = cars ? cars(car) : nullptr;
  if (!carTemplate && args.car < 0) carTemplate = cars ? cars(0) : nullptr;  // a stored number out of range
  if (!carTemplate) {
    PrintError(fmt::format("--car: there is no car {}", car));
    return kExitUsage;
  }

  // What the menu does when a level button is pressed: the mode, the level number, the car.
  // The opponent mode stakes a bet as the menu does: the one chosen, else the menu's default.
  std::optional<int> bet;
  if (opponent) bet = args.bet >= 0 ? args.bet : content::kBets[0];
  if (std::string reason = content::StartLevel(args.mode, args.level, carTemplate, bet); !reason.empty()) {
    PrintError(reason);
    return kExitFailed;
  }

  RunRecord record;
  int token = LevelEvents::Subscribe([&](const LevelEvent& e) { PrintEvent(e, record); });
  auto player = std::make_shared<ScriptPlayer>(std::move(commands), *host.ui());
  // Leaving the level (restart, next level, menu) is part of the run: the new scene is reported
  // and, while the script has more to do, played on as a fresh level.
  bool initialLoad = true, sceneChanged = false;
  int sceneToken = engine::SceneManager::AddSceneLoadedListener([&](const engine::Scene& loaded) {
    if (std::exchange(initialLoad, false)) return;
    sceneChanged = true;
    if (player->HasPending()) record = {{}, false, record.crashes};
    fmt::print("t={:.2f} scene {} level {}\n", engine::Time::realtimeSinceStartup(), loaded.buildIndex, MainMenuManager::currentLevel);
    std::fflush(stdout);
  });
  double limit = args.runFor > 0 ? args.runFor : kDefaultRunSeconds;
  if (window && args.screenshot.empty()) {
    RunWindowed(host, player, args.runFor, args.autoplay);
  } else {
    // Fixed frames: headless as fast as it goes, or in a window for a screenshot of the run's end.
    engine::HeadlessRunner& runner = host.runner();
    runner.Step();  // builds the scene; its controller starts on the next frame
    int settleFrames = -1;  // frames left to run in a scene entered after the script's last command
    // The script and the limit count the run's unscaled time, which goes on while the game stands
    // still (settings open, an opponent level paused), as a player's clock would.
    while (engine::Time::realtimeSinceStartup() + 1e-4 < limit && !engine.quitRequested()) {
      player->Apply(engine::Time::realtimeSinceStartup());
      if (args.autoplay) EngageAutopilot();
      sceneChanged = false;
      runner.Step();
      bool more = player->HasPending();
      if (sceneChanged && !more) settleFrames = 2;  // let the new level start, then stop
      if (settleFrames >= 0 && settleFrames-- == 0) break;
      if (settleFrames < 0 && !record.outcome.empty() && !more) break;
      // A revive offer waits for a choice that only a later scripted press can make.
      if (record.reviveShown && GameManager::gm && GameManager::gm->RevivePanel &&
          GameManager::gm->RevivePanel->activeSelf() && !more)
        break;
    }
  }
  engine::SceneManager::RemoveSceneLoadedListener(sceneToken);
  LevelEvents::Unsubscribe(token);
  if (!host.sceneFailure().empty()) {
    PrintError(host.sceneFailure());
    return kExitFailed;
  }
  if (window && !args.screenshot.empty() && !WriteScreenshot(engine, *window, args.screenshot)) return kExitFailed;

  std::string outcome = record.outcome;
  if (outcome.empty()) {
    bool reviving = GameManager::gm && GameManager::gm->RevivePanel && GameManager::gm->RevivePanel->activeSelf();
    outcome = reviving ? "revive" : args.runFor > 0 ? "running" : "timeout";
  }
  const ParkingAids* aids = engine::FindObjectOfType<ParkingAids>();
  fmt::print("RESULT outcome={} coins={} progress={} crashes={} time={:.2f} scene={} level={} stars={} aids={}{}\n", outcome,
             engine::PlayerPrefs::GetInt(PrefKeys::Coins), engine::PlayerPrefs::GetInt(PrefKeys::ModeLevels(args.mode)),
             record.crashes, engine::Time::time(), engine::SceneManager::GetActiveScene().buildIndex, MainMenuManager::currentLevel,
             AcrossLevels::memory.lastStars, aids ? aids->Summary() : "none", SavedMark());
  if (args.stats) fmt::print("{}", host.frameStats().Summary());
  std::fflush(stdout);
  return engine::PlayerPrefs::UnsavedChanges() ? kExitFailed : kExitOk;
}

}  // namespace

void AddPlayCommand(CLI::App& app, const CommonOptions& common, Action& action, CarTemplateSource cars) {
  auto args = std::make_shared<PlayArgs>();
  CLI::App* play = app.add_subcommand(
      "play",
      "Play one level as the menu launches it, in a window or headless: prints a line per game event (crash, "
      "revive offer, parked, complete, fail, scene change) and ends with 'RESULT outcome=... coins=N progress=N "
      "crashes=N time=S scene=N level=N stars=N aids=...'.");
  play->add_flag("--headless", args->headless, "Run without a window, as fast as possible");
  AddAdOptions(*play, args->ads);
  play->add_option("--mode", args->mode, "Mode name, e.g. ClassicMode")->required();
  play->add_option("--level", args->level, "Level number within the mode (1..20 or 1..40)")
      ->required()
      ->check(WholeNumber());
  play->add_option("--car", args->car, "Car number 0..6 (default: the stored SelectedCar)")->check(WholeNumber(0));
  play->add_option("--bet", args->bet,
                   "MultiPlayerParking: the coins staked (default: the menu's first bet, 50); refused when the "
                   "saved coins do not cover it")
      ->check(WholeNumber(1));
  play->add_option("--input", args->input, "Timed input script (see input_script.h)")->check(NotEmpty());
  play->add_option("--level-file", args->levelFile, "Play the scene's levels from this level file")
      ->check(NotEmpty())
      ->check(NotAFolderOrPipe());
  play->add_flag("--autoplay", args->autoplay, "Let the autopilot drive the car to the spot");
  AddSeedOption(play, args->seed);
  play->add_flag("--stats", args->stats,
                 "At the end, print what a frame cost (mean, p50, p99 of the frame, its fixed steps, its render) and "
                 "the peak memory");
  play->add_option("--run-for", args->runFor,
                   "Stop after SECONDS of run time, which goes on while the game is paused (default: when the level "
                   "ends, at most 600)")
      ->check(PositiveSeconds());
  play->add_option("--screenshot", args->screenshot, "In a window: write the frame drawn as the run ends to this PNG file");
  play->callback([&, args, cars] { action = [&common, args, cars] { return Play(common, *args, cars); }; });
}

}  // namespace cli
