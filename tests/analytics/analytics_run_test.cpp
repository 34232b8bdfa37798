// What the game leaves in the event log when it is played from its first scene, through the command
// line: the catalogue events of a level path in every mode, the app-start count, a refused event,
// a damaged log; and the log's viewer.
#include <gmock/gmock.h>

#include <fstream>

#include "app/data_dir.h"
#include "sdk/event_log.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using testing_support::BinaryResult;
using testing_support::RunBinary;
using testing_support::TempDir;

namespace {

// Drives the game's binary through its command line and checks what each run leaves on disk. A
// test first writes the prefs that describe a player, then runs the game from a timed input
// script, then reads the events back with `analytics list`. These calls share nothing but the data
// folder, so prefs must be set before the run that reads them, and what one run stores is there
// for the next. The last test skips the game and writes the log itself, to pin down how the viewer
// prints and filters.
class AnalyticsRun : public ::testing::Test {
 protected:
  // The folder is added to every call here, so setting, playing and listing work on the same
  // store.
  BinaryResult Curbside(std::vector<std::string> args, const std::map<std::string, std::string>& env = {}) {
    args.push_back("--data-dir");
    args.push_back(data_.string());
    return RunBinary(args, env);
  }
  // The ASSERT leaves this helper only: on a failed write the failure is recorded, but the calling
  // test carries on.
  void Set(const std::string& key, int value) {
    ASSERT_EQ(Curbside({"prefs", "set", key, "int", std::to_string(value)}).exitCode, 0);
  }
  // From the splash scene through the menu into level 1 of the mode, which the autopilot parks.
  BinaryResult PlayLevelOne(const std::string& mode, const std::map<std::string, std::string>& env = {}) {
    // The script lies beside the data folder, not in it, so a test may delete data_ between runs.
    std::string script = (dir_ / "script.txt").string();
    // The mode is chosen once the level panel has opened (it takes 1.6 s).
    std::ofstream(script) << "4 press StartBtn\n6 press " << mode << "\n7 press Level1\n8 autoplay\n";
    // The temporary stream is closed at the end of its own statement, so the script is complete on
    // disk before the game opens it. The 40 s must cover the last script line at 8 s and the
    // parking that follows.
    return Curbside({"run", "--headless", "--offline", "--run-for", "40", "--input", script}, env);
  }
  // The event log as `analytics list` prints it, without the times.
  std::vector<std::string> Listed(std::vector<std::string> args = {}) {
    // The subcommand goes in front of the caller's filters: {"--name", "level_"} becomes
    // `analytics list --name level_`.
    args.insert(args.begin(), {"analytics", "list"});
    BinaryResult list = Curbside(args);
    // EXPECT, because an ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(list.exitCode, 0) << list.err;
    std::vector<std::string> lines;
    std::istringstream in(list.out);
    // Everything up to the first space is the time. In a line with no space, npos + 1 wraps to 0
    // and the line is kept whole.
    for (std::string line; std::getline(in, line);) lines.push_back(line.substr(line.find(' ') + 1));
    return lines;
  }

  // The listed level events: the ad manager's memory events may come between them.
  std::vector<std::string> LevelEvents(std::vector<std::string> args = {}) {
    std::vector<std::string> out;
    // Matches anywhere in the line, not just at the start of the event name, so the opponent
    // mode's `Ailevel_complete_` is kept as well.
    for (const std::string& line : Listed(std::move(args)))
      if (line.find("level_") != std::string::npos) out.push_back(line);
    return out;
  }

  TempDir dir_;
  // Built from dir_, so it must stay declared after it: members are initialised in the order of
  // declaration.
  std::filesystem::path data_ = dir_ / "data";
};

}  // namespace

