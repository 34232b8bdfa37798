// The save file: kinds and defaults, persistence across a reopen and a killed process, recovery from
// a damaged file, and unusable locations.
#include "runtime/sqlite_prefs_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <ctime>
#include <fstream>
#include <limits>

#include "platform/wall_clock.h"
#include "sdk/event_log.h"
#include "sdk/local_notifications.h"
#include "state/PrefKeys.h"
#include "support/file_size_limit.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::PrefKind;
using engine::SqlitePrefsStore;
using testing_support::LogCapture;
using testing_support::TempDir;

std::unique_ptr<SqlitePrefsStore> OpenOrFail(const fs::path& file) {
  auto opened = SqlitePrefsStore::Open(file);
  EXPECT_TRUE(opened.store) << opened.error;
  return std::move(opened.store);
}

void WriteBytes(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Pins the wall clock to 2024-01-02 03:04:05 local time while in scope.
struct FixedClock {
  FixedClock() {
    std::tm t{};
    t.tm_year = 124;
    t.tm_mon = 0;
    t.tm_mday = 2;
    t.tm_hour = 3;
    t.tm_min = 4;
    t.tm_sec = 5;
    t.tm_isdst = -1;
    auto when = std::chrono::system_clock::from_time_t(std::mktime(&t));
    engine::WallClock::SetSource([when] { return when; });
  }
  ~FixedClock() { engine::WallClock::SetSource({}); }
  static constexpr const char* kAside = "prefs.db.corrupt-20240102-030405";
};

TEST(SqlitePrefsStore, KindsAndDefaults) {
  TempDir dir;
  auto store = OpenOrFail(dir / "prefs.db");
  ASSERT_TRUE(store);

  // A fresh store: every key absent, each read gives its caller's default.
  EXPECT_EQ(store->GetInt(PrefKeys::Coins, 0), 0);
  EXPECT_EQ(store->GetInt(PrefKeys::Coins, 7), 7);
  EXPECT_EQ(store->GetFloat(PrefKeys::Music, PrefKeys::VolumeDefault), 1.0f);
  EXPECT_EQ(store->GetFloat(PrefKeys::Sfx, PrefKeys::VolumeDefault), 1.0f);
  EXPECT_EQ(store->GetString(PrefKeys::Mode, ""), "");
  EXPECT_FALSE(store->HasKey(PrefKeys::Coins));

  store->SetInt("Coins", 50);
  store->SetFloat("Music", 0.25f);
  store->SetString("Mode", "ClassicMode");
  EXPECT_EQ(store->GetInt("Coins", 0), 50);
  EXPECT_EQ(store->GetFloat("Music", 1.0f), 0.25f);
  EXPECT_EQ(store->GetString("Mode", ""), "ClassicMode");
  EXPECT_EQ(store->GetInt("coins", 0), 0) << "keys are case-sensitive";

  // A key read as another kind than it holds gives the default.
  EXPECT_EQ(store->GetInt("Mode", -1), -1);
  EXPECT_EQ(store->GetFloat("Coins", 1.0f), 1.0f);
  EXPECT_EQ(store->GetString("Music", "x"), "x");

  // A write of another kind replaces the value and its kind.
  store->SetString("Coins", "many");
  EXPECT_EQ(store->GetInt("Coins", 0), 0);
  EXPECT_EQ(store->GetString("Coins", ""), "many");

  store->DeleteKey("Coins");
  store->DeleteKey("NeverWritten");
  EXPECT_FALSE(store->HasKey("Coins"));

  auto entries = store->Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].key, "Mode");
  EXPECT_EQ(entries[0].kind, PrefKind::String);
  EXPECT_EQ(entries[1].key, "Music");
  EXPECT_EQ(entries[1].kind, PrefKind::Float);
}

