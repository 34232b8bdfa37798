#include "runtime/sqlite_file.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>

#include "platform/log.h"
#include "platform/wall_clock.h"

namespace engine::sqlite {

namespace fs = std::filesystem;

namespace {

std::string Timestamp() {
  std::time_t t = std::chrono::system_clock::to_time_t(WallClock::Now());
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// Appends without a path separator: "data/log.db" and "-wal" give "data/log.db-wal", the name
// SQLite uses for its journal.
fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
  fs::path out = file;
  out += std::string(suffix);
  return out;
}

}  // namespace

// Extended codes keep the primary one in the low byte: SQLITE_CORRUPT_INDEX is 779, and 779 & 0xff
// is 11, SQLITE_CORRUPT.
bool IsCorruption(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Adding or dropping a code here decides whether a file that fails its check stays or is renamed.
// SQLITE_ERROR is not listed, so it counts against the file.
bool IsEnvironment(int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_FULL:
    case SQLITE_NOMEM:
    case SQLITE_AUTH:
    case SQLITE_INTERRUPT:
    case SQLITE_PROTOCOL:
      return true;
    default:
      return false;
  }
}

void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  sqlite3_bind_text(stmt, index, text.data() ? text.data() : "", int(text.size()), SQLITE_STATIC);
}

std::string_view ColumnText(sqlite3_stmt* stmt, int index) {
  auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, index));
  // The text is fetched before its length, because fetching may convert it. The view points into
  // the statement and dies at the next step or finalize, so callers copy what they keep. NULL and
  // "" look alike.
  return text ? std::string_view(text, size_t(sqlite3_column_bytes(stmt, index))) : std::string_view();
}

int Run(sqlite3* db, const char* sql) {
  return Run(db, sql, [](sqlite3_stmt*) {});
}

fs::path MoveAside(const fs::path& file, std::error_code& ec) {
  fs::path base = WithSuffix(file, ".corrupt-" + Timestamp());
  fs::path aside = base;
  // The number is added to base, not to the last try, giving "-2" then "-3" rather than "-2-3". A
  // leftover "-wal" also blocks a name, as a rename would overwrite it.
  for (int n = 2; fs::exists(aside) || fs::exists(WithSuffix(aside, "-wal")); ++n)
    aside = WithSuffix(base, fmt::format("-{}", n));
  fs::rename(file, aside, ec);
  if (ec) return {};
  // A journal left behind would be replayed into the new, empty file.
  for (std::string_view journal : {"-wal", "-shm"}) {
    fs::path from = WithSuffix(file, journal);
    if (fs::exists(from)) fs::rename(from, WithSuffix(aside, journal), ec);
    if (ec) return {};
  }
  return aside;
}

