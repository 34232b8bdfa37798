// The game binary's command line: store editing, the headless start, the data folder, errors.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "app/cli.h"
#include "app/data_dir.h"
#include "platform/wall_clock.h"
#include "support/log_capture.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

using testing_support::BinaryResult;
using testing_support::RunBinary;
using testing_support::TempDir;

// Starts the game binary with chosen arguments and checks its exit code, standard output, standard
// error and the files it leaves. Calls within one test share a data folder, so a later call reads
// what an earlier one stored; gtest builds a new fixture, and so a new folder, for the next test.
// Tests about choosing the folder call RunBinary directly, because the fixture adds its own
// --data-dir. Two checks skip the binary and call cli functions in this process, where the log,
// the engine and the clock can be reached.
class Cli : public ::testing::Test {
 protected:
  // The command with --data-dir pointing at this test's folder.
  BinaryResult Curbside(std::vector<std::string> args) {
    // The option goes last, after the command, and is the only thing passed when a test gives an
    // empty list. The vector is taken by value, so the caller's list stays as it was.
    args.push_back("--data-dir");
    args.push_back(data_.path().string());
    return RunBinary(args);
  }
  // For set-up steps: a failure is reported with the binary's own error text, but the test goes on
  // because this is EXPECT and not ASSERT.
  void ExpectOk(std::vector<std::string> args) {
    BinaryResult r = Curbside(std::move(args));
    EXPECT_EQ(r.exitCode, 0) << r.err;
  }

  TempDir data_;
};

TEST_F(Cli, SetThenListAndGet) {
  ExpectOk({"prefs", "set", "Music", "float", "0.3"});
  ExpectOk({"prefs", "set", "Coins", "int", "-40"});
  ExpectOk({"prefs", "set", "Mode", "string", "Classic Mode"});
  // A second set of the same key replaces the value, so the list below has one Coins line with 700
  // and none with -40.
  ExpectOk({"prefs", "set", "Coins", "int", "700"});

  BinaryResult list = Curbside({"prefs", "list"});
  EXPECT_EQ(list.exitCode, 0);
  // Lines come sorted by key although Music was written first. Tabs separate the fields, so the
  // space in "Classic Mode" needs no quoting, and the float prints as the short 0.3 that was
  // typed.
  EXPECT_EQ(list.out, "Coins\tint\t700\nMode\tstring\tClassic Mode\nMusic\tfloat\t0.3\n");
  EXPECT_EQ(list.err, "");

  BinaryResult get = Curbside({"prefs", "get", "Music"});
  EXPECT_EQ(get.exitCode, 0);
  EXPECT_EQ(get.out, "0.3\n");
  EXPECT_TRUE(std::filesystem::is_regular_file(data_ / "prefs.db"));
}

TEST_F(Cli, AbsentKeyExitsOne) {
  // Stored in lower case and asked for as "Coins" below: keys differ by case, so both get and
  // delete must miss.
  ExpectOk({"prefs", "set", "coins", "int", "5"});
  for (const char* command : {"get", "delete"}) {
    BinaryResult r = Curbside({"prefs", command, "Coins"});
    EXPECT_EQ(r.exitCode, 1) << command;
    // The message goes to standard error alone, so a script reading the output cannot take it for
    // a value.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.ErrLines().size(), 1u) << r.err;
  }
  ExpectOk({"prefs", "delete", "coins"});
  // This is a new process, so the miss shows that the deletion reached the file.
  EXPECT_EQ(Curbside({"prefs", "get", "coins"}).exitCode, 1);
}