TEST(SqlitePrefsStore, EveryValueReadsBackExactlyAfterReopen) {
  TempDir dir;
  const fs::path file = dir / "prefs.db";
  const std::vector<float> floats = {0.1f,
                                     1.0f,
                                     -0.0f,
                                     std::numeric_limits<float>::denorm_min(),
                                     std::numeric_limits<float>::max(),
                                     std::numeric_limits<float>::lowest(),
                                     std::numeric_limits<float>::infinity(),
                                     std::numeric_limits<float>::quiet_NaN()};
  // Keys and texts that would break a statement built by concatenation.
  const std::string hostile = "x'); DROP TABLE prefs; --";
  const std::string withNul("a\0b", 3);
  {
    auto store = OpenOrFail(file);
    ASSERT_TRUE(store);
    store->SetInt("min", std::numeric_limits<int32_t>::min());
    store->SetInt("max", std::numeric_limits<int32_t>::max());
    for (size_t i = 0; i < floats.size(); ++i) store->SetFloat(fmt::format("f{}", i), floats[i]);
    store->SetString("empty", "");
    store->SetString("unicode", "Größe ✓");
    store->SetString(hostile, hostile);
    store->SetString(withNul, withNul);
    store->SetInt("", 5);
    store->SetInt("replaced", 1);
    store->SetString("replaced", "now text");
    store->SetInt("deleted", 1);
    store->DeleteKey("deleted");
  }
  auto store = OpenOrFail(file);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetInt("min", 0), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(store->GetInt("max", 0), std::numeric_limits<int32_t>::max());
  for (size_t i = 0; i < floats.size(); ++i) {
    float got = store->GetFloat(fmt::format("f{}", i), 42.0f);
    if (std::isnan(floats[i])) {
      EXPECT_TRUE(std::isnan(got));
    } else {
      EXPECT_EQ(got, floats[i]) << "f" << i;
    }
  }
  EXPECT_TRUE(store->HasKey("empty"));
  EXPECT_EQ(store->GetString("empty", "default"), "");
  EXPECT_EQ(store->GetString("unicode", ""), "Größe ✓");
  EXPECT_EQ(store->GetString(hostile, ""), hostile);
  EXPECT_EQ(store->GetString(withNul, ""), withNul);
  EXPECT_EQ(store->GetInt("", 0), 5);
  EXPECT_EQ(store->GetString("replaced", ""), "now text");
  EXPECT_EQ(store->GetInt("replaced", -1), -1);
  EXPECT_FALSE(store->HasKey("deleted"));
  EXPECT_EQ(store->Entries().size(), 8u + floats.size());
}

TEST(SqlitePrefsStore, WriteOfAKilledProcessSurvives) {
  TempDir dir;
  const fs::path file = dir / "prefs.db";
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // No close, no destructor, no checkpoint: the process dies right after the writes return.
    auto opened = SqlitePrefsStore::Open(file);
    if (!opened.store) _exit(3);
    opened.store->SetInt("Coins", 700);
    opened.store->SetString("Mode", "SnowMode");
    opened.store->SetInt("Coins", 750);
    raise(SIGKILL);
    _exit(4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child exit " << WEXITSTATUS(status);
  // The writes sit in the journal, not yet in the main file: the reopen must replay them.
  ASSERT_TRUE(fs::exists(dir / "prefs.db-wal"));
  EXPECT_GT(fs::file_size(dir / "prefs.db-wal"), 0u);

  auto store = OpenOrFail(file);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetInt("Coins", 0), 750);
  EXPECT_EQ(store->GetString("Mode", ""), "SnowMode");
}

