// End to end: the game binary plays a level headless from an input script.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

// exitCode stays -1 when the command could not be started through the pipe or did not exit
// normally; out holds standard output and standard error together.
struct RunOutput {
  int exitCode;
  std::string out;
};

// The arguments go to the shell as they stand, so paths placed in them must not contain spaces.
RunOutput Curbside(const std::string& args) {
  std::string command = std::string(CURBSIDE_BINARY) + " " + args + " 2>&1";
  RunOutput r{-1, {}};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buffer;
  // The pipe is read to its end before pclose, which waits for the child: a child with much to
  // print would otherwise block on a full pipe.
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) r.out.append(buffer.data(), n);
  int status = pclose(pipe);
  // pclose returns a wait status, not the exit code itself; a run ended by a signal has no exit
  // code and counts as -1.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// A folder of this process's own: two suites running at once (two build trees on one machine)
// must not play into one data folder.
std::string TempPath(const std::string& name) {
  static const testing_support::TempDir dir;
  return (dir / name).string();
}

std::string Write(const std::string& name, const std::string& text) {
  std::string path = TempPath(name);
  // The stream is a temporary that closes at the end of this statement, so the text is on disk
  // before the binary opens the path.
  std::ofstream(path) << text;
  return path;
}

}  // namespace

TEST(PlayCommand, AScriptedDriveIntoTheSpotCompletesTheLevel) {
  std::string data = TempPath("data_complete");
  // The expected coins=50 and progress=1 are totals from an empty start, so data kept by an
  // earlier run has to go first.
  std::filesystem::remove_all(data);
  // The throttle is set once at time 0 and no later line changes it, so the car keeps driving
  // until it parks.
  std::string script = Write("straight.txt", "# straight ahead into the bay\n0 throttle 0.5\n");
  RunOutput r = Curbside("play --headless --mode ClassicMode --level 1 --car 0 --input " + script + " --data-dir " + data);
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find(" parked\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("RESULT outcome=complete coins=50 progress=1 crashes=0 time="), std::string::npos) << r.out;
  // Exactly one RESULT line, and it is the last.
  EXPECT_EQ(r.out.find("RESULT"), r.out.rfind("RESULT"));
  EXPECT_EQ(r.out.back(), '\n');
  // The first line break after RESULT is also the last character, so nothing follows that line.
  EXPECT_EQ(r.out.find('\n', r.out.find("RESULT")), r.out.size() - 1);
}

TEST(PlayCommand, StandingStillRunsOutTheGivenTime) {
  std::string data = TempPath("data_still");
  std::filesystem::remove_all(data);
  // With no input script the car is never driven; running out of time is still a normal end, with
  // exit code 0 and outcome "running".
  RunOutput r = Curbside("play --headless --mode SnowMode --level 3 --run-for 2 --data-dir " + data);
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("RESULT outcome=running coins=0 progress=0 crashes=0 time=2.00"), std::string::npos) << r.out;
}

// The script and --run-for count the run's time, which goes on while the game stands still: a
// script can open the settings, change them and resume, and a paused opponent level still ends.
TEST(PlayCommand, ScriptsGoOnWhileTheGameStandsStill) {
  struct Case {
    std::string args;
    std::string script;
    std::vector<std::string> expected;
    int coins = 0;  // saved before the run
  };
  const Case cases[] = {
      {"--mode ClassicMode --level 1 --car 0",
       "0.5 press SettingsBtn\n1 press ArrowsBtn\n1.5 press BackBtn\n2 throttle 0.5\n",
       {"t=1.50 press BackBtn\n", "RESULT outcome=complete coins=50 progress=1 "}},
      // Paused for one of the six seconds (once the opponent search is over, when a finger can reach
      // the pause button): the level's own clock shows five.
      {"--mode MultiPlayerParking --level 1 --run-for 6", "4 press PauseBtn\n5 press ResumeBtn\n",
       {"t=4.00 press PauseBtn\n", "t=5.00 press ResumeBtn\n", "RESULT outcome=running coins=50 progress=0 crashes=0 time=5.00 "},
       50},  // covers the menu's first bet
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string data = TempPath("data_still_time_" + std::to_string(n));
    std::filesystem::remove_all(data);
    std::string script = Write("still_time_" + std::to_string(n++) + ".txt", c.script);
    if (c.coins) {
      ASSERT_EQ(Curbside("prefs set Coins int " + std::to_string(c.coins) + " --data-dir " + data).exitCode, 0);
    }
    RunOutput r = Curbside("play --headless " + c.args + " --input " + script + " --data-dir " + data);
    EXPECT_EQ(r.exitCode, 0) << c.args << "\n" << r.out;
    for (const std::string& line : c.expected) EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
  }
}

