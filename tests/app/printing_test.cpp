// Values from outside (stored texts, logged events, notifications, level files, input scripts) go
// through every path that prints them and never reach the terminal raw: listings, errors, echoes and
// the log on stderr all write them by the one escaping rule.
#include <gmock/gmock.h>
#include <sqlite3.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "app/data_dir.h"
#include "platform/printable_text.h"
#include "sdk/event_log.h"
#include "sdk/local_notifications.h"
#include "support/raw_controls.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

using ::testing::HasSubstr;
using testing_support::BinaryResult;
using testing_support::FirstRawControl;
using testing_support::kHostileText;
using testing_support::RunBinary;
using testing_support::TempDir;

// Pins the escaping rule itself; the tests below only look for its results in the output of
// commands.
TEST(PrintableText, EscapesWhatCouldDriveATerminalAndKeepsTheRest) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"plain words, caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x9a\x97", "plain words, caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x9a\x97"},
      {"tab\there\nnew \\ back", "tab\\there\\nnew \\\\ back"},
      {"\x1b]0;pwn\x07\r\x7f", "\\x1b]0;pwn\\x07\\x0d\\x7f"},
      {"\xc2\x9b" "2J \xc2\x85", "\\u009b2J \\u0085"},
      {"\xe2\x80\xae\xe2\x81\xa6\xe2\x80\x8f\xe2\x80\xa8", "\\u202e\\u2066\\u200f\\u2028"},
      {"\xff\xc3(\xe2\x82 \xed\xa0\x80 \xc0\xaf", "\\xff\\xc3(\\xe2\\x82 \\xed\\xa0\\x80 \\xc0\\xaf"},
      {std::string("nul\0end", 7), "nul\\x00end"},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::PrintableText(c.in), c.out) << c.in;
  // An empty result means that no raw control was found.
  EXPECT_EQ(FirstRawControl(engine::PrintableText(kHostileText)), "");
}

class HostileValues : public ::testing::Test {
 protected:
  // Calls within one test share the same data directory, so what one command stores the next one
  // can list.
  BinaryResult Curbside(std::vector<std::string> args) {
    args.push_back("--data-dir");
    args.push_back(data_.string());
    return RunBinary(args);
  }
  // Neither stream of the command carries a raw control.
  static void ExpectNoRawControl(const BinaryResult& r, const std::string& path, bool tabsInOut = false) {
    // Tabs may be allowed on stdout alone, for listings that separate columns with them; stderr is
    // held to the strict check.
    EXPECT_EQ(FirstRawControl(r.out, tabsInOut), "") << path << " (stdout)";
    EXPECT_EQ(FirstRawControl(r.err), "") << path << " (stderr)";
  }

  TempDir dir_;
  // Built from dir_, so it must stay declared after it: members are initialised in declaration
  // order.
  std::filesystem::path data_ = dir_ / "data";
};

TEST_F(HostileValues, TheStoreListingAndItsErrorsEscapeThem) {
  // The text serves as both key and value, so both columns of the listing are put to the test.
  ASSERT_EQ(Curbside({"prefs", "set", kHostileText, "string", kHostileText}).exitCode, 0);
  BinaryResult list = Curbside({"prefs", "list"});
  EXPECT_EQ(list.exitCode, 0);
  EXPECT_THAT(list.out, HasSubstr("a\\x1b]0;pwn\\x07b\\x0d"));
  ExpectNoRawControl(list, "prefs list", /*tabsInOut=*/true);
  // The added "x" makes a key that was not stored, which ends in exit code 1; the value refused
  // below ends in 2.
  BinaryResult absent = Curbside({"prefs", "get", kHostileText + "x"});
  EXPECT_EQ(absent.exitCode, 1);
  ExpectNoRawControl(absent, "prefs get (absent)");
  BinaryResult refused = Curbside({"prefs", "set", "Coins", "int", kHostileText});
  EXPECT_EQ(refused.exitCode, 2);
  ExpectNoRawControl(refused, "prefs set (refused)");
}

TEST_F(HostileValues, TheEventListingEscapesEveryColumn) {
  {
    // The inner block destroys the log before the test opens the same database directly.
    sdk::EventLog log(cli::EventLogFile(data_));
    // Hostile text stands as a key, as a value and inside a nested object, so escaping only the
    // top level would not be enough.
    nlohmann::json parameters{{kHostileText, kHostileText}, {"nested", {{"k", kHostileText}}}};
    // By default dump throws on bytes that are not UTF-8; the replace handler swaps them for
    // U+FFFD and leaves the rest to be tested.
    log.Write(sdk::Network::Firebase, kHostileText, parameters.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
              kHostileText);
    // These parameters are not JSON, so the listing also has to cope with text it cannot parse.
    log.Write(sdk::Network::Engine, kHostileText, kHostileText, "");
  }
  // Another program may have written the time and the network columns.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(cli::EventLogFile(data_).c_str(), &db), SQLITE_OK);
  sqlite3_stmt* update = nullptr;
  // Both columns use ?1, so the single bind below fills them both.
  ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE events SET time = ?1, network = ?1 WHERE id = 2", -1, &update, nullptr),
            SQLITE_OK);
  // SQLITE_STATIC makes SQLite keep the pointer instead of a copy, so the text must stay alive
  // until the step is done.
  sqlite3_bind_text(update, 1, kHostileText.data(), int(kHostileText.size()), SQLITE_STATIC);
  EXPECT_EQ(sqlite3_step(update), SQLITE_DONE);
  // The statement goes first, because sqlite3_close refuses to close a connection that still has
  // one open.
  sqlite3_finalize(update);
  sqlite3_close(db);

  BinaryResult list = Curbside({"analytics", "list"});
  EXPECT_EQ(list.exitCode, 0) << list.err;
  // Two events must give exactly two lines; a newline let through from a value would raise the
  // count.
  EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 2) << list.out;
  EXPECT_THAT(list.out, HasSubstr("\"a\\x1b]0;pwn\\x07b"));
  ExpectNoRawControl(list, "analytics list");
}