// A writer killed at some moment of its writes (once the test has seen a given number of them
// confirmed): every write it confirmed is there, and the file opens as a sound store.
TEST(SqlitePrefsStore, AWriterKilledMidWriteLosesNothingItConfirmed) {
  for (int32_t confirmed : {1, 40, 400}) {
    TempDir dir;
    const fs::path file = dir / "prefs.db";
    int acks[2];
    ASSERT_EQ(pipe(acks), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(acks[0]);
      auto opened = SqlitePrefsStore::Open(file);
      if (!opened.store) _exit(3);
      for (int32_t i = 1;; ++i) {
        opened.store->SetInt("Coins", i);
        opened.store->SetString("Last", std::to_string(i));
        if (write(acks[1], &i, sizeof i) != sizeof i) _exit(4);
      }
    }
    close(acks[1]);
    int32_t last = 0;
    while (last < confirmed) {
      int32_t ack = 0;
      size_t got = 0;
      while (got < sizeof ack) {
        ssize_t n = read(acks[0], reinterpret_cast<char*>(&ack) + got, sizeof ack - got);
        ASSERT_GT(n, 0) << "the writer ended by itself";
        got += size_t(n);
      }
      last = ack;
    }
    // The writer goes on meanwhile: the kill falls somewhere in a later write.
    kill(child, SIGKILL);
    close(acks[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    LogCapture log;
    auto store = OpenOrFail(file);
    ASSERT_TRUE(store);
    int32_t coins = store->GetInt("Coins", 0);
    EXPECT_GE(coins, last) << "confirmed " << last;
    // Each pair of writes is in order: the text follows the coins, at most one write behind.
    int32_t text = std::stoi(store->GetString("Last", "0"));
    EXPECT_TRUE(text == coins || text == coins - 1) << coins << " " << text;
    EXPECT_TRUE(log.Errors().empty()) << log.Errors()[0];
  }
}

// A write the device refuses (here: past the file size limit) stays readable, is reported once, and
// reaches the file with the next write; a second reader of the file sees it then.
TEST(SqlitePrefsStore, AWriteTheDeviceRefusesIsKeptReportedOnceAndSavedWithTheNext) {
  TempDir dir;
  const fs::path file = dir / "prefs.db";
  auto store = OpenOrFail(file);
  ASSERT_TRUE(store);
  store->SetInt("Coins", 1);
  store->SetInt("Gone", 1);
  const std::string big(200 << 10, 'x');
  LogCapture log;
  {
    testing_support::FileSizeLimit limit(64 << 10);
    store->SetString("Big", big);
    EXPECT_TRUE(store->UnsavedChanges());
    store->SetInt("Coins", 2);
    store->DeleteKey("Gone");
    EXPECT_TRUE(store->UnsavedChanges());
    EXPECT_EQ(store->GetString("Big", ""), big);
    EXPECT_EQ(store->GetInt("Coins", 0), 2);
    EXPECT_FALSE(store->HasKey("Gone"));
    ASSERT_EQ(log.Errors().size(), 1u) << "one line for the whole run of failures";
    EXPECT_NE(log.Errors()[0].find("cannot save 'Big'"), std::string::npos) << log.Errors()[0];
  }
  store->SetInt("Other", 3);
  EXPECT_FALSE(store->UnsavedChanges());
  EXPECT_EQ(log.Errors().size(), 1u);

  auto reader = OpenOrFail(file);
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->GetString("Big", ""), big);
  EXPECT_EQ(reader->GetInt("Coins", 0), 2);
  EXPECT_EQ(reader->GetInt("Other", 0), 3);
  EXPECT_FALSE(reader->HasKey("Gone"));
}

// One bad byte anywhere in the file's header: the store either reads every value as before (a byte
// SQLite does not depend on) or moves the file aside and starts empty; it always opens.
// The damaged file kept next to the store, or empty when there is none.
std::string KeptAside(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    if (name.starts_with("prefs.db.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
      return ReadBytes(entry.path());
  }
  return {};
}

void WriteStoreOf30(const fs::path& file) {
  auto store = OpenOrFail(file);
  for (int i = 0; i < 30; ++i) store->SetInt(fmt::format("key{}", i), i);
}

void ExpectThe30(const engine::PrefsStore& store, const std::string& what) {
  ASSERT_EQ(store.Entries().size(), 30u) << what;
  for (int i = 0; i < 30; ++i) EXPECT_EQ(store.GetInt(fmt::format("key{}", i), -1), i) << what;
}

TEST(SqlitePrefsStore, ADamagedHeaderKeepsTheValuesOrIsMovedAside) {
  TempDir dir;
  WriteStoreOf30(dir / "healthy.db");
  const std::string healthy = ReadBytes(dir / "healthy.db");
  ASSERT_GE(healthy.size(), 100u);
  LogCapture log;
  int kept = 0, movedAside = 0;
  for (size_t offset = 0; offset < 100; ++offset) {
    for (unsigned char value : {uint8_t(5), uint8_t(~uint8_t(healthy[offset]))}) {
      if (char(value) == healthy[offset]) continue;
      const fs::path folder = dir / fmt::format("at{}_{}", offset, value);
      std::string damaged = healthy;
      damaged[offset] = char(value);
      WriteBytes(folder / "prefs.db", (fs::create_directories(folder), damaged));
      std::string what = fmt::format("byte {} = {}", offset, int(value));
      auto opened = SqlitePrefsStore::Open(folder / "prefs.db");
      ASSERT_TRUE(opened.store) << what << ": " << opened.error;
      std::string aside = KeptAside(folder);
      if (!aside.empty()) {
        ++movedAside;
        EXPECT_TRUE(aside == damaged) << what << ": the damaged file is kept as it was";
        // Only the format versions are repaired with the values kept; other damage starts afresh.
        if (offset == 18 || offset == 19) {
          ExpectThe30(*opened.store, what);
        } else {
          EXPECT_TRUE(opened.store->Entries().empty()) << what;
        }
      } else {
        ++kept;
        ExpectThe30(*opened.store, what);
      }
    }
  }
  EXPECT_GT(kept, 0);
  EXPECT_GT(movedAside, 0);
}

// A write or read version beyond 2 makes SQLite refuse to write (or read) an intact file: the values
// move into a fresh store that saves again, and the old file is kept aside, as it was.
TEST(SqlitePrefsStore, AHeaderThatForbidsWritingIsRepairedWithEveryValueKept) {
  TempDir dir;
  WriteStoreOf30(dir / "healthy.db");
  const std::string healthy = ReadBytes(dir / "healthy.db");
  LogCapture log;
  // A sample of 3..255 (tools/robustness_runs.py header runs the whole range).
  for (size_t offset : {18u, 19u}) {
    for (int value : {3, 4, 64, 127, 128, 200, 254, 255}) {
      std::string what = fmt::format("byte {} = {}", offset, value);
      const fs::path folder = dir / fmt::format("at{}_{}", offset, value);
      fs::create_directories(folder);
      std::string damaged = healthy;
      damaged[offset] = char(value);
      WriteBytes(folder / "prefs.db", damaged);
      {
        auto opened = SqlitePrefsStore::Open(folder / "prefs.db");
        ASSERT_TRUE(opened.store) << what << ": " << opened.error;
        ExpectThe30(*opened.store, what);
        opened.store->SetInt("Coins", value);
        ASSERT_FALSE(opened.store->UnsavedChanges()) << what;
      }
      EXPECT_TRUE(KeptAside(folder) == damaged) << what;
      auto reopened = OpenOrFail(folder / "prefs.db");
      ASSERT_TRUE(reopened);
      EXPECT_EQ(reopened->GetInt("Coins", 0), value) << what;
    }
  }
}

// A valid store file of some size, then cut in half.
void WriteTruncatedStore(const fs::path& file) {
  {
    auto store = OpenOrFail(file);
    for (int i = 0; i < 400; ++i) store->SetString(fmt::format("key{}", i), std::string(200, char('a' + i % 26)));
  }
  fs::resize_file(file, fs::file_size(file) / 2);
}

// Another program's SQLite database that happens to have a table of the same name.
void WriteForeignDatabase(const fs::path& file) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs(name TEXT, score INTEGER); INSERT INTO prefs VALUES('a', 1);", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
}

struct DamageCase {
  const char* name;
  void (*damage)(const fs::path& file);
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamagedFile : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedFile, IsMovedAsideAndTheStoreStartsEmpty) {
  TempDir dir;
  FixedClock clock;
  const fs::path file = dir / "prefs.db";
  GetParam().damage(file);
  WriteBytes(dir / "prefs.db-wal", "stale journal");
  const std::string damaged = ReadBytes(file);

  LogCapture log;
  {
    auto store = OpenOrFail(file);
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->Entries().empty());
    store->SetInt("Coins", 5);
  }
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find(FixedClock::kAside), std::string::npos) << log.Errors()[0];
  // The damaged file and its journal are kept, untouched, next to the new store.
  EXPECT_EQ(ReadBytes(dir / FixedClock::kAside), damaged);
  EXPECT_EQ(ReadBytes(dir / (std::string(FixedClock::kAside) + "-wal")), "stale journal");

  auto reopened = OpenOrFail(file);
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->GetInt("Coins", 0), 5);
  EXPECT_EQ(log.Errors().size(), 1u) << "a sound file opens without an error";
}

