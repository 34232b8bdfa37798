// The data folder shared by the game and the commands: listings that create nothing, one game per
// folder, commands that wait for a game's write, changes that cannot be saved said as failures, and
// windowed commands without a display.
#include <gmock/gmock.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "app/data_dir.h"
#include "runtime/sqlite_prefs_store.h"
#include "sdk/event_log.h"
#include "sdk/local_notifications.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing_support::BinaryResult;
using testing_support::RunBinary;
using testing_support::TempDir;

// Checks how several processes share one data folder, by running the binary on it and by opening
// locks and stores directly, in the test or in forked children. A test first puts the folder into
// some state, such as missing, garbage, locked or in the middle of a write. It then judges exit
// codes, output and what is left on disk. Forked children are kept in step with the parent through
// pipes, so that the moment under test is really reached.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Sorted because directory iteration has no fixed order. It returns every entry, so a leftover
// journal or a renamed copy would show up in a comparison.
std::vector<std::string> FolderNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Listings, AMissingFolderListsNothingSaysSoAndCreatesNothing) {
  TempDir dir;
  // Two missing levels, so the last check also catches a command that creates just the parent.
  const std::string typo = (dir / "typo" / "x").string();
  for (const char* command : {"prefs", "analytics", "notifications"}) {
    BinaryResult r = RunBinary({command, "list", "--data-dir", typo});
    EXPECT_EQ(r.exitCode, 0) << command << ": " << r.err;
    EXPECT_EQ(r.out, "") << command;
    EXPECT_EQ(r.ErrLines().size(), 1u) << command << ": " << r.err;
    EXPECT_THAT(r.err, HasSubstr(typo)) << command;
  }
  // Asking for one key is stricter than listing: an absent value exits 1, where an empty listing
  // exits 0.
  EXPECT_EQ(RunBinary({"prefs", "get", "Coins", "--data-dir", typo}).exitCode, 1);
  EXPECT_FALSE(fs::exists(dir / "typo")) << "a listing creates nothing";
}

// A listing reads a damaged file where it is: it fails, and leaves the file for the game to move aside.
TEST(Listings, ADamagedFileFailsTheListingAndIsLeftAsItIs) {
  TempDir dir;
  const fs::path data = dir / "data";
  fs::create_directories(data);
  const std::string garbage(4096, 'x');
  // The temporary stream closes at the end of the statement, so the bytes are on disk before a
  // command runs. The text lacks the header SQLite looks for, so the file cannot pass as a
  // database.
  for (const char* file : {"prefs.db", "events.db", "notifications.db"}) std::ofstream(data / file) << garbage;
  for (const char* command : {"prefs", "analytics", "notifications"}) {
    BinaryResult r = RunBinary({command, "list", "--data-dir", data.string()});
    EXPECT_EQ(r.exitCode, 1) << command;
    EXPECT_THAT(r.err, HasSubstr("damaged")) << command << ": " << r.err;
  }
  EXPECT_THAT(FolderNames(data), ::testing::ElementsAre("events.db", "notifications.db", "prefs.db"));
  for (const char* file : {"prefs.db", "events.db", "notifications.db"}) EXPECT_EQ(ReadBytes(data / file), garbage);
}

// What a first start killed before it made its tables leaves: empty files. They list nothing, and
// the next game opens them as fresh ones.
TEST(Listings, FilesWithNoTablesYetListNothing) {
  TempDir dir;
  const fs::path data = dir / "data";
  fs::create_directories(data);
  // Writing an empty string still creates the file. SQLite takes a file of zero bytes as a valid
  // database without tables, which is why this is not reported as damage.
  for (const char* file : {"prefs.db", "events.db", "notifications.db"}) std::ofstream(data / file) << "";
  for (const char* command : {"prefs", "analytics", "notifications"}) {
    BinaryResult r = RunBinary({command, "list", "--data-dir", data.string()});
    EXPECT_EQ(r.exitCode, 0) << command << ": " << r.err;
    EXPECT_EQ(r.out, "") << command;
  }
  EXPECT_EQ(RunBinary({"prefs", "get", "Coins", "--data-dir", data.string()}).exitCode, 1) << "absent";
  // Writing works on the same empty file, so the missing table is made at this point.
  EXPECT_EQ(RunBinary({"prefs", "set", "Coins", "int", "5", "--data-dir", data.string()}).exitCode, 0);
  EXPECT_EQ(RunBinary({"prefs", "get", "Coins", "--data-dir", data.string()}).out, "5\n");
}

