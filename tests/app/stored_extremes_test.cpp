// Every integer the game stores, set to either end of the 32-bit range (as an edited store may hold
// it), then the game played through the menu, the garage and levels, and every command run: nothing
// overflows (the sanitizer build aborts on it) and every run ends as usual.
#include <gmock/gmock.h>

#include <fstream>
#include <limits>

#include "app/data_dir.h"
#include "runtime/sqlite_prefs_store.h"
#include "state/PrefKeys.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

using testing_support::BinaryResult;
using testing_support::RunBinary;
using testing_support::TempDir;

std::vector<std::string> StoredIntegerKeys() {
  std::vector<std::string> keys{
      std::string(PrefKeys::Coins),          std::string(PrefKeys::Tutorial),
      std::string(PrefKeys::CurrentLevel),   std::string(PrefKeys::SelectedCar),
      std::string(PrefKeys::AllCarsBought),  std::string(PrefKeys::TotalPaints),
      std::string(PrefKeys::AllPaints),      std::string(PrefKeys::TotalRims),
      std::string(PrefKeys::AllRims),        std::string(PrefKeys::CameraView),
      std::string(PrefKeys::LargeControls),  std::string(PrefKeys::ColourSafeSpot),
      std::string(PrefKeys::SlowAssist),     std::string(PrefKeys::OneGBDeviceCount),
      std::string(PrefKeys::LowEndDeviceCount), std::string(PrefKeys::DayCounter),
      std::string(PrefKeys::AppOpenShown),   std::string(PrefKeys::AiCar),
      std::string(PrefKeys::SessionCount),   std::string(PrefKeys::OneDaysSinceInstalled),
      std::string(PrefKeys::isResession),    std::string(PrefKeys::MultiplayerModeUnlock),
      std::string(PrefKeys::UnlockModernMode), std::string(PrefKeys::UnlockSnowMode),
  };
  for (std::string_view mode : ModeNames::All) {
    keys.push_back(PrefKeys::ModeLevels(mode));
    keys.push_back(PrefKeys::ModeUnlocked(mode));
    for (int level : {1, 2, 20})
      for (const std::string& key : {PrefKeys::LevelStars(mode, level), PrefKeys::LevelFlyoverSeen(mode, level)})
        keys.push_back(key);
  }
  for (int car = 0; car < 7; ++car)
    for (const std::string& key :
         {PrefKeys::CarBought(car), PrefKeys::CarPaint(car), PrefKeys::CarRims(car), PrefKeys::CarDecals(car),
          PrefKeys::CarSensor(car)})
      keys.push_back(key);
  for (int item = 0; item < 20; ++item)
    for (const std::string& key :
         {PrefKeys::PaintItem(item), PrefKeys::RimsItem(item), PrefKeys::DecalsItem(item), PrefKeys::SensorsItem(item)})
      keys.push_back(key);
  return keys;
}

TEST(StoredExtremes, TheGameAndEveryCommandRunOnEitherEndOfTheRange) {
  for (int32_t extreme : {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()}) {
    SCOPED_TRACE(extreme);
    TempDir dir;
    const std::string data = (dir / "data").string();
    {
      auto opened = engine::SqlitePrefsStore::Open(cli::StoreFile(data));
      ASSERT_TRUE(opened.store) << opened.error;
      for (const std::string& key : StoredIntegerKeys()) opened.store->SetInt(key, extreme);
      opened.store->SetString(PrefKeys::Mode, ModeNames::ClassicMode);
    }
    // Through the menu into the garage and back, a mode's level pages and a level the autopilot drives.
    const std::string script = (dir / "script.txt").string();
    std::ofstream(script) << "4 press garrageBtn\n5 press NextCarBtn\n6 press GarageBackBtn\n8 press StartBtn\n"
                             "10 press ClassicMode\n11 press Level1\n12 autoplay\n";
    auto run = [&](std::vector<std::string> args) {
      args.insert(args.end(), {"--data-dir", data});
      BinaryResult r = RunBinary(args);
      // Exit 0 or 1 (a refusal); a signal or a sanitizer's abort is neither.
      EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 1) << args[0] << " " << args[1] << ": " << r.exitCode << "\n"
                                                       << r.err.substr(0, 2000);
      return r;
    };
    BinaryResult game = run({"run", "--headless", "--offline", "--run-for", "40", "--input", script});
    EXPECT_EQ(game.exitCode, 0) << game.err.substr(0, 2000);
    for (std::string_view mode : {ModeNames::ClassicMode, ModeNames::TimeAttackMode, ModeNames::MultiPlayerParking})
      run({"play", "--headless", "--offline", "--mode", std::string(mode), "--level", "1", "--autoplay"});
    run({"prefs", "list"});
    run({"prefs", "get", "Coins"});
    run({"prefs", "set", "Coins", "int", "1"});
    run({"analytics", "list"});
    run({"notifications", "list"});
    run({"notifications", "cancel-all"});
    run({"analytics", "clear"});
  }
}

}  // namespace