// Another program's database with tables of its own only: nothing of it is ours to write into.
void WriteOtherProgramsDatabase(const fs::path& file) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE scores(name TEXT, score INTEGER); INSERT INTO scores VALUES('a', 1);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
}

// A sound store whose header names a schema format SQLite does not know (byte 47 set to 5).
void WriteUnknownSchemaFormat(const fs::path& file) {
  {
    auto store = OpenOrFail(file);
    store->SetInt("Coins", 700);
  }
  std::string bytes = ReadBytes(file);
  bytes[47] = 5;
  WriteBytes(file, bytes);
}

// A store whose list of tables names its table by a word that is not text (one flipped byte in the
// record does it): SQLite passes over the entry, and the store would seem empty without a word.
void WriteSchemaEntryOfAnotherType(const fs::path& file) {
  {
    auto store = OpenOrFail(file);
    store->SetInt("Coins", 700);
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "PRAGMA writable_schema = ON; UPDATE sqlite_schema SET type = CAST('table' AS BLOB) "
                         "WHERE name = 'prefs'; PRAGMA journal_mode = DELETE;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
}

INSTANTIATE_TEST_SUITE_P(
    SqlitePrefsStore, DamagedFile,
    ::testing::Values(DamageCase{"Garbage", [](const fs::path& f) { WriteBytes(f, std::string(5000, '\x5a')); }},
                      DamageCase{"ShortGarbage", [](const fs::path& f) { WriteBytes(f, "not a db"); }},
                      DamageCase{"Truncated", WriteTruncatedStore},
                      DamageCase{"ForeignDatabase", WriteForeignDatabase},
                      DamageCase{"OtherProgramsDatabase", WriteOtherProgramsDatabase},
                      DamageCase{"UnknownSchemaFormat", WriteUnknownSchemaFormat},
                      DamageCase{"SchemaEntryOfAnotherType", WriteSchemaEntryOfAnotherType}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SqlitePrefsStore, SecondDamageInTheSameSecondKeepsTheFirstCopy) {
  TempDir dir;
  FixedClock clock;
  LogCapture log;
  const fs::path file = dir / "prefs.db";
  WriteBytes(file, std::string(600, 'A'));
  OpenOrFail(file);
  WriteBytes(file, std::string(600, 'B'));
  OpenOrFail(file);
  EXPECT_EQ(ReadBytes(dir / FixedClock::kAside), std::string(600, 'A'));
  EXPECT_EQ(ReadBytes(dir / (std::string(FixedClock::kAside) + "-2")), std::string(600, 'B'));
  EXPECT_EQ(log.Errors().size(), 2u);
}

TEST(SqlitePrefsStore, MissingFoldersAreCreated) {
  TempDir dir;
  auto store = OpenOrFail(dir / "a" / "b" / "prefs.db");
  ASSERT_TRUE(store);
  store->SetInt("Coins", 1);
  EXPECT_TRUE(fs::is_regular_file(dir / "a" / "b" / "prefs.db"));
}

TEST(SqlitePrefsStore, UnusableLocationGivesAnErrorAndNoStore) {
  TempDir dir;
  WriteBytes(dir / "file", "x");
  fs::create_directories(dir / "folder" / "prefs.db");
  LogCapture log;
  for (const fs::path& file : {dir / "file" / "sub" / "prefs.db", dir / "folder" / "prefs.db"}) {
    auto opened = SqlitePrefsStore::Open(file);
    EXPECT_FALSE(opened.store) << file;
    EXPECT_NE(opened.error.find(file.parent_path().string()), std::string::npos) << opened.error;
  }
  EXPECT_TRUE(fs::is_directory(dir / "folder" / "prefs.db")) << "a folder in the way is not moved aside";
  EXPECT_TRUE(log.Errors().empty()) << "the caller reports it";
}

}  // namespace

namespace {

int Exec(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return rc;
}

std::string FirstRow(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  std::string out;
  sqlite3_exec(
      db, sql,
      [](void* o, int, char** values, char**) {
        if (static_cast<std::string*>(o)->empty() && values[0]) *static_cast<std::string*>(o) = values[0];
        return 0;
      },
      &out, nullptr);
  sqlite3_close(db);
  return out;
}

// ANALYZE (which the README lets a player run on the closed store) adds SQLite's own statistics
// table: the file is still ours, and nothing is moved aside.
TEST(SqlitePrefsStore, SqlitesOwnTablesAreNotAnotherProgramsDatabase) {
  TempDir dir;
  const fs::path file = dir / "prefs.db";
  {
    auto store = OpenOrFail(file);
    for (int i = 0; i < 75; ++i) store->SetInt(fmt::format("Key{}", i), i);
  }
  ASSERT_EQ(Exec(file, "ANALYZE"), SQLITE_OK);
  ASSERT_EQ(FirstRow(file, "SELECT name FROM sqlite_schema WHERE name = 'sqlite_stat1'"), "sqlite_stat1");
  LogCapture log;
  auto store = OpenOrFail(file);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->Entries().size(), 75u);
  EXPECT_TRUE(log.Errors().empty()) << log.Errors()[0];
  // A table SQLite did not make is another program's, as before.
  store.reset();
  ASSERT_EQ(Exec(file, "CREATE TABLE extra(x)"), SQLITE_OK);
  store = OpenOrFail(file);
  EXPECT_TRUE(store->Entries().empty());
  EXPECT_EQ(log.Errors().size(), 1u);
}

// A flipped byte that leaves a key out of its order: quick_check passes it and the row would be
// lost without a word; the full check at open finds it, and the file is kept aside.
TEST(SqlitePrefsStore, ARowOutOfKeyOrderIsFoundAtOpen) {
  TempDir dir;
  const fs::path file = dir / "prefs.db";
  {
    auto store = OpenOrFail(file);
    for (int i = 0; i < 200; ++i) store->SetInt(fmt::format("key{:03}", i), i);
  }
  std::string bytes = ReadBytes(file);
  size_t at = bytes.find("key100");
  ASSERT_NE(at, std::string::npos);
  ASSERT_EQ(bytes.find("key100", at + 1), std::string::npos);
  bytes[at + 4] = '9';  // "key190": a second key190, between key099 and key101
  WriteBytes(file, bytes);
  ASSERT_EQ(FirstRow(file, "PRAGMA quick_check"), "ok") << "the damage this test is about";
  ASSERT_NE(FirstRow(file, "PRAGMA integrity_check"), "ok");

  LogCapture log;
  auto store = OpenOrFail(file);
  ASSERT_TRUE(store);
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("integrity check"), std::string::npos) << log.Errors()[0];
  EXPECT_TRUE(store->Entries().empty());
}

}  // namespace