TEST_F(Cli, UsageErrorsExitTwoWithOneLineAndChangeNothing) {
  const std::string pipe = (data_ / "script.fifo").string();
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::vector<std::vector<std::string>> lines = {
      {"frobnicate"},
      {},
      {"prefs"},
      {"prefs", "wipe"},
      {"prefs", "get"},
      {"prefs", "set", "K", "int"},
      {"prefs", "set", "K", "double", "1"},
      {"prefs", "set", "K", "int", "12x"},
      {"prefs", "set", "K", "int", "2147483648"},
      {"prefs", "set", "K", "int", ""},
      {"prefs", "set", "K", "float", "abc"},
      {"prefs", "set", "K", "float", "inf"},
      {"prefs", "list", "--bogus"},
      {"prefs", "list", "extra"},
      {"run", "--run-for", "soon"},
      {"run", "--run-for", "0"},
      {"run", "--headless", "--run-for", "0x10"},
      {"run", "--headless", "--run-for", "1e1"},
      // Numbers only in decimal, cars from 0, thread counts from 1.
      {"play", "--headless", "--mode", "ClassicMode", "--level", "0x1"},
      {"play", "--headless", "--mode", "ClassicMode", "--level", "1", "--car", "-2"},
      {"play", "--headless", "--mode", "ClassicMode", "--level", "1", "--car", "-1"},
      // A bet of at least 1, and only where the mode takes one.
      {"play", "--headless", "--mode", "MultiPlayerParking", "--level", "1", "--bet", "0"},
      {"play", "--headless", "--mode", "ClassicMode", "--level", "1", "--bet", "50"},
      {"levels", "check", "--threads", "-1"},
      {"levels", "check", "--threads", "0"},
      // An empty path is a mistake, not "not given"; a folder is not a script.
      {"play", "--headless", "--mode", "ClassicMode", "--level", "1", "--input", ""},
      {"play", "--headless", "--mode", "ClassicMode", "--level", "1", "--level-file", ""},
      {"play", "--headless", "--mode", "ClassicMode", "--level", "1", "--level-file", data_.path().string()},
      {"play", "--headless", "--mode", "ClassicMode", "--level", "1", "--level-file", pipe},
      {"play", "--headless", "--mode", "ClassicMode", "--level", "1", "--input", data_.path().string()},
      {"run", "--headless", "--input", data_.path().string()},
      {"run", "--headless", "--input", pipe},  // would wait for a writer
  };
  for (const auto& line : lines) {
    BinaryResult r = Curbside(line);
    std::string shown;
    for (const auto& a : line) shown += a + " ";
    EXPECT_EQ(r.exitCode, 2) << shown << r.err;
    EXPECT_EQ(r.ErrLines().size(), 1u) << shown << r.err;
    EXPECT_EQ(r.out, "") << shown;
  }
  EXPECT_EQ(Curbside({"prefs", "list"}).out, "");
}

TEST_F(Cli, AnUnknownCommandIsNamedWithTheCommandsThereAre) {
  BinaryResult top = Curbside({"nope"});
  EXPECT_EQ(top.err, "curbside: 'nope' is not a command; the commands are prefs, run, play, screenshot, window, levels, layout, analytics, notifications\n");
  BinaryResult nested = Curbside({"prefs", "wipe"});
  EXPECT_EQ(nested.err, "curbside: 'wipe' is not a command of prefs; the commands are list, get, set, delete\n");
}

TEST(CliDataFolder, AnEmptyFolderIsRefusedAndThePlayersOwnStoreIsLeftAlone) {
  TempDir root;
  // The empty value is tried after a store command and before a run command, since the option is
  // accepted in both places.
  for (const auto& line : std::vector<std::vector<std::string>>{{"prefs", "set", "Coins", "int", "1", "--data-dir", ""},
                                                                 {"--data-dir", "", "run", "--headless", "--run-for", "1"}}) {
    // HOME points into the temporary folder, so a fallback to the default location would show up
    // under root.
    BinaryResult r = RunBinary(line, {{"HOME", root.path().string()}});
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_EQ(r.err, "curbside: --data-dir: an empty value\n");
  }
  EXPECT_FALSE(std::filesystem::exists(root / ".local")) << "nothing written to the player's own save";
}

// A list line splits back into its three fields whatever a key or a text holds; get gives the text as it is.
TEST_F(Cli, ListEscapesTabsNewlinesAndBackslashes) {
  // The key holds a real tab; the value holds a real newline, one backslash and a tab. These are
  // the characters that would break a line-based, tab-separated list.
  ExpectOk({"prefs", "set", "a\tb", "string", "one\ntwo\\three\tfour"});
  // In this literal "\\t" is a backslash and a letter, while "\t" is a real tab. The line thus has
  // exactly two real tabs, the field separators, and one real newline at its end.
  EXPECT_EQ(Curbside({"prefs", "list"}).out, "a\\tb\tstring\tone\\ntwo\\\\three\\tfour\n");
  EXPECT_EQ(Curbside({"prefs", "get", "a\tb"}).out, "one\ntwo\\three\tfour\n");
  EXPECT_NE(Curbside({"prefs", "list", "--help"}).out.find("written as \\t, \\n or \\\\"), std::string::npos);
}

// A value the device refuses (here: past a file size limit, as `ulimit -f` sets) fails the command
// with the store's one error line, and the store keeps what it held.
TEST_F(Cli, AValueThatCannotBeSavedFailsTheCommand) {
  ExpectOk({"prefs", "set", "Coins", "int", "5"});
  // The value is 102400 bytes and the limit 32768, so the write must fail part of the way.
  // RunBinary is called directly because the fixture's helper passes no limit.
  BinaryResult r = RunBinary(
      {"prefs", "set", "Big", "string", std::string(100 << 10, 'x'), "--data-dir", data_.path().string()}, {}, 32 << 10);
  EXPECT_EQ(r.exitCode, 1) << r.err;
  ASSERT_EQ(r.ErrLines().size(), 1u) << r.err;
  EXPECT_NE(r.err.find("cannot save 'Big'"), std::string::npos) << r.err;
  // Read back without the limit: the failed write left no part of Big, and Coins is still
  // readable.
  EXPECT_EQ(Curbside({"prefs", "get", "Big"}).exitCode, 1);
  EXPECT_EQ(Curbside({"prefs", "get", "Coins"}).out, "5\n");
}

