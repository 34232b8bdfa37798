// The garage from scene 0, as a player reaches it: five Classic levels earn 250 coins, the garage
// sells car 1 and a paint for it, and the next level is driven in that car wearing that paint; a
// second start of the game finds both. Once through the command line (`run --input`, then
// `prefs list`), once in this process, where the test reads the shared materials the level's car
// is drawn with.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/data_dir.h"
#include "app/input_script.h"
#include "content/car_visuals.h"
#include "content/game_start.h"
#include "content/level_file.h"
#include "content/garage_looks.h"
#include "level/Autopilot.h"
#include "level/GameManager.h"
#include "runtime/headless_runner.h"
#include "runtime/input_system.h"
#include "runtime/physics_world.h"
#include "runtime/ui_system.h"
#include "state/RunState.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

using testing_support::BinaryResult;
using testing_support::RunBinary;
using testing_support::TempDir;

constexpr int kPaint = 3;  // racing red, 60 coins

// Earn, shop, drive: the times leave each autopiloted level room to finish.
constexpr const char* kShopping =
    "4 press StartBtn\n"
    "5 press ClassicMode\n"
    "6 press Level1\n"
    "7 autoplay\n"
    "20 press NextBtn\n"
    "21 autoplay\n"
    "34 press NextBtn\n"
    "35 autoplay\n"
    "48 press NextBtn\n"
    "49 autoplay\n"
    "62 press NextBtn\n"
    "63 autoplay\n"
    "76 press MenuBtn\n"
    "77.9 press AdCloseBtn\n"  // the menu's interstitial covers the garage button
    "78 press garrageBtn\n"
    "79 press NextCarBtn\n"
    "80 press BuyCarBtn\n"
    "81 press PaintsTab\n"
    "82 press Paint3\n"
    "83 press GetButton\n"
    "84 press GarageBackBtn\n"
    "85 press StartBtn\n"
    "86 press ClassicMode\n"
    "87.7 press Level6\n";
constexpr double kShoppingRun = 92;
// A later start: straight to the next level.
constexpr const char* kNextDay =
    "4 press StartBtn\n"
    "5 press ClassicMode\n"
    "6.7 press Level6\n";
constexpr double kNextDayRun = 9;

bool Has(const std::string& out, const std::string& part) { return out.find(part) != std::string::npos; }

TEST(GarageEndToEnd, TheCommandLineRunBuysAndPaintsCarOneAndTheStoreKeepsIt) {
  TempDir dir;
  std::string data = (dir.path() / "data").string();
  std::string script = (dir.path() / "shopping.txt").string();
  std::ofstream(script) << kShopping;
  BinaryResult run = RunBinary({"run", "--headless", "--run-for", std::to_string(kShoppingRun), "--input", script,
                                "--data-dir", data});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const char* line : {"complete coins=250\n", "scene 2 Mainmenu\n", "press garrageBtn: clicked\n", "press BuyCarBtn: clicked\n",
                           "press Paint3: clicked\n", "press GetButton: clicked\n", "press GarageBackBtn: clicked\n",
                           "press Level6: clicked\n", "END coins=40 tutorial=1 ClassicMode=5\n"})
    EXPECT_TRUE(Has(run.out, line)) << line << "\n" << run.out;
  EXPECT_TRUE(Has(run.out.substr(run.out.find("press Level6")), "scene 3 Classic1\n")) << run.out;

  BinaryResult list = RunBinary({"prefs", "list", "--data-dir", data});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  for (const char* entry : {"Car1Bought\tint\t1\n", "SelectedCar\tint\t1\n", "Car1Paint\tint\t3\n", "Paint3\tint\t1\n",
                            "TotalPaints\tint\t1\n", "Car0Paint\tint\t5\n", "Coins\tint\t40\n"})
    EXPECT_TRUE(Has(list.out, entry)) << entry << "\n" << list.out;
}