namespace {

// The event log keeps the newest events: the oldest go when it opens for writing, in one statement.
TEST(EventLogFile, KeepsTheNewestEventsOnly) {
  TempDir dir;
  const fs::path file = dir / "events.db";
  { sdk::EventLog(file).Write(sdk::Network::Engine, "first", std::nullopt, ""); }
  constexpr int kMax = sdk::EventLog::kMaxEvents;
  std::string fill = fmt::format(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < {}) "
      "INSERT INTO events(time, network, name) SELECT '2025-01-01T00:00:00.000Z', 'engine', 'filler' FROM n",
      kMax + 10);
  ASSERT_EQ(Exec(file, fill.c_str()), SQLITE_OK);
  ASSERT_EQ(FirstRow(file, "SELECT count(*) FROM events"), std::to_string(kMax + 11));
  { sdk::EventLog(file).Write(sdk::Network::Engine, "newest", std::nullopt, ""); }
  EXPECT_EQ(FirstRow(file, "SELECT count(*) FROM events"), std::to_string(kMax + 1));
  EXPECT_EQ(FirstRow(file, "SELECT min(id) FROM events"), "12") << "the oldest went first";
  EXPECT_EQ(FirstRow(file, "SELECT name FROM events ORDER BY id DESC LIMIT 1"), "newest");
  // A listing only reads: it drops nothing.
  ASSERT_EQ(Exec(file, fill.c_str()), SQLITE_OK);
  std::string error;
  int listed = 0;
  EXPECT_TRUE(sdk::EventLog(file, engine::sqlite::Access::ReadOnly)
                  .Read({}, [&](const sdk::LoggedEvent&) { ++listed; }, error))
      << error;
  EXPECT_EQ(listed, 2 * kMax + 11);
}