// A file the program may only read: the listing shows what it holds, and a game plays on it.
TEST(Listings, AStoreOpenedForReadingShowsItsValuesAndRefusesWrites) {
  TempDir dir;
  const fs::path file = dir / "prefs.db";
  {
    auto store = engine::SqlitePrefsStore::Open(file);
    ASSERT_TRUE(store.store) << store.error;
    // The enclosing block closes this store before the bytes are read below; until then the value
    // could still sit in the write-ahead journal instead of the file.
    store.store->SetInt("Coins", 750);
  }
  const std::string before = ReadBytes(file);
  auto opened = engine::SqlitePrefsStore::Open(file, engine::sqlite::Access::ReadOnly);
  ASSERT_TRUE(opened.store) << opened.error;
  EXPECT_EQ(opened.store->GetInt("Coins", 0), 750);
  // The call itself reports no failure; a refused write shows only through UnsavedChanges().
  opened.store->SetInt("Coins", 800);
  EXPECT_TRUE(opened.store->UnsavedChanges());
  EXPECT_EQ(opened.store->GetInt("Coins", 0), 800) << "the game plays on with the change in memory";
  // Closed before the comparison, so that anything written on closing would be noticed too.
  opened.store.reset();
  EXPECT_EQ(ReadBytes(file), before);
}

class OneGamePerFolder : public ::testing::Test {
 protected:
  BinaryResult Curbside(std::vector<std::string> args) {
    args.push_back("--data-dir");
    args.push_back(data_.string());
    return RunBinary(args);
  }
  // A whole short game: it exits 0 if it got the folder and 1 if another game holds it.
  BinaryResult ShortRun() { return Curbside({"run", "--headless", "--offline", "--run-for", "1"}); }

  TempDir dir_;
  // Must stay declared after dir_, since members are initialised in that order. The folder does
  // not exist until something in a test creates it.
  fs::path data_ = dir_ / "data";
};

TEST_F(OneGamePerFolder, ASecondGameIsRefusedWhileTheCommandsStillWork) {
  std::unique_ptr<cli::DataFolderLock> held;
  std::string error;
  // Taken in the test's own process, so the binary meets it as another process would. It is held
  // for as long as the object lives.
  ASSERT_EQ(cli::DataFolderLock::Take(data_.string(), held, error), cli::DataFolderLock::Outcome::Taken) << error;
  for (const std::vector<std::string>& game :
       {std::vector<std::string>{"run", "--headless", "--offline", "--run-for", "1"},
        std::vector<std::string>{"play", "--headless", "--offline", "--mode", "ClassicMode", "--level", "1"}}) {
    BinaryResult r = Curbside(game);
    EXPECT_EQ(r.exitCode, 1) << game[0];
    EXPECT_EQ(r.err, "curbside: another Curbside is using " + data_.string() + "\n") << game[0];
    EXPECT_EQ(r.out, "") << game[0];
  }
  EXPECT_EQ(Curbside({"prefs", "set", "Coins", "int", "5"}).exitCode, 0) << "the commands do not take the game's lock";
  // Destroying the object releases the lock. The run that now succeeds shows that the lock, not
  // the folder's state, caused the refusals.
  held.reset();
  EXPECT_EQ(ShortRun().exitCode, 0);
}

