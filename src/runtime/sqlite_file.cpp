/*
 * Opens an SQLite file only after reading it through, and swaps a damaged one for a fresh file.
 * OpenChecked makes one attempt with TryOpen; if that reports corruption it renames the file with
 * MoveAside and tries once more on the now free path. TryOpen checks first and changes the file
 * only afterwards, and it closes its connection on failure, so a rename runs with that connection
 * gone. IsCorruption and IsEnvironment sort result codes into "replace the file" and "leave it in
 * place".
 */
#include "runtime/sqlite_file.h"

#include <fmt/format.h>

#include <chrono>
#include <ctime>
#include <string>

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
};

// False means absent or failed, so rc must be looked at before the result.
bool HasTable(sqlite3* db, const char* name, int& rc) {
  bool found = false;
  rc = RunBound(
      db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1",
      [&](sqlite3_stmt* s) { BindText(s, 1, name); }, [&](sqlite3_stmt*) { found = true; });
  return found;
}

Attempt TryOpen(const fs::path& file, const FileKind& kind) {
  Attempt a;
  // SQLite reads the header lazily: a file of another format usually opens here and fails at the
  // first query below.
  int rc =
      sqlite3_open_v2(file.c_str(), &a.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  // A corruption code overrides the outcome passed in, so damage found as late as the journal
  // setup still counts as Corrupt. The message is read before the close because the connection
  // owns it.
  auto fail = [&](Outcome outcome, int code, std::string_view what) {
    a.outcome = IsCorruption(code) ? Outcome::Corrupt : outcome;
    a.reason =
        code ? fmt::format("{} ({})", what, a.db ? sqlite3_errmsg(a.db) : sqlite3_errstr(code)) : std::string(what);
    sqlite3_close(a.db);
    a.db = nullptr;
    return a;
  };
  if (rc != SQLITE_OK) return fail(Outcome::Failed, rc, "cannot open the file");
  // SQLite falls back to read-only access on a write-protected file, even when asked for both.
  if (sqlite3_db_readonly(a.db, "main") == 1) return fail(Outcome::Failed, 0, "the file is read-only");
  // The command line and the running game may use the file at once; each waits its turn.
  sqlite3_busy_timeout(a.db, 2000);
  // Until the file proves sound it is only read: a damaged file is kept as it was found.
  sqlite3_db_config(a.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  std::string check;
  // A sound file gives the single row "ok", a damaged one a row per problem; the first is enough
  // for the message.
  rc = Run(a.db, "PRAGMA quick_check", [&](sqlite3_stmt* row) {
    if (check.empty()) check = std::string(ColumnText(row, 0));
  });
  auto damaged = [](int code) { return IsEnvironment(code) ? Outcome::Failed : Outcome::Corrupt; };
  if (rc != SQLITE_OK) return fail(damaged(rc), rc, "cannot check the file");
  if (check != "ok") return fail(Outcome::Corrupt, 0, "integrity check: " + check);
  // A missing table is fine, since the schema below creates it. Preparing the query resolves its
  // columns without running it.
  for (const FileKind::Table& table : kind.tables) {
    bool present = HasTable(a.db, table.name, rc);
    if (rc != SQLITE_OK) return fail(damaged(rc), rc, "cannot read the file");
    sqlite3_stmt* probe = nullptr;
    if (present && sqlite3_prepare_v2(a.db, table.columns, -1, &probe, nullptr) != SQLITE_OK)
      return fail(Outcome::Corrupt, 0, fmt::format("not a {}: table {} has other columns", kind.what, table.name));
    sqlite3_finalize(probe);
  }

  std::string mode;
  rc = Run(a.db, "PRAGMA journal_mode=WAL", [&](sqlite3_stmt* row) { mode = std::string(ColumnText(row, 0)); });
  if (rc != SQLITE_OK) return fail(Outcome::Failed, rc, "cannot set up the journal");
  // A refused switch is no error to SQLite: it returns the mode still in force, such as "delete".
  if (mode != "wal") return fail(Outcome::Failed, 0, "cannot keep a write-ahead journal next to the file");
  if ((rc = Run(a.db, "PRAGMA synchronous=NORMAL")) != SQLITE_OK)
    return fail(Outcome::Failed, rc, "cannot set the sync mode");
  // Run would prepare only the first statement of the schema; sqlite3_exec runs them all.
  if ((rc = sqlite3_exec(a.db, kind.schema, nullptr, nullptr, nullptr)) != SQLITE_OK)
    return fail(Outcome::Failed, rc, "cannot create the tables");
  // Takes the write lock and lets it go: a file that cannot be written shows here, not at the first write.
  rc = Run(a.db, "BEGIN IMMEDIATE");
  if (rc == SQLITE_OK) rc = Run(a.db, "COMMIT");
  if (rc != SQLITE_OK) return fail(Outcome::Failed, rc, "the file cannot be written");
  // The file passed, so the last close may fold the journal into it again.
  sqlite3_db_config(a.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  a.outcome = Outcome::Ok;
  return a;
}

}  // namespace

OpenedFile OpenChecked(const fs::path& file, const FileKind& kind) {
  std::error_code ec;
  fs::path folder = file.parent_path();
  // A bare name such as "log.db" has no parent path, and there is no folder to create.
  if (!folder.empty()) {
    fs::create_directories(folder, ec);
    if (ec) return {nullptr, fmt::format("cannot create the data folder {}: {}", folder.string(), ec.message())};
  }
  if (fs::exists(file, ec) && !fs::is_regular_file(file, ec))
    return {nullptr, fmt::format("{} exists and is not a file", file.string())};

  Attempt a = TryOpen(file, kind);
  if (a.outcome == Outcome::Corrupt) {
    fs::path aside = MoveAside(file, ec);
    if (ec)
      return {nullptr, fmt::format("{} {} is unreadable ({}) and cannot be moved aside: {}", kind.what, file.string(),
                                   a.reason, ec.message())};
    log::Error("{} {} was unreadable ({}); kept as {}, starting with an empty one", kind.what, file.string(), a.reason,
               aside.filename().string());
    a = TryOpen(file, kind);
  }
  // A second Corrupt outcome ends here as an error; there is no further rename.
  if (a.outcome != Outcome::Ok) return {nullptr, fmt::format("{} {}: {}", kind.what, file.string(), a.reason)};
  return {a.db, {}};
}

}  // namespace engine::sqlite