// Crafted times and intervals in the schedule: read within what the clock can count, with one warning.
TEST(NotificationScheduleFile, TimesAndIntervalsOutOfRangeAreHeldWithinRange) {
  TempDir dir;
  const fs::path file = dir / "notifications.db";
  {
    std::string error;
    auto service = sdk::LocalNotificationService::Open(file, error);
    ASSERT_TRUE(service) << error;
    service->RegisterChannel({"c", "C", "c"});
  }
  ASSERT_EQ(Exec(file,
                 "INSERT INTO notifications(channel, title, body, small_icon, large_icon, badge, repeat_seconds, due, "
                 "shown) VALUES "
                 "('c', 'far', '', '', '', 9223372036854775807, NULL, 9223372036854775807, NULL),"
                 "('c', 'long ago', '', '', '', NULL, NULL, NULL, -9223372036854775807),"
                 "('c', 'repeats', '', '', '', NULL, 9223372036854775807, -9223372036854775807, NULL),"
                 "('c', 'backwards', '', '', '', NULL, -5, 0, NULL)"),
            SQLITE_OK);
  LogCapture log;
  std::string error;
  auto service = sdk::LocalNotificationService::Open(file, error);
  ASSERT_TRUE(service) << error;
  const auto earliest = engine::WallTime(std::chrono::hours(24 * 365 * -290));
  const auto latest = engine::WallTime(std::chrono::hours(24 * 365 * 290));
  std::vector<engine::NotificationRecord> records = service->List();
  ASSERT_EQ(records.size(), 4u);
  for (const engine::NotificationRecord& r : records) {
    for (auto when : {r.due, r.shown}) {
      if (!when) continue;
      EXPECT_GT(*when, earliest) << r.notification.title;
      EXPECT_LT(*when, latest) << r.notification.title;
    }
    if (r.notification.repeatInterval) {
      EXPECT_GT(r.notification.repeatInterval->count(), 0) << r.notification.title;
    }
  }
  EXPECT_EQ(records[3].notification.title, "far");
  EXPECT_GT(*records[3].due, engine::WallClock::Now()) << "a time beyond the clock's range is late, not early";
  EXPECT_GE(*records[3].notification.badgeNumber, 0);
  EXPECT_EQ(log.Lines(engine::LogLevel::Warning).size(), 1u);
}

}  // namespace