TEST_F(OneGamePerFolder, AKilledGameNeverBlocksTheNext) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  // The child takes the lock itself, because the lock has to belong to the process that gets
  // killed.
  pid_t holder = fork();
  if (holder == 0) {
    std::unique_ptr<cli::DataFolderLock> lock;
    std::string error;
    char ok = cli::DataFolderLock::Take(data_.string(), lock, error) == cli::DataFolderLock::Outcome::Taken;
    (void)!write(ready[1], &ok, 1);
    // Keeps the lock held until the signal arrives. Should the pause end early, _exit leaves
    // without running destructors or the test framework's own ending in the child.
    pause();
    _exit(0);
  }
  char ok = 0;
  // Blocks until the child has tried to take the lock; without this the short run could get to the
  // folder first.
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ShortRun().exitCode, 1) << "the holder is alive";
  // SIGKILL cannot be caught, so no destructor runs in the child and only the system's own cleanup
  // can free the lock.
  kill(holder, SIGKILL);
  // Waits until the process is really gone, so that the next run does not race its exit.
  waitpid(holder, nullptr, 0);
  BinaryResult next = ShortRun();
  EXPECT_EQ(next.exitCode, 0) << next.err;
  close(ready[0]);
  close(ready[1]);
}

// A command that meets a game's write waits for it (busy_timeout) instead of failing at once.
TEST_F(OneGamePerFolder, ACommandWaitsForAWriteInProgress) {
  // Creates the store and its table, which the child's INSERT needs.
  ASSERT_EQ(Curbside({"prefs", "set", "Coins", "int", "5"}).exitCode, 0);
  int started[2];
  ASSERT_EQ(pipe(started), 0);
  pid_t writer = fork();
  if (writer == 0) {
    sqlite3* db = nullptr;
    // Opened after the fork, since an SQLite connection must not be carried from parent to child.
    sqlite3_open(cli::StoreFile(data_).c_str(), &db);
    // IMMEDIATE takes the write lock at the start of the transaction, so the lock is already held
    // when the child reports.
    bool begun = sqlite3_exec(db, "BEGIN IMMEDIATE; INSERT INTO prefs(key, kind, integer) VALUES('Held', 'int', 1)",
                              nullptr, nullptr, nullptr) == SQLITE_OK;
    char c = begun;
    (void)!write(started[1], &c, 1);
    // Holds the write lock for 600 ms after reporting, which gives the command below time to run
    // into it. The store's busy timeout has to be longer than this.
    usleep(600 * 1000);
    _exit(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK ? 0 : 1);
  }
  char begun = 0;
  ASSERT_EQ(read(started[0], &begun, 1), 1);
  ASSERT_TRUE(begun);
  BinaryResult set = Curbside({"prefs", "set", "Coins", "int", "6"});
  EXPECT_EQ(set.exitCode, 0) << set.err;
  int status = 0;
  waitpid(writer, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Both values are checked, because waiting must lose neither the command's write nor the
  // child's.
  EXPECT_EQ(Curbside({"prefs", "get", "Coins"}).out, "6\n");
  EXPECT_EQ(Curbside({"prefs", "get", "Held"}).out, "1\n");
  close(started[0]);
  close(started[1]);
}

// Several processes opening a store that does not exist yet: each switch to the write-ahead journal
// meets the others' locks, and each one waits instead of playing unsaved.
TEST_F(OneGamePerFolder, ProcessesOpeningANewStoreAtOnceAllSave) {
  constexpr int kProcesses = 8;
  // A starting gate: each child blocks reading this pipe, to which nothing is ever written, until
  // its last write end is closed.
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < kProcesses; ++i) {
    pid_t child = fork();
    if (child == 0) {
      // Each child drops its inherited write end; a single one left open would keep end-of-file
      // from reaching any of them.
      close(go[1]);
      char c;
      (void)!read(go[0], &c, 1);
      auto opened = engine::SqlitePrefsStore::Open(cli::StoreFile(data_));
      if (!opened.store) _exit(2);
      opened.store->SetInt("Key" + std::to_string(i), i);
      // Exit 2 means the store did not open, 1 that the value was not saved, 0 that it was. _exit
      // skips the store's destructor, so the value must already have been written by SetInt.
      _exit(opened.store->UnsavedChanges() ? 1 : 0);
    }
    children.push_back(child);
  }
  close(go[0]);
  close(go[1]);  // every child reads end-of-file at once
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child " << child << " status " << status;
  }
  auto opened = engine::SqlitePrefsStore::Open(cli::StoreFile(data_));
  ASSERT_TRUE(opened.store) << opened.error;
  // The default of -1 tells a missing key from Key0, whose saved value is 0.
  for (int i = 0; i < kProcesses; ++i) EXPECT_EQ(opened.store->GetInt("Key" + std::to_string(i), -1), i);
}