TEST_F(HostileValues, TheNotificationListingEscapesEveryColumn) {
  {
    std::string error;
    auto service = sdk::LocalNotificationService::Open(cli::NotificationsFile(data_), error);
    ASSERT_TRUE(service) << error;
    service->RegisterChannel({kHostileText, kHostileText, kHostileText});
    // Due an hour ahead, the notification is still pending when the listing runs, as the match
    // below expects.
    engine::LocalNotification n{kHostileText, kHostileText, kHostileText,
                                engine::WallClock::Now() + std::chrono::hours(1)};
    ASSERT_NE(service->Schedule(n), 0);
  }
  BinaryResult list = Curbside({"notifications", "list"});
  EXPECT_EQ(list.exitCode, 0) << list.err;
  EXPECT_THAT(list.out, HasSubstr(" pending a\\x1b]0;pwn"));
  ExpectNoRawControl(list, "notifications list");
}

TEST_F(HostileValues, LevelFileRefusalsAndScriptErrorsAndEchoesEscapeThem) {
  std::filesystem::create_directories(data_);
  nlohmann::json level;
  // Starting from a shipped level and changing one tag makes that tag the reason for the refusal.
  std::ifstream(std::string(CURBSIDE_ASSET_DIR) + "/levels/scene_03.json") >> level;
  level["levels"][0]["children"][1]["tag"] = kHostileText;
  const std::string levelFile = (dir_ / "hostile.json").string();
  // JSON holds UTF-8 only: the byte that is not becomes U+FFFD, the controls stay.
  std::ofstream(levelFile) << level.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  BinaryResult check = RunBinary({"levels", "check", levelFile, "--threads", "1"});
  EXPECT_EQ(check.exitCode, 1);
  EXPECT_THAT(check.out, HasSubstr("unknown tag 'a\\x1b]0;pwn"));
  ExpectNoRawControl(check, "levels check");
  // The same refusal is looked for on stderr here, whereas `levels check` reports it on stdout.
  BinaryResult stats = RunBinary({"levels", "stats", levelFile, "--threads", "1"});
  EXPECT_THAT(stats.err, HasSubstr("unknown tag 'a\\x1b]0;pwn"));
  ExpectNoRawControl(stats, "levels stats", /*tabsInOut=*/true);  // its table is tab-separated
  BinaryResult play = Curbside({"play", "--headless", "--offline", "--mode", "ClassicMode", "--level", "1",
                                "--level-file", levelFile, "--run-for", "1"});
  EXPECT_EQ(play.exitCode, 1);
  EXPECT_THAT(play.err, HasSubstr("unknown tag"));
  ExpectNoRawControl(play, "play --level-file");

  // A word of a script is one run of non-blank bytes: the hostile text without its blanks.
  std::string word = "a\x1b]0;pwn\x07" "b\x7f" "c\xc2\x9b" "2J\xe2\x80\xae\xff";
  const std::string pressing = (dir_ / "press.txt").string();
  // Both commands that take a button name get the hostile word.
  std::ofstream(pressing) << "0.5 press " << word << "\n1 hold " << word << " 0.5\n";
  // The 2 seconds outlast the script: the press comes at 0.5 and the hold lasts from 1 to 1.5.
  BinaryResult echo = Curbside(
      {"play", "--headless", "--offline", "--mode", "ClassicMode", "--level", "1", "--input", pressing, "--run-for", "2"});
  EXPECT_THAT(echo.out, HasSubstr("press a\\x1b]0;pwn"));
  ExpectNoRawControl(echo, "play --input (echo)");
  // The same script goes through `run` as well, so that its echo is checked apart from that of
  // `play`.
  BinaryResult runEcho = Curbside({"run", "--headless", "--offline", "--input", pressing, "--run-for", "2"});
  EXPECT_THAT(runEcho.out, HasSubstr("press a\\x1b]0;pwn"));
  ExpectNoRawControl(runEcho, "run --input (echo)");

  const std::string malformed = (dir_ / "malformed.txt").string();
  // Steer needs a number, so the word is refused while the script is being parsed and the command
  // ends with exit code 2.
  std::ofstream(malformed) << "1 steer " << word << "\n";
  BinaryResult error = Curbside({"run", "--headless", "--input", malformed});
  EXPECT_EQ(error.exitCode, 2);
  ExpectNoRawControl(error, "run --input (error)");
}

}  // namespace