namespace {

// Corrupt leads to a rename and a second attempt; Failed leaves the file where it is.
enum class Outcome { Ok, Corrupt, Failed };

struct Attempt {
  Outcome outcome = Outcome::Failed;
  sqlite3* db = nullptr;
  std::string reason;
  bool busy = false;  // failed only because another connection held the file: worth another try
};

// SQLite's own tables, which it adds to a file of ours when asked (ANALYZE, AUTOINCREMENT).
bool IsSqlitesOwnTable(std::string_view name) {
  return name == "sqlite_sequence" || name == "sqlite_stat1" || name == "sqlite_stat2" || name == "sqlite_stat3" ||
         name == "sqlite_stat4";
}

bool IsOurTable(const FileKind& kind, std::string_view name) {
  return std::any_of(kind.tables.begin(), kind.tables.end(), [&](const FileKind::Table& t) { return t.name == name; });
}

// The first schema object that is neither one of the kind's tables, SQLite's own, nor an index
// SQLite made for one of our keys; empty when there is none. `damagedEntry`: an entry is unreadable.
int FindForeignObject(sqlite3* db, const FileKind& kind, std::string& foreign, bool& damagedEntry) {
  return Run(db, "SELECT type, name, tbl_name FROM sqlite_schema", [&](sqlite3_stmt* row) {
    // An entry whose words are not texts (a flipped byte in its record) is one SQLite passes over:
    // the table it names would seem absent, and the store empty. (Types first: reading a column as
    // text converts it.)
    bool texts = sqlite3_column_type(row, 0) == SQLITE_TEXT && sqlite3_column_type(row, 1) == SQLITE_TEXT &&
                 sqlite3_column_type(row, 2) == SQLITE_TEXT;
    std::string_view type = ColumnText(row, 0), name = ColumnText(row, 1), table = ColumnText(row, 2);
    bool ours = texts && ((type == "table" && (IsOurTable(kind, name) || IsSqlitesOwnTable(name))) ||
                          (type == "index" && name.starts_with("sqlite_autoindex_") && IsOurTable(kind, table)));
    if (!ours && foreign.empty()) foreign = texts ? fmt::format("{} '{}'", type, name) : std::string();
    if (!texts) damagedEntry = true;
  });
}

// False means absent or failed, so rc must be looked at before the result.
bool HasTable(sqlite3* db, const char* name, int& rc) {
  bool found = false;
  rc = RunBound(
      db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1",
      [&](sqlite3_stmt* s) { BindText(s, 1, name); }, [&](sqlite3_stmt*) { found = true; });
  return found;
}

Attempt TryOpen(const fs::path& file, const FileKind& kind, Access access) {
  Attempt a;
  int flags = (access == Access::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
              SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(file.c_str(), &a.db, flags, nullptr);
  auto fail = [&](Outcome outcome, int code, std::string_view what) {
    a.outcome = IsCorruption(code) ? Outcome::Corrupt : outcome;
    int primary = code & 0xff;
    a.busy = primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
    a.reason =
        code ? fmt::format("{} ({})", what, a.db ? sqlite3_errmsg(a.db) : sqlite3_errstr(code)) : std::string(what);
    sqlite3_close(a.db);
    a.db = nullptr;
    return a;
  };
  if (rc != SQLITE_OK) return fail(Outcome::Failed, rc, "cannot open the file");
  if (access == Access::ReadWrite && sqlite3_db_readonly(a.db, "main") == 1)
    return fail(Outcome::Failed, 0, "the file is read-only");
  // The command line and the running game may use the file at once; each waits its turn.
  sqlite3_busy_timeout(a.db, kBusyTimeoutMs);
  // Until the file proves sound it is only read: a damaged file is kept as it was found.
  sqlite3_db_config(a.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  // The full check, not quick_check: a flipped byte can leave a row out of its key order, which only
  // the full one sees, and the row would be lost without a word. Our files are small.
  std::string check;
  rc = Run(a.db, "PRAGMA integrity_check(1)", [&](sqlite3_stmt* row) {
    if (check.empty()) check = std::string(ColumnText(row, 0));
  });
  auto damaged = [](int code) { return IsEnvironment(code) ? Outcome::Failed : Outcome::Corrupt; };
  if (rc != SQLITE_OK) return fail(damaged(rc), rc, "cannot check the file");
  if (check != "ok") return fail(Outcome::Corrupt, 0, "integrity check: " + check);
  std::string foreign;
  bool damagedEntry = false;
  if ((rc = FindForeignObject(a.db, kind, foreign, damagedEntry)) != SQLITE_OK)
    return fail(damaged(rc), rc, "cannot read the file");
  if (damagedEntry) return fail(Outcome::Corrupt, 0, "a damaged entry in its list of tables");
  if (!foreign.empty()) return fail(Outcome::Corrupt, 0, "another program's database (it holds " + foreign + ")");
  for (const FileKind::Table& table : kind.tables) {
    bool present = HasTable(a.db, table.name, rc);
    if (rc != SQLITE_OK) return fail(damaged(rc), rc, "cannot read the file");
    sqlite3_stmt* probe = nullptr;
    if (present && sqlite3_prepare_v2(a.db, table.columns, -1, &probe, nullptr) != SQLITE_OK)
      return fail(Outcome::Corrupt, 0, fmt::format("not a {}: table {} has other columns", kind.what, table.name));
    sqlite3_finalize(probe);
  }
  if (kind.validate) {
    std::string problem = kind.validate(a.db);
    if (!problem.empty()) return fail(Outcome::Corrupt, 0, fmt::format("not a {}: {}", kind.what, problem));
  }
  if (access == Access::ReadOnly) {
    a.outcome = Outcome::Ok;
    return a;
  }

  std::string mode;
  rc = Run(a.db, "PRAGMA journal_mode=WAL", [&](sqlite3_stmt* row) { mode = std::string(ColumnText(row, 0)); });
  if (rc != SQLITE_OK) return fail(Outcome::Failed, rc, "cannot set up the journal");
  if (mode != "wal") return fail(Outcome::Failed, 0, "cannot keep a write-ahead journal next to the file");
  if ((rc = Run(a.db, "PRAGMA synchronous=NORMAL")) != SQLITE_OK)
    return fail(Outcome::Failed, rc, "cannot set the sync mode");
  if ((rc = sqlite3_exec(a.db, kind.schema, nullptr, nullptr, nullptr)) != SQLITE_OK)
    return fail(Outcome::Failed, rc, "cannot create the tables");
  // Takes the write lock and lets it go: a file that cannot be written shows here, not at the first write.
  rc = Run(a.db, "BEGIN IMMEDIATE");
  if (rc == SQLITE_OK) rc = Run(a.db, "COMMIT");
  if (rc != SQLITE_OK) return fail(Outcome::Failed, rc, "the file cannot be written");
  sqlite3_db_config(a.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  a.outcome = Outcome::Ok;
  return a;
}

// Tries again while another connection holds the file, up to the busy time-out: a journal switch
// or a first read that meets another process's lock is refused at once, without SQLite's wait.
Attempt TryOpenWaiting(const fs::path& file, const FileKind& kind, Access access) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
  for (;;) {
    Attempt a = TryOpen(file, kind, access);
    if (!a.busy || std::chrono::steady_clock::now() >= deadline) return a;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Bytes 18 and 19 of the header are the file format's write and read versions (1 rollback journal,
// 2 write-ahead). SQLite opens a file with a write version beyond 2 read-only and one with a read
// version beyond 2 not at all, though the pages may be intact.
constexpr size_t kHeaderSize = 100;
constexpr std::string_view kMagic{"SQLite format 3\0", 16};

bool HeaderVersionsOutOfRange(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  char header[kHeaderSize];
  if (!in.read(header, kHeaderSize) || std::string_view(header, kMagic.size()) != kMagic) return false;
  auto version = [&](size_t at) { return static_cast<unsigned char>(header[at]); };
  auto known = [](unsigned v) { return v == 1 || v == 2; };
  return !known(version(18)) || !known(version(19));
}

// A file whose header versions are out of range: a copy with them set back is opened as a file of
// the kind and, when it proves sound, takes the file's place; the file is moved aside as damage.
// Returns false (and leaves everything as it was) when the copy is no sounder than the file.
bool RepairHeaderVersions(const fs::path& file, const FileKind& kind, std::string& note) {
  std::error_code ec;
  fs::path copy = WithSuffix(file, ".repair");
  auto removeCopy = [&] {
    for (std::string_view suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(WithSuffix(copy, suffix), ec);
  };
  removeCopy();
  fs::copy_file(file, copy, ec);
  bool hasJournal = !ec && fs::exists(WithSuffix(file, "-wal"));
  if (hasJournal) fs::copy_file(WithSuffix(file, "-wal"), WithSuffix(copy, "-wal"), ec);
  if (ec) return removeCopy(), false;
  {
    std::fstream out(copy, std::ios::binary | std::ios::in | std::ios::out);
    char version = hasJournal ? 2 : 1;
    out.seekp(18);
    out.write(&version, 1).write(&version, 1);
    if (!out.flush()) return removeCopy(), false;
  }
  Attempt a = TryOpen(copy, kind, Access::ReadWrite);
  // Closing folds the copied journal into the copy.
  sqlite3_close(a.db);
  if (a.outcome != Outcome::Ok) return removeCopy(), false;
  fs::path aside = MoveAside(file, ec);
  if (ec) return removeCopy(), false;
  fs::rename(copy, file, ec);
  if (ec) return false;
  note = aside.filename().string();
  return true;
}

}  // namespace

OpenedFile OpenChecked(const fs::path& file, const FileKind& kind, Access access) {
  std::error_code ec;
  if (access == Access::ReadOnly) {
    // A folder on the way that is a file is a mistake to report, not a store that is just absent.
    for (fs::path up = file.parent_path(); !up.empty(); up = up.parent_path()) {
      if (fs::exists(up, ec)) {
        if (!fs::is_directory(up, ec))
          return {nullptr, fmt::format("{} {}: {} is not a folder", kind.what, file.string(), up.string())};
        break;
      }
      if (up == up.root_path()) break;
    }
    if (!fs::exists(file, ec)) return {nullptr, fmt::format("{} {}: no such file", kind.what, file.string()), true};
    if (!fs::is_regular_file(file, ec)) return {nullptr, fmt::format("{} exists and is not a file", file.string())};
    Attempt a = TryOpenWaiting(file, kind, access);
    if (a.outcome == Outcome::Corrupt)
      return {nullptr, fmt::format("{} {} is damaged ({}); the game moves it aside when it next starts", kind.what,
                                   file.string(), a.reason)};
    if (a.outcome != Outcome::Ok) return {nullptr, fmt::format("{} {}: {}", kind.what, file.string(), a.reason)};
    return {a.db, {}};
  }

  fs::path folder = file.parent_path();
  if (!folder.empty()) {
    fs::create_directories(folder, ec);
    if (ec) return {nullptr, fmt::format("cannot create the data folder {}: {}", folder.string(), ec.message())};
  }
  if (fs::exists(file, ec) && !fs::is_regular_file(file, ec))
    return {nullptr, fmt::format("{} exists and is not a file", file.string())};

  if (std::string aside; HeaderVersionsOutOfRange(file) && RepairHeaderVersions(file, kind, aside))
    log::Error("{} {} had a header that forbids writing it; what it holds was copied into a fresh file, the old one "
               "kept as {}",
               kind.what, file.string(), aside);
  Attempt a = TryOpenWaiting(file, kind, access);
  if (a.outcome == Outcome::Corrupt) {
    fs::path aside = MoveAside(file, ec);
    if (ec)
      return {nullptr, fmt::format("{} {} is unreadable ({}) and cannot be moved aside: {}", kind.what, file.string(),
                                   a.reason, ec.message())};
    log::Error("{} {} was unreadable ({}); kept as {}, starting with an empty one", kind.what, file.string(), a.reason,
               aside.filename().string());
    a = TryOpenWaiting(file, kind, access);
  }
  if (a.outcome != Outcome::Ok) return {nullptr, fmt::format("{} {}: {}", kind.what, file.string(), a.reason)};
  return {a.db, {}};
}

}  // namespace engine::sqlite