// The game in this process, from scene 0, on a save store file, driven by an input script as the
// command line's run drives it: presses through the interface, the autopilot for "autoplay".
struct GameRun {
  engine::Engine engine;
  engine::PhysicsWorld physics{engine};
  engine::InputSystem input;
  engine::UiSystem ui;
  engine::HeadlessRunner runner{engine, 1.0f / 60.0f};

  GameRun(const std::string& dataDir) {
    ResetSharedRunState();
    cli::UseStore(engine, dataDir);
    engine.AddSystem(&input);
    ui.Install();
    content::SetAssetRoot(CURBSIDE_ASSET_DIR);
    content::StartGame();
  }
  ~GameRun() {
    engine.RemoveSystem(&input);
    ResetSharedRunState();
  }
  void Play(const char* script, double seconds) {
    cli::InputScriptResult parsed = cli::ParseInputScript(script);
    ASSERT_FALSE(parsed.error) << *parsed.error;
    size_t next = 0;
    bool autoplay = false;
    while (engine::Time::realtimeSinceStartup() + 1e-6 < seconds) {
      double now = engine::Time::realtimeSinceStartup();
      for (; next < parsed.commands.size() && parsed.commands[next].time <= now + 1e-9; ++next) {
        const cli::InputCommand& c = parsed.commands[next];
        if (c.kind == cli::InputCommand::Kind::Autoplay) {
          autoplay = true;
        } else if (c.name == "AdCloseBtn") {
          // This run has no ad network: no ad to close.
        } else {
          ASSERT_EQ(c.kind, cli::InputCommand::Kind::Press);
          EXPECT_EQ(ui.ClickByName(c.name), engine::ClickResult::Clicked) << c.name << " at " << c.time;
        }
      }
      GameManager* gm = GameManager::gm.get();
      if (autoplay && gm && gm->Player) {
        autoplay = false;
        ASSERT_TRUE(Autopilot::Engage(*gm->Player));
      }
      runner.Step();
    }
  }
  // The level's own copy of the player's car, and the shared body material its renderer draws with.
  engine::MaterialPtr LevelCarBody() const {
    GameManager* gm = GameManager::gm.get();
    engine::GameObject* car = gm ? gm->Player.get() : nullptr;
    engine::Transform* body = car ? car->transform().Find("Body") : nullptr;
    auto* renderer = body ? body->gameObject()->GetComponent<engine::MeshRenderer>() : nullptr;
    return renderer ? renderer->sharedMaterial() : nullptr;
  }
};

TEST(GarageEndToEnd, TheLevelCarWearsThePaintBoughtForItInThisRunAndTheNext) {
  TempDir dir;
  std::string data = (dir.path() / "data").string();
  const Paints& red = content::garage_looks::PaintSets()[kPaint];
  {
    GameRun game(data);
    game.Play(kShopping, kShoppingRun);
    ASSERT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 3);
    engine::MaterialPtr body = game.LevelCarBody();
    ASSERT_TRUE(body);
    EXPECT_EQ(body, CarMaterialsFor(1).body) << "the level drives car 1, with car 1's shared paint";
    EXPECT_EQ(body->color, red.MainColor);
    EXPECT_EQ(body->GetColor("_ColOut"), red.OuterColor);
    EXPECT_EQ(body->GetColor("_ColIn"), red.InnerColor);
  }
  // A new start of the game begins with the factory look in its materials, as a new process would.
  const Paints& factory = content::garage_looks::PaintSets()[5];
  CarMaterialsFor(1).body->color = factory.MainColor;
  CarMaterialsFor(1).body->SetColor("_ColOut", factory.OuterColor);
  {
    GameRun game(data);
    game.Play(kNextDay, kNextDayRun);
    ASSERT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 3);
    engine::MaterialPtr body = game.LevelCarBody();
    ASSERT_TRUE(body);
    EXPECT_EQ(body, CarMaterialsFor(1).body);
    EXPECT_EQ(body->color, red.MainColor) << "the paint is kept from the earlier run";
    EXPECT_EQ(body->GetColor("_ColOut"), red.OuterColor);
  }
}

}  // namespace