// What the device refuses is a failure of the command, not a success with the change still pending.
TEST(UnsavedChanges, CancellingAndClearingThatCannotBeSavedFailTheCommand) {
  TempDir dir;
  const fs::path data = dir / "data";
  {
    std::string error;
    auto service = sdk::LocalNotificationService::Open(cli::NotificationsFile(data), error);
    ASSERT_TRUE(service) << error;
    service->RegisterChannel({"game_channel0", "Game Alerts", "Game notifications"});
    // 300 texts of 1000 characters come to about 300 KB, well above the 64 KB limit the commands
    // run under. The times lie 1 to 300 hours ahead, so none is due yet.
    for (int i = 0; i < 300; ++i)
      ASSERT_NE(service->Schedule({"Park", std::string(1000, 'x'), "game_channel0",
                                   engine::WallClock::Now() + std::chrono::hours(1 + i)}),
                0);
    sdk::EventLog log(cli::EventLogFile(data));
    for (int i = 0; i < 300; ++i) log.Write(sdk::Network::Firebase, "level_start", std::string(1000, 'y'), "");
  }
  // Each change rewrites far more pages than the limit lets the journal take.
  for (const char* command : {"notifications cancel-all", "analytics clear"}) {
    std::string group = command;
    // Splits at the space: "analytics clear" becomes the arguments "analytics" and "clear".
    std::vector<std::string> args{group.substr(0, group.find(' ')), group.substr(group.find(' ') + 1), "--data-dir",
                                  data.string()};
    BinaryResult r = RunBinary(args, {}, 64 << 10);
    EXPECT_EQ(r.exitCode, 1) << command << ": " << r.err;
    EXPECT_FALSE(r.err.empty()) << command;
  }
  BinaryResult pending = RunBinary({"notifications", "list", "--data-dir", data.string()});
  // The listing gives one line per notification, so 300 newlines mean that all are still pending.
  EXPECT_EQ(std::count(pending.out.begin(), pending.out.end(), '\n'), 300) << "nothing was cancelled";
}

TEST(UnsavedChanges, AGameWhoseProgressWasNotKeptSaysSoOnItsLastLine) {
  TempDir dir;
  std::ofstream(dir / "file") << "x";
  // A folder below a regular file cannot be created by any user, so this fails even where
  // permissions are not enforced.
  const std::string unusable = (dir / "file" / "data").string();
  BinaryResult r =
      RunBinary({"play", "--headless", "--offline", "--mode", "ClassicMode", "--level", "1", "--autoplay", "--data-dir",
                 unusable});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  // The level is completed and its coins counted in memory; only the exit code and the ending of
  // the line tell that they were not kept.
  EXPECT_THAT(r.out, HasSubstr("RESULT outcome=complete coins=50 "));
  EXPECT_THAT(r.out, ::testing::EndsWith(" saved=no\n"));
}

TEST(NoDisplay, WindowedCommandsEndAtOnceAndSaySo) {
  TempDir dir;
  const std::string data = (dir / "data").string();
  // None of the three passes --headless, so each one needs a display.
  for (const std::vector<std::string>& line :
       {std::vector<std::string>{"run", "--run-for", "1", "--data-dir", data},
        std::vector<std::string>{"play", "--mode", "ClassicMode", "--level", "1", "--data-dir", data},
        std::vector<std::string>{"window", "--scene", "demo", "--data-dir", data}}) {
    // No DISPLAY nor WAYLAND_DISPLAY reaches the binary.
    BinaryResult r = RunBinary(line);
    EXPECT_EQ(r.exitCode, 1) << line[0] << ": " << r.err;
    EXPECT_THAT(r.err, HasSubstr("curbside: no display: use --headless or xvfb-run\n")) << line[0];
  }
}

}  // namespace