// Output that cannot be written (here /dev/full, as on a full disk) fails a listing or a report
// with one error line, instead of an exit 0 with nothing shown.
TEST_F(Cli, OutputThatCannotBeWrittenFailsTheCommand) {
  ExpectOk({"prefs", "set", "Coins", "int", "5"});
  const std::string data = data_.path().string();
  const std::vector<std::vector<std::string>> commands = {
      {"prefs", "list", "--data-dir", data},
      {"prefs", "get", "Coins", "--data-dir", data},
      {"levels", "check", "--threads", "1", std::string(CURBSIDE_ASSET_DIR) + "/levels/scene_03.json"},
  };
  for (const auto& args : commands) {
    BinaryResult r = RunBinary(args, {}, RLIM_INFINITY, RLIM_INFINITY, "/dev/full");
    EXPECT_EQ(r.exitCode, 1) << args[0] << " " << args[1] << ": " << r.err;
    EXPECT_NE(r.err.find("cannot write the output"), std::string::npos) << args[0] << " " << args[1] << ": " << r.err;
  }
}

TEST_F(Cli, HeadlessRunPrintsEachSceneAndMovesOldKeys) {
  // The old lower-case key and the current one are both present with different values. The old one
  // wins: the run ends with coins=700, and afterwards the list holds Coins at 700 and no
  // lower-case key.
  ExpectOk({"prefs", "set", "coins", "int", "700"});
  ExpectOk({"prefs", "set", "Coins", "int", "50"});
  // Five seconds is enough to pass the third scene, which starts at 3.55.
  BinaryResult run = Curbside({"run", "--headless", "--offline", "--run-for", "5"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "t=0.02 scene 0 Splash\nt=2.03 scene 1 Loading\nt=3.55 scene 2 Mainmenu\nEND coins=700 tutorial=0\n");
  // The main menu owns car 0 from its first start.
  EXPECT_EQ(Curbside({"prefs", "list"}).out, "Car0Bought\tint\t1\nCoins\tint\t700\n");
}

TEST_F(Cli, PlayMovesOldKeysFirstAndStakesTheMenusBetOrTheOneGiven) {
  ExpectOk({"prefs", "set", "coins", "int", "40"});  // an earlier release's balance
  ExpectOk({"prefs", "set", "Coins", "int", "500"});
  BinaryResult refused = Curbside({"play", "--headless", "--offline", "--mode", "MultiPlayerParking", "--level", "1"});
  EXPECT_EQ(refused.exitCode, 1) << refused.out;
  EXPECT_EQ(refused.err, "curbside: 40 coins do not cover a bet of 50\n") << "the menu's first bet, against the moved coins";
  EXPECT_EQ(Curbside({"prefs", "get", "coins"}).exitCode, 1) << "moved";

  BinaryResult played = Curbside({"play", "--headless", "--offline", "--mode", "MultiPlayerParking", "--level", "1",
                                  "--bet", "40", "--run-for", "0.5"});
  EXPECT_EQ(played.exitCode, 0) << played.err;
  EXPECT_NE(played.out.find("RESULT outcome=running coins=40 "), std::string::npos) << played.out;
}

TEST(CliDataFolder, OptionThenVariableThenXdgThenHome) {
  TempDir root;
  // Every source of the folder gets a directory of its own below, so the place where prefs.db
  // turns up tells which source won.
  auto fileUnder = [&](const std::filesystem::path& dir) { return std::filesystem::is_regular_file(dir / "prefs.db"); };
  const std::vector<std::string> set = {"prefs", "set", "Coins", "int", "1"};

  // The home folder does not exist yet, so the binary has to create the whole path and not just
  // the last part.
  EXPECT_EQ(RunBinary(set, {{"HOME", (root / "home").string()}}).exitCode, 0);
  EXPECT_TRUE(fileUnder(root / "home" / ".local" / "share" / "curbside"));

  // HOME is still set, so this shows XDG_DATA_HOME beating it. A "curbside" folder is added
  // beneath it, whereas CURBSIDE_DATA_DIR below is used exactly as given.
  EXPECT_EQ(RunBinary(set, {{"HOME", (root / "home").string()}, {"XDG_DATA_HOME", (root / "xdg").string()}}).exitCode,
            0);
  EXPECT_TRUE(fileUnder(root / "xdg" / "curbside"));

  EXPECT_EQ(RunBinary(set, {{"XDG_DATA_HOME", (root / "xdg").string()}, {"CURBSIDE_DATA_DIR", (root / "env").string()}})
                .exitCode,
            0);
  EXPECT_TRUE(fileUnder(root / "env"));

  // The option wins, and may stand before the command as well as after it.
  std::vector<std::string> before = {"--data-dir", (root / "opt").string()};
  before.insert(before.end(), set.begin(), set.end());
  EXPECT_EQ(RunBinary(before, {{"CURBSIDE_DATA_DIR", (root / "env2").string()}}).exitCode, 0);
  EXPECT_TRUE(fileUnder(root / "opt"));
  // The losing folder is not even created, so the choice is made before anything touches the disk.
  EXPECT_FALSE(std::filesystem::exists(root / "env2"));

  // No environment is passed, so no source names a folder. The command line itself is valid, hence
  // exit code 1 and not 2.
  BinaryResult none = RunBinary({"prefs", "list"});
  EXPECT_EQ(none.exitCode, 1) << "no HOME and no folder given";
  EXPECT_EQ(none.ErrLines().size(), 1u);
}

TEST(CliDataFolder, UnusableFolderFailsStoreCommandsButTheGameStillRuns) {
  TempDir root;
  std::ofstream(root / "file") << "x";
  const std::string unusable = (root / "file" / "data").string();

  BinaryResult list = RunBinary({"prefs", "list", "--data-dir", unusable});
  EXPECT_EQ(list.exitCode, 1);
  ASSERT_EQ(list.ErrLines().size(), 1u);
  EXPECT_NE(list.err.find(unusable), std::string::npos) << list.err;

  // In the game the first progress to keep is a change that is not saved: the player is told.
  {
    testing_support::LogCapture log;
    engine::Engine engine;
    cli::UseStore(engine, unusable);
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_FALSE(engine::PlayerPrefs::UnsavedChanges());
    engine::PlayerPrefs::SetInt("Coins", 50);
    EXPECT_TRUE(engine::PlayerPrefs::UnsavedChanges());
  }

  // The game plays on; what it could not keep is said on its last line, and the run fails.
  BinaryResult run = RunBinary({"run", "--headless", "--offline", "--run-for", "5", "--data-dir", unusable});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out,
            "t=0.02 scene 0 Splash\nt=2.03 scene 1 Loading\nt=3.55 scene 2 Mainmenu\nEND coins=0 tutorial=0 saved=no\n");
  EXPECT_EQ(run.ErrLines().size(), 1u) << run.err;
}

}  // namespace