TEST(PlayCommand, BadArgumentsAndInputsAreRefusedInOneLine) {
  std::string data = TempPath("data_bad");
  // Only the second line is out of range, which shows that the message counts lines from 1 and
  // that a valid first line does not let the run begin.
  std::string bad = Write("bad.txt", "0 throttle 0.5\n1 throttle 2\n");
  struct Case {
    std::string args;
    int exitCode;
    std::string message;
  };
  // Bad arguments and bad scripts exit with 2, while a refused level file exits with 1.
  const Case cases[] = {
      {"play --headless --mode FastMode --level 1", 2, "--mode: 'FastMode' is not a mode"},
      {"play --headless --mode TimeAttackMode --level 21", 2, "--level: TimeAttackMode has levels 1 to 20"},
      {"play --headless --mode ClassicMode --level 0", 2, "--level: ClassicMode has levels 1 to 40"},
      {"play --headless --mode ClassicMode --level 2 --car 9", 2, "--car: there is no car 9"},
      {"play --headless --mode ClassicMode --level 2 --input " + bad, 2, bad + ": line 2: throttle value 2 lies outside 0..1"},
  };
  for (const Case& c : cases) {
    RunOutput r = Curbside(c.args + " --data-dir " + data);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.out;
    // Comparing the whole output, not searching in it, proves that the refusal is one line and
    // that nothing else was printed.
    EXPECT_EQ(r.out, "curbside: " + c.message + "\n") << c.args;
  }
}

TEST(PlayCommand, ABrokenLevelFileIsRefusedWithItsReason) {
  // The format and version are in order, so the refusal comes from the empty level list alone.
  std::string levels = Write("levels.json", "{\"format\": \"curbside-levels\", \"version\": 1, \"levels\": []}");
  RunOutput r = Curbside("play --headless --mode ClassicMode --level 1 --level-file " + levels + " --data-dir " + TempPath("data_file"));
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_EQ(r.out, "curbside: " + levels + ": 0 levels instead of 20\n");
}

TEST(PlayCommand, StatsFollowTheResultWithEveryFrameCounted) {
  std::string data = TempPath("data_stats");
  std::filesystem::remove_all(data);
  RunOutput r = Curbside("play --headless --mode ClassicMode --level 1 --run-for 1 --stats --data-dir " + data);
  EXPECT_EQ(r.exitCode, 0) << r.out;
  // The position of the result line is kept, since each STATS row must come after it.
  size_t result = r.out.find("RESULT outcome=running");
  ASSERT_NE(result, std::string::npos) << r.out;
  for (const char* row : {"STATS frame  mean=", "STATS fixed  mean=", "STATS render mean="})
    EXPECT_GT(r.out.find(row), result) << row << " after the result\n" << r.out;
  // One second of 0.02 s frames, the one that builds the scene among them; a memory figure in MiB.
  EXPECT_NE(r.out.find("STATS frames=50 peak_memory="), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("MiB\n"), std::string::npos) << r.out;
  // The same run without --stats must not mention STATS at all. It can reuse the data directory
  // because no totals are compared.
  EXPECT_EQ(Curbside("play --headless --mode ClassicMode --level 1 --run-for 1 --data-dir " + data).out.find("STATS"),
            std::string::npos)
      << "no figures unless asked";
}