TEST_F(AnalyticsRun, EachModesLevelPathSendsItsCatalogueEvents) {
  struct Case {
    const char* mode;
    // Spelled out for each mode because it does not follow from the mode's name: TimeAttackMode
    // gives `_timeattack_mode`, MultiPlayerParking gives `_ai_mode`.
    const char* suffix;
    const char* completeEvent;
    // What the engine's event carries for level 1 of the mode. Snow mode's first level is 141
    // there, while the Firebase names still say 1.
    int levelnum;
  };
  const Case cases[] = {
      {"ClassicMode", "_classic_mode", "level_complete_", 1},
      {"ModernMode", "_modern_mode", "level_complete_", 41},
      {"MissionMode", "_mission_mode", "level_complete_", 81},
      {"TimeAttackMode", "_timeattack_mode", "level_complete_", 121},
      {"SnowMode", "_snow_mode", "level_complete_", 141},
      {"QuickMode", "_quick_mode", "level_complete_", 161},
      {"ChallengeMode", "_challenge_mode", "level_complete_", 201},
      {"MultiPlayerParking", "_ai_mode", "Ailevel_complete_", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // Each mode starts with an empty store; otherwise the list would also hold the events of the
    // modes played before it.
    std::filesystem::remove_all(data_);
    // A player who bought the mode, finished the tutorial and opened the opponent mode.
    Set(std::string(c.mode) + "Unlocked", 1);
    Set("Tutorial", 1);
    Set("ClassicModeLevels", 10);
    Set("Coins", 1000);
    BinaryResult run = PlayLevelOne(c.mode);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Checked before the log, so a park that the autopilot did not finish shows up here with the
    // run's output, not as missing events.
    ASSERT_THAT(run.out, HasSubstr(" complete coins=")) << run.out;

    // For snow mode this is `1_snow_mode`, which makes the names `level_start_1_snow_mode` and
    // `level_end_1_snow_mode`.
    std::string level = "1" + std::string(c.suffix);
    EXPECT_THAT(LevelEvents(),
                ElementsAre("firebase level_start_" + level,
                            fmt::format("engine {} levelnum={} {}=0", c.completeEvent, c.levelnum, c.mode),
                            "firebase level_end_" + level));
    // The menu put the three reminders in place.
    BinaryResult reminders = Curbside({"notifications", "list"});
    // The list prints a line for each reminder, so line ends are counted.
    EXPECT_EQ(std::count(reminders.out.begin(), reminders.out.end(), '\n'), 3) << reminders.out;
  }
}

TEST_F(AnalyticsRun, EveryStartThatLastsNineSecondsIsCounted) {
  // All three runs use the same store, so the count adds up across them: 12 s and 12 s count, 5 s
  // does not.
  for (const char* seconds : {"12", "12", "5"})
    ASSERT_EQ(Curbside({"run", "--headless", "--offline", "--run-for", seconds}).exitCode, 0);
  EXPECT_EQ(Curbside({"prefs", "get", "SessionCount"}).out, "2\n") << "the short third run ended before it counted";
}

TEST_F(AnalyticsRun, WithoutItsDependenciesTheSdkRefusesWhatReachesItAndTheLogSaysWhy) {
  Set("ModernModeUnlocked", 1);
  Set("Tutorial", 1);
  // The variable is passed to this run alone; the later `analytics list` calls run without it.
  BinaryResult run = PlayLevelOne("ModernMode", {{"CURBSIDE_ANALYTICS_DEPENDENCIES", "missing"}});
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_THAT(run.err, HasSubstr("Could not resolve all Firebase dependencies: Missing"));
  // The wrapper sends nothing; the modern mode's level end goes straight to the SDK, which refuses it.
  EXPECT_THAT(LevelEvents(), ElementsAre("engine level_complete_ levelnum=41 ModernMode=0",
                                         "firebase level_end_1_modern_mode rejected: the SDK's dependencies are not "
                                         "available (Missing)"));
  // A single matcher in ElementsAre also fixes the number of lines: the engine's event, which was
  // accepted, must not appear here.
  EXPECT_THAT(LevelEvents({"--rejected"}), ElementsAre(HasSubstr("level_end_1_modern_mode")));
}

TEST_F(AnalyticsRun, DamagedLogsAreMovedAsideAndTheGameGoesOn) {
  // The folder must be made by hand, since no run has created it yet and an ofstream does not
  // create directories.
  std::filesystem::create_directories(data_);
  // 4096 bytes of 'x' are no database, so opening either file has to fail and set off the move.
  for (const char* file : {"events.db", "notifications.db"}) std::ofstream(data_ / file) << std::string(4096, 'x');
  Set("Tutorial", 1);
  BinaryResult run = PlayLevelOne("ClassicMode");
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_THAT(run.out, HasSubstr(" complete coins=50"));
  EXPECT_THAT(run.err, HasSubstr("event log"));
  EXPECT_THAT(run.err, HasSubstr("notification schedule"));
  // Names are cut before `.corrupt-`, so the test does not depend on what follows it.
  std::vector<std::string> aside;
  for (const auto& entry : std::filesystem::directory_iterator(data_))
    if (entry.path().filename().string().find(".corrupt-") != std::string::npos)
      aside.push_back(entry.path().filename().string().substr(0, entry.path().filename().string().find(".corrupt-")));
  // A directory is iterated in no particular order.
  std::sort(aside.begin(), aside.end());
  EXPECT_THAT(aside, ElementsAre("events.db", "notifications.db"));
  EXPECT_EQ(LevelEvents().size(), 3u) << "the fresh log took this run's events";
  std::string reminders = Curbside({"notifications", "list"}).out;
  EXPECT_EQ(std::count(reminders.begin(), reminders.end(), '\n'), 3) << reminders;
}

TEST_F(AnalyticsRun, TheMenusSideButtonsSendTheirEvent) {
  std::string script = (dir_ / "buttons.txt").string();
  // Each press should give two lines, the engine's first and then Firebase's, and the presses come
  // a second apart, so the order of all four is fixed.
  std::ofstream(script) << "4 press garrageBtn\n5 press SettingsBtn\n";
  ASSERT_EQ(Curbside({"run", "--headless", "--offline", "--run-for", "6", "--input", script}).exitCode, 0);
  EXPECT_THAT(Listed({"--name", "menu_"}),
              ElementsAre("engine menu_button garage=1", "firebase menu_button garage=1",
                          "engine menu_button settings=1", "firebase menu_button settings=1"));
}

TEST_F(AnalyticsRun, TheListShowsOneEventALineFilteredAsAsked) {
  {
    // The block closes the log before the binary opens the same file.
    sdk::EventLog log(cli::EventLogFile(data_));
    log.Write(sdk::Network::Firebase, "level_start_2_snow_mode", std::nullopt, "");
    // Here for the `level_` filter below: if the underscore stood for any character, as in an SQL
    // pattern, this name would match too.
    log.Write(sdk::Network::Firebase, "levelXstart", std::nullopt, "");
    log.Write(sdk::Network::Firebase, "MemoryInfo", R"({"lowMemory":"less than 50"})", "");
    log.Write(sdk::Network::Engine, "level_complete_", R"({"levelnum":142,"SnowMode":0})", "");
    // The line break in the name and in the reason must be printed as the two characters \n.
    // Printed raw, it would split the event over several lines, and Listed would return more than
    // five.
    log.Write(sdk::Network::Firebase, "bad\nname", R"({"a b":"x\ty"})", "event name 'bad\nname' may hold only letters");
  }
  EXPECT_THAT(
      Listed(),
      ElementsAre("firebase level_start_2_snow_mode", "firebase levelXstart",
                  "firebase MemoryInfo lowMemory=\"less than 50\"", "engine level_complete_ levelnum=142 SnowMode=0",
                  R"(firebase "bad\nname" "a b"="x\ty" rejected: event name 'bad\nname' may hold only letters)"));
  EXPECT_THAT(Listed({"--network", "engine"}), ElementsAre("engine level_complete_ levelnum=142 SnowMode=0"));
  EXPECT_THAT(Listed({"--name", "level_"}),
              ElementsAre("firebase level_start_2_snow_mode", "engine level_complete_ levelnum=142 SnowMode=0"));
  // Filters combine: the event must be both refused and Firebase's.
  EXPECT_THAT(Listed({"--rejected", "--network", "firebase"}), ElementsAre(HasSubstr("rejected:")));
  // Calls Curbside directly, because Listed expects exit code 0 and an unknown network ends with
  // 2.
  EXPECT_EQ(Curbside({"analytics", "list", "--network", "web"}).exitCode, 2);

  EXPECT_EQ(Curbside({"analytics", "clear"}).exitCode, 0);
  // An empty log still lists with exit code 0, which Listed checks.
  EXPECT_TRUE(Listed().empty());
}
