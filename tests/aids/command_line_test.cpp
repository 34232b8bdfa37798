// The aids on the command line: the RESULT line's stars and aids, and the view choice kept in the
// save store from one run of the game to the next.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

using testing_support::RunBinary;

const std::string kLot = CURBSIDE_ASSET_DIR "/../tests/aids/aids_lot.json";

std::string Script(const testing_support::TempDir& dir, const std::string& name, const std::string& text) {
  std::string path = (dir / name).string();
  std::ofstream(path) << text;
  return path;
}

std::string Result(const std::string& out) {
  size_t at = out.find("RESULT ");
  return at == std::string::npos ? out : out.substr(at);
}

TEST(AidsCommandLine, ACleanParkPrintsThreeStarsAndTheAidsInUse) {
  testing_support::TempDir dir;
  // A gentle start, then barely any throttle: in at about 1.2 m/s (the pedal pulls early, so a
  // tenth of its travel is a gentle start).
  std::string script = Script(dir, "clean.txt", "0 throttle 0.1\n1.5 throttle 0.002\n");
  auto r = RunBinary({"play", "--headless", "--mode", "ClassicMode", "--level", "1", "--car", "1", "--level-file", kLot, "--input",
                      script, "--data-dir", dir.path().string(), "--offline"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(Result(r.out).find("outcome=complete coins=50 "), std::string::npos) << r.out;
  EXPECT_NE(Result(r.out).find(" stars=3 aids=sensors:basic,view:chase\n"), std::string::npos) << r.out;
  auto best = RunBinary({"prefs", "get", "ClassicModeStars1", "--data-dir", dir.path().string()});
  EXPECT_EQ(best.out, "3\n");
}

TEST(AidsCommandLine, TheViewChosenIsKeptForTheNextRun) {
  testing_support::TempDir dir;
  const std::string data = dir.path().string();
  auto play = [&](const std::string& script) {
    std::vector<std::string> args{"play", "--headless", "--mode", "ClassicMode", "--level", "2", "--run-for", "1.5", "--data-dir", data, "--offline"};
    if (!script.empty()) args.insert(args.end(), {"--input", script});
    return RunBinary(args);
  };
  auto first = play(Script(dir, "top.txt", "0.5 press ViewBtn\n"));
  ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
  EXPECT_NE(Result(first.out).find("aids=sensors:basic,view:top"), std::string::npos) << first.out;
  EXPECT_EQ(RunBinary({"prefs", "get", "CameraView", "--data-dir", data}).out, "1\n");
  // A new run of the game starts in the view chosen last; the next press goes round to the chase
  // (in drive the rear view, which would show the chase view too, is passed over).
  auto second = play("");
  EXPECT_NE(Result(second.out).find("view:top"), std::string::npos) << second.out;
  auto third = play(Script(dir, "round.txt", "0.5 press ViewBtn\n"));
  EXPECT_NE(Result(third.out).find("view:chase"), std::string::npos) << third.out;
  EXPECT_EQ(RunBinary({"prefs", "get", "CameraView", "--data-dir", data}).out, "0\n");
}

}  // namespace