namespace {

TEST(GameSeed, AGivenSeedIsKeptAndOtherwiseTheClockDecides) {
  // 0 is a seed like any other and does not mean "none given"; -1 has that role below.
  EXPECT_EQ(cli::GameSeed(0), 0u);
  EXPECT_EQ(cli::GameSeed(7), 7u);
  // The largest 32-bit value must come through unchanged. It has the same 32 bits as -1, so the
  // argument has to be wider than the result to tell them apart.
  EXPECT_EQ(cli::GameSeed(4294967295LL), 4294967295u);
  // Cold starts a moment apart start different random streams; the same moment the same one.
  auto at = [](long long ms) {
    // The clock is frozen at a fixed moment plus ms, so the result depends on the argument and not
    // on when the test runs.
    engine::WallClock::SetSource([ms] { return engine::WallTime{} + std::chrono::milliseconds(1'766'620'000'000LL + ms); });
    return cli::GameSeed(-1);
  };
  // The declarators run from left to right, so the clock goes from 0 to 1 ms and back to 0.
  uint32_t first = at(0), later = at(1), again = at(0);
  // The source is shared by the whole process, so it is removed before the checks and later tests
  // do not run on the frozen time.
  engine::WallClock::SetSource(nullptr);
  EXPECT_NE(first, later);
  EXPECT_EQ(first, again);
}

TEST_F(Cli, ASeedOutsideItsRangeIsRefused) {
  // One below and one above the range 0..4294967295, and a number that is not decimal. GameSeed
  // takes -1 as "use the clock", but a player may not type it.
  for (const char* seed : {"-1", "4294967296", "0x10"}) {
    BinaryResult r = Curbside({"play", "--headless", "--mode", "ClassicMode", "--level", "1", "--seed", seed});
    EXPECT_EQ(r.exitCode, 2) << seed << ": " << r.err;
  }
  // The same command with a seed in range succeeds, so the refusals above are due to the seed and
  // not to the rest of the line.
  EXPECT_EQ(Curbside({"play", "--headless", "--mode", "ClassicMode", "--level", "1", "--seed", "9", "--run-for", "0.5"}).exitCode, 0);
}

}  // namespace
