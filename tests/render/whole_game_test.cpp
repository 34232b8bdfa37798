// The game as a player meets it: the whole game in a window from scene 0 under Xvfb, a level entered
// from the main menu by an input script (start, a mode card, level 1), and the level drawn as
// `screenshot` draws it: the lot, its cars and surroundings, not a black plane. Skipped only when no
// Xvfb is installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "runtime/png_writer.h"
#include "support/temp_dir.h"
#include "support/xvfb.h"

namespace {

namespace fs = std::filesystem;
using testing_support::XvfbServer;

struct PictureStats {
  size_t colours = 0;      // distinct colours, every other pixel of every other row
  double darkLower = 0;    // share of near-black pixels (luma below 25) in the lower half
};

PictureStats StatsOf(const engine::Image& img) {
  std::set<uint32_t> colours;
  int dark = 0, lower = 0;
  for (int y = 0; y < img.height(); y += 2)
    for (int x = 0; x < img.width(); x += 2) {
      engine::Rgba8 p = img.GetPixel(x, y);
      colours.insert(uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b);
      if (y >= img.height() / 2) {
        ++lower;
        dark += 0.3 * p.r + 0.59 * p.g + 0.11 * p.b < 25;
      }
    }
  return {colours.size(), lower ? double(dark) / lower : 0};
}

struct ModeCase {
  const char* card;       // the mode card pressed in the menu, named after its mode
  int scene;              // the build index of its levels 1..20
  const char* unlockKey;  // a mode sold in the menu: the key that opens it, or null
};

class WholeGameTest : public ::testing::TestWithParam<ModeCase> {
 protected:
  static void SetUpTestSuite() {
    std::string xvfb = testing_support::FindXvfb();
    if (xvfb.empty()) return;
    server_ = new XvfbServer;
    if (!server_->Start(xvfb, (fs::temp_directory_path() / ("curbside_xvfb_" + std::to_string(getpid()) + ".log")).string())) {
      delete server_;
      server_ = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    if (testing_support::FindXvfb().empty()) GTEST_SKIP() << "no Xvfb installed";
    ASSERT_NE(server_, nullptr) << "Xvfb did not start";
  }
  static std::string Slurp(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  static inline XvfbServer* server_ = nullptr;
};

TEST_P(WholeGameTest, ALevelEnteredFromTheMenuIsDrawnLikeItsScreenshot) {
  const ModeCase& c = GetParam();
  testing_support::TempDir dir;
  std::string data = dir.path().string();
  if (c.unlockKey) {
    ASSERT_EQ(server_->RunGame({"prefs", "set", c.unlockKey, "int", "1", "--data-dir", data}, (dir / "prefs.log").string()), 0);
  }
  // Splash and loading take the first four seconds; then start, the mode card and its level 1, and
  // the level's opening fly-over over the spot (4 s) before the picture.
  std::ofstream(dir / "menu.txt") << "4 press StartBtn\n5.7 press " << c.card << "\n6.2 press Level1\n";
  fs::path played = dir / "played.png", shot = dir / "shot.png";
  // Classic level 1 is a new player's first way in, with the ads as they meet them; the others
  // play offline, so that no ad's timing moves their presses.
  std::vector<std::string> run = {"run", "--run-for", "11", "--width", "640", "--height", "360", "--input",
                                  (dir / "menu.txt").string(), "--screenshot", played.string(), "--data-dir", data};
  if (c.scene != 3) run.insert(run.begin() + 1, "--offline");
  ASSERT_EQ(server_->RunGame(run, (dir / "run.log").string()), 0)
      << Slurp(dir / "run.log");
  std::string log = Slurp(dir / "run.log");
  ASSERT_NE(log.find(" scene " + std::to_string(c.scene) + " "), std::string::npos) << "the level was not entered:\n" << log;
  ASSERT_EQ(server_->RunGame({"screenshot", "--mode", c.card, "--level", "1", "--car", "0", "--frames", "60", "--width", "640", "--height", "360", "--out",
                              shot.string()},
                             (dir / "shot.log").string()),
            0)
      << Slurp(dir / "shot.log");

  engine::Image playedImage, shotImage;
  ASSERT_TRUE(engine::ReadPng(played.string(), playedImage));
  ASSERT_TRUE(engine::ReadPng(shot.string(), shotImage));
  PictureStats p = StatsOf(playedImage), s = StatsOf(shotImage);
  // An undressed level (the car and the interface on a bare ground under the sky) shows about 2000.
  EXPECT_GT(p.colours, 4000u) << "a flat picture: the lot, its cars and its surroundings are missing";
  EXPECT_GT(p.colours, s.colours / 2) << "far fewer colours than the screenshot of the level (" << s.colours << ")";
  EXPECT_LT(p.darkLower, 0.3) << "the ground is black";
  EXPECT_LT(p.darkLower, s.darkLower + 0.15) << "darker than the screenshot of the level";
}

INSTANTIATE_TEST_SUITE_P(Modes, WholeGameTest,
                         ::testing::Values(ModeCase{"ClassicMode", 3, nullptr}, ModeCase{"QuickMode", 11, nullptr},
                                           ModeCase{"SnowMode", 10, "SnowModeUnlocked"}),
                         [](const auto& info) { return std::string(info.param.card); });

}  // namespace
