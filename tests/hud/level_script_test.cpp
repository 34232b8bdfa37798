// End to end through the game binary: a scripted run backs into a cone twice to reach the revive
// offer, watches the rewarded ad that pays for the revive (the test ad network's video runs its
// countdown and closes by itself headless), parks, doubles its cash with a second rewarded ad, and
// presses next, ending in the next level's scene. Every press goes through the interface by the
// button's name.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>

#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

using testing_support::RunBinary;
using testing_support::TempDir;

// The challenge scene's levels (crash limit 2), with a cone behind the first level's start.
std::string LevelsWithAConeBehindTheStart(const TempDir& dir) {
  std::ifstream in(std::string(CURBSIDE_ASSET_DIR) + "/levels/scene_13.json");
  nlohmann::json levels = nlohmann::json::parse(in);
  levels["levels"][0]["children"].push_back({{"name", "ConeBehind"},
                                             {"tag", "crash"},
                                             {"position", {0, 0, -4}},
                                             {"colliders", {{{"shape", "box"}, {"center", {0, 0.4, 0}}, {"size", {0.45, 0.8, 0.45}}}}},
                                             {"visual", {{"mesh", "cone"}}}});
  std::string path = (dir / "levels.json").string();
  std::ofstream(path) << levels.dump();
  return path;
}

std::string Write(const TempDir& dir, const std::string& name, const std::string& text) {
  std::string path = (dir / name).string();
  std::ofstream(path) << text;
  return path;
}

// The lines of `out` that start with "t=", without their times, in order.
std::vector<std::string> Events(const std::string& out) {
  std::vector<std::string> events;
  size_t start = 0;
  while (start < out.size()) {
    size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    std::string line = out.substr(start, end - start);
    if (line.rfind("t=", 0) == 0) events.push_back(line.substr(line.find(' ') + 1));
    start = end + 1;
  }
  return events;
}

}  // namespace

// Backs into the cone, pulls away, backs into it again: the second crash is the limit.
constexpr const char* kCrashTwice =
    "0 press GearBox\n"
    "0.3 throttle 0.5\n"
    "2.0 throttle 0\n"
    "2.0 press GearBox\n"
    "2.3 throttle 0.4\n"
    "3.0 throttle 0\n"
    "3.0 brake 1\n"
    "3.3 brake 0\n"
    "3.3 press GearBox\n"
    "3.6 throttle 0.5\n"
    "5.0 throttle 0\n";

TEST(LevelScript, CrashToTheReviveOfferWatchTheAdReviveParkDoubleTheCashAndGoOn) {
  TempDir dir;
  std::string data = (dir / "data").string();
  std::string levels = LevelsWithAConeBehindTheStart(dir);
  std::string script = Write(dir, "revive_and_next.txt",
                             std::string(kCrashTwice) +
                             "# the revive's ad: 7 s of please-wait, then a 5 s video; back on the start point, drive\n"
                             "# forward into the bay\n"
                             "5.5 press ReviveBtn\n"
                             "20 press GearBox\n"
                             "20.3 throttle 0.5\n"
                             "# double the cash with another ad, then on to the next level\n"
                             "34 press DoubleCashBtn\n"
                             "52 press NextBtn\n");
  ASSERT_EQ(RunBinary({"prefs", "set", "Coins", "int", "100", "--data-dir", data}).exitCode, 0);
  auto r = RunBinary({"play", "--headless", "--mode", "ChallengeMode", "--level", "1", "--car", "0", "--input", script,
                      "--level-file", levels, "--data-dir", data});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::vector<std::string> expected = {
      "press GearBox",
      "crash penalty=10 coins=90",
      "press GearBox",
      "press GearBox",
      "crash penalty=0 coins=90",
      "revive offer coins=90",
      "press ReviveBtn",
      "press GearBox",
      "parked",
      "complete coins=140",
      "press DoubleCashBtn",
      "press NextBtn",
      "scene 13 level 2",
  };
  EXPECT_EQ(Events(r.out), expected) << r.out;
  // Each ad ran to its end and paid once: the revive, then 50 coins more, once.
  const std::string watched = "ad rewarded opening\nad rewarded paid\nad rewarded earned_reward\nad rewarded closed\n";
  size_t first = r.out.find(watched);
  ASSERT_NE(first, std::string::npos) << r.out;
  EXPECT_LT(first, r.out.find("press GearBox", r.out.find("press ReviveBtn"))) << "the revive came before driving on";
  EXPECT_NE(r.out.find(watched, first + watched.size()), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("RESULT outcome=complete coins=190 progress=1 crashes=2 "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" scene=13 level=2 "), std::string::npos) << r.out;
}

// REVIVE when no ad can pay: no fill, no network, too little memory for a rewarded ad, or a video
// closed before its end. The offer stays up and nothing is paid.
TEST(LevelScript, AReviveWhoseAdCannotPayLeavesTheOfferUp) {
  TempDir dir;
  std::string levels = LevelsWithAConeBehindTheStart(dir);
  std::string noFill = Write(dir, "no_fill.json", R"({"formats": {"rewarded": {"fill": 0}}})");
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::string extra;  // script lines after the press
    bool shown;         // a video came on screen
  } cases[] = {
      {"no fill", {"--ad-network", noFill}, "", false},
      {"offline", {"--offline"}, "", false},
      {"low memory", {"--free-memory", "330"}, "", false},
      {"closed early", {}, "14 press AdCloseBtn\n", true},
  };
  for (const Case& c : cases) {
    std::string data = (dir / c.what).string();
    std::string script = Write(dir, std::string(c.what) + ".txt",
                               std::string(kCrashTwice) + "5.5 press ReviveBtn\n" + c.extra + "24 press GearBox\n");
    ASSERT_EQ(RunBinary({"prefs", "set", "Coins", "int", "100", "--data-dir", data}).exitCode, 0);
    std::vector<std::string> args{"play", "--headless", "--mode", "ChallengeMode", "--level", "1", "--car", "0",
                                  "--input", script, "--level-file", levels, "--data-dir", data};
    args.insert(args.end(), c.options.begin(), c.options.end());
    auto r = RunBinary(args);
    ASSERT_EQ(r.exitCode, 0) << c.what << r.err;
    EXPECT_EQ(r.out.find("ad rewarded earned_reward"), std::string::npos) << c.what << r.out;
    EXPECT_EQ(r.out.find("ad rewarded opening") != std::string::npos, c.shown) << c.what << r.out;
    EXPECT_NE(r.out.find("RESULT outcome=revive coins=90 "), std::string::npos) << c.what << r.out;
  }
}

TEST(LevelScript, PressingAButtonThatIsNotThereOrNotClickableIsReported) {
  TempDir dir;
  std::string script = Write(dir, "presses.txt",
                             "0.5 press PauseBtn\n"
                             "0.6 press PauseBtn\n"
                             "0.7 press NoSuchBtn\n"
                             "1.4 press PromotionCloseBtn\n"  // the pause's interstitial, over the panel
                             "1.5 press ResumeBtn\n"
                             "1.6 press PauseBtn\n");
  auto r = RunBinary({"play", "--headless", "--mode", "ClassicMode", "--level", "3", "--input", script, "--run-for", "3",
                      "--data-dir", (dir / "data").string()});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::vector<std::string> expected = {
      "press PauseBtn",
      "press PauseBtn: not clickable now",
      "press NoSuchBtn: no active object of that name",
      "press PromotionCloseBtn",
      "press ResumeBtn",
      "press PauseBtn",
  };
  EXPECT_EQ(Events(r.out), expected) << r.out;
}
