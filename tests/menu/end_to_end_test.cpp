// The whole game from scene 0 through the command line, twice on one save store: the menu, Classic
// level 1 driven into its spot, the next level, back to the menu and quit; then a second start that
// finds the first one's coins and progress.
#include <gtest/gtest.h>

#include <fstream>

#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

using testing_support::BinaryResult;
using testing_support::RunBinary;
using testing_support::TempDir;

std::string Write(const TempDir& dir, const std::string& name, const std::string& text) {
  std::string path = (dir.path() / name).string();
  std::ofstream(path) << text;
  return path;
}

bool Has(const std::string& out, const std::string& line) { return out.find(line) != std::string::npos; }

}  // namespace

TEST(EndToEnd, PlayFromTheSplashThenRestartWithTheProgressKept) {
  TempDir dir;
  std::string data = (dir.path() / "data").string();
  std::string first = Write(dir, "first.txt",
                            "4 press StartBtn\n"
                            "5 press ClassicMode\n"
                            "6 press Level1\n"
                            "7 autoplay\n"
                            "18 press NextBtn\n"
                            "20 press PauseBtn\n"
                            "21 press MenuBtn\n"
                            "24 press QuitBtn\n"
                            "25 press YesBtn\n");
  BinaryResult run = RunBinary({"run", "--headless", "--offline", "--run-for", "60", "--input", first, "--data-dir", data});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const char* line :
       {"scene 0 Splash\n", "scene 1 Loading\n", "scene 2 Mainmenu\n", "press Level1: clicked\n", "scene 3 Classic1\n",
        "autoplay: the autopilot drives\n",
        "complete coins=50\n", "press NextBtn: clicked\n", "press MenuBtn: clicked\n", "press YesBtn: clicked\n"})
    EXPECT_TRUE(Has(run.out, line)) << line << "\n" << run.out;
  // Quitting ends the run at once, long before --run-for.
  EXPECT_TRUE(Has(run.out, "t=25.02 quit\nEND coins=50 tutorial=1 ClassicMode=1\n")) << run.out;

  // The second start: level 2 is open and pays on top of the first run's coins.
  std::string second = Write(dir, "second.txt",
                             "4 press StartBtn\n"
                             "5 press ClassicMode\n"
                             "6 press Level2\n"
                             "7 autoplay\n");
  BinaryResult again = RunBinary({"run", "--headless", "--offline", "--run-for", "20", "--input", second, "--data-dir", data});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_TRUE(Has(again.out, "press Level2: clicked\n")) << again.out;
  EXPECT_TRUE(Has(again.out, "complete coins=100\n")) << again.out;
  EXPECT_TRUE(Has(again.out, "END coins=100 tutorial=1 ClassicMode=2\n")) << again.out;
}

// The script runs on the run's time: with the settings open in a level the game stands still, yet the
// script closes them, pauses and goes back to the menu.
TEST(EndToEnd, AScriptClosesTheSettingsItOpened) {
  TempDir dir;
  std::string script = Write(dir, "settings.txt",
                             "4 press StartBtn\n"
                             "5 press ClassicMode\n"
                             "6 press Level1\n"
                             "7 press SettingsBtn\n"
                             "8 press BackBtn\n"
                             "9 press PauseBtn\n"
                             "10 press MenuBtn\n");
  BinaryResult run =
      RunBinary({"run", "--headless", "--offline", "--run-for", "12", "--input", script, "--data-dir", (dir.path() / "d").string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(Has(run.out, "t=8.00 press BackBtn: clicked\nt=9.00 press PauseBtn: clicked\n"
                           "t=10.00 press MenuBtn: clicked\nt=10.02 scene 2 Mainmenu\n")) << run.out;
}

TEST(EndToEnd, ABadScriptIsRefusedWithItsLine) {
  TempDir dir;
  std::string bad = Write(dir, "bad.txt", "4 press StartBtn\n3 back\n");
  BinaryResult run = RunBinary({"run", "--headless", "--offline", "--input", bad, "--data-dir", (dir.path() / "d").string()});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(Has(run.err, "line 2")) << run.err;
  EXPECT_EQ(run.out, "");
}
