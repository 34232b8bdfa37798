// A whole run depends on its seed and its input script alone: played twice in one process, and in
// two fresh processes, the same level, seed and script print the same event lines and RESULT line
// and leave the car in the same pose, to the last bit.
#include <gtest/gtest.h>
#include <fmt/format.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "level/GameManager.h"
#include "level/LevelEvents.h"
#include "platform/engine.h"
#include "support/temp_dir.h"

namespace {

// Drives off the straight with a swerve and hits the kerb side: a crash and a failed level.
constexpr const char* kScript = "0 throttle 0.5\n0.6 steer 0.25\n1.2 steer -0.25\n1.8 steer 0\n";
// A child process started by the test across processes writes its run here.
constexpr const char* kRecordVariable = "CURBSIDE_WHOLE_RUN_RECORD";

// What a run printed, and the car's pose at each level event, written exactly.
std::string PlayHere() {
  testing_support::TempDir dir;
  const std::string script = (dir / "swerve.txt").string(), data = (dir / "data").string();
  std::ofstream(script) << kScript;
  std::string poses;
  int token = LevelEvents::Subscribe([&](const LevelEvent& e) {
    const engine::GameObject* car = GameManager::gm ? GameManager::gm->Player.get() : nullptr;
    if (!car) return;
    engine::Vec3 p = car->transform().position();
    engine::Quat q = car->transform().rotation();
    poses += fmt::format("event {} pose {:a} {:a} {:a} / {:a} {:a} {:a} {:a}\n", int(e.kind), p.x, p.y, p.z, q.w, q.x, q.y,
                         q.z);
  });
  std::vector<std::string> args = {"curbside", "play",  "--headless", "--mode",  "ClassicMode", "--level",
                                   "2",        "--car", "1",          "--seed",  "7",           "--input",
                                   script,     "--run-for", "20",     "--data-dir", data};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  testing::internal::CaptureStdout();
  int exitCode = cli::Run(int(argv.size()), argv.data());
  std::string out = testing::internal::GetCapturedStdout();
  LevelEvents::Unsubscribe(token);
  return fmt::format("exit {}\n{}{}", exitCode, out, poses);
}

// The record of a run in a fresh process: this test binary again, running the test below alone.
std::string PlayInAFreshProcess(const std::string& recordPath) {
  std::array<char, 4096> self{};
  ssize_t n = readlink("/proc/self/exe", self.data(), self.size() - 1);
  if (n <= 0) return "no path to this test binary";
  // Not one of the sanitizer suite's shards: the child runs the one test it is given.
  std::string command = fmt::format(
      "env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX {}={} {} --gtest_filter=WholeRun.TwiceInOneProcessItIsTheSame "
      ">/dev/null 2>&1",
      kRecordVariable, recordPath, std::string(self.data(), size_t(n)));
  if (std::system(command.c_str()) != 0) return "the child run failed: " + command;
  std::ifstream in(recordPath);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(WholeRun, TwiceInOneProcessItIsTheSame) {
  std::string first = PlayHere();
  EXPECT_NE(first.find("\nRESULT outcome=fail "), std::string::npos) << first;
  EXPECT_NE(first.find(" crash "), std::string::npos) << first;
  EXPECT_NE(first.find(" pose "), std::string::npos) << "the level ended with the car in place\n" << first;
  if (const char* record = std::getenv(kRecordVariable)) {
    std::ofstream(record) << first;  // the test across processes compares it
    return;
  }
  EXPECT_EQ(PlayHere(), first);
}

TEST(WholeRun, InTwoFreshProcessesItIsTheSame) {
  testing_support::TempDir dir;
  std::string a = PlayInAFreshProcess((dir / "a.txt").string());
  std::string b = PlayInAFreshProcess((dir / "b.txt").string());
  EXPECT_NE(a.find("\nRESULT "), std::string::npos) << a;
  EXPECT_NE(a.find(" pose "), std::string::npos) << a;
  EXPECT_EQ(a, b);
}

}  // namespace
