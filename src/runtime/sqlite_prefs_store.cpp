/*
 * Keeps typed key-value pairs in one SQLite table, with an in-memory copy that answers the reads.
 * Open checks the file and loads its rows into the mirror before a store is handed out. After that
 * each setter changes the mirror first and then goes through Save, which runs one statement
 * directly or, while earlier changes are waiting, queues the new one and writes the whole queue in
 * a transaction. The queue empties only on a successful commit, so a non-empty unsaved_ is also
 * the sign that saving is failing.
 */
#include "runtime/sqlite_prefs_store.h"

#include <sqlite3.h>

#include <limits>
#include <system_error>

#include "platform/log.h"
#include "runtime/sqlite_file.h"

namespace engine {

namespace fs = std::filesystem;
using sqlite::BindText;
using sqlite::ColumnText;
using sqlite::IsCorruption;
using sqlite::IsEnvironment;
using sqlite::MoveAside;
using sqlite::Run;

namespace {

// The kind column tells which of the three value columns is in use; the others are NULL. A float
// 0.5 is stored as kind "float", integer NULL, real 0.5, text NULL. WITHOUT ROWID matters to
// TryOpen: an ordinary table with a text key would add an automatic index to sqlite_schema, which
// the check there takes for foreign content.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, integer INTEGER, real REAL, text TEXT) WITHOUT ROWID";
// Every value column is overwritten, so a key that changes from string to int keeps no old text.
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, kind, integer, real, text) VALUES(?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, integer = excluded.integer, "
    "real = excluded.real, text = excluded.text";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
// Load reads these columns by position, counted from 0, while the bound parameters above count
// from 1.
constexpr const char* kSelectAll = "SELECT key, kind, integer, real, text FROM prefs";

// These words are stored in the file. Changing one makes Load skip the rows already written with
// it.
constexpr std::string_view kKindInt = "int";
constexpr std::string_view kKindFloat = "float";
constexpr std::string_view kKindString = "string";

}  // namespace

// Takes over the connection. The statements stay null until Prepare, and finalizing null does
// nothing, so a store dropped halfway through opening is destroyed the same way.
SqlitePrefsStore::SqlitePrefsStore(fs::path path, sqlite3* db) : path_(std::move(path)), db_(db) {}

SqlitePrefsStore::~SqlitePrefsStore() {
  // A last try for changes the device refused so far.
  if (!unsaved_.empty()) SaveUnsaved();
  // Statements go before the connection: sqlite3_close refuses with SQLITE_BUSY while one is still
  // alive.
  sqlite3_finalize(upsert_);
  sqlite3_finalize(delete_);
  sqlite3_close(db_);
}

// Needs the table to exist, since preparing resolves its names. The persistent flag tells SQLite
// that the statements will be kept for long.
bool SqlitePrefsStore::Prepare() {
  return sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v3(db_, kDelete, -1, SQLITE_PREPARE_PERSISTENT, &delete_, nullptr) == SQLITE_OK;
}

// False means the query failed, as when a column is missing. A single odd row is counted, left in
// the file and does not fail the load.
bool SqlitePrefsStore::Load() {
  int skipped = 0;
  int rc = Run(db_, kSelectAll, [&](sqlite3_stmt* row) {
    std::string_view key = ColumnText(row, 0);
    std::string_view kind = ColumnText(row, 1);
    // The declared column type does not bind SQLite to it, so the stored type is checked as well
    // as the kind.
    if (kind == kKindInt && sqlite3_column_type(row, 2) == SQLITE_INTEGER) {
      sqlite3_int64 v = sqlite3_column_int64(row, 2);
      // Without the range check 3000000000 would wrap to -1294967296; such a row is skipped
      // instead.
      if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
        mirror_.Put(key, int32_t(v));
        return;
      }
    } else if (kind == kKindFloat) {
      // SQLite keeps NaN as NULL.
      int type = sqlite3_column_type(row, 3);
      if (type == SQLITE_FLOAT || type == SQLITE_NULL) {
        mirror_.Put(
            key, type == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN() : float(sqlite3_column_double(row, 3)));
        return;
      }
    } else if (kind == kKindString && sqlite3_column_type(row, 4) == SQLITE_TEXT) {
      mirror_.Put(key, std::string(ColumnText(row, 4)));
      return;
    }
    // Reached by an unknown kind, a value of the wrong type or an integer out of range; rows that
    // were taken have returned above.
    ++skipped;
  });
  if (skipped > 0) log::Warning("save store {}: {} unreadable entries ignored", path_.string(), skipped);
  return rc == SQLITE_OK;
}

// Everything up to Load only reads; the journal mode, the table and the write test come after the
// file has proved to be a store. Each failure destroys the store, and with it the connection.
SqlitePrefsStore::Attempt SqlitePrefsStore::TryOpen(const fs::path& file) {
  Attempt a;
  sqlite3* db = nullptr;
  int rc =
      sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    a.reason = fmt::format("cannot open {}: {}", file.string(), db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    // No store owns the handle yet, so it is closed by hand; SQLite usually returns one even when
    // opening fails.
    sqlite3_close(db);
    return a;
  }
  // Whatever happens below, the store owns the connection and closes it.
  a.store.reset(new SqlitePrefsStore(file, db));
  // Ends the attempt; `code` is the failed call's result (its message is added) or 0.
  auto fail = [&](Outcome outcome, int code, std::string_view what) {
    a.outcome = IsCorruption(code) ? Outcome::Corrupt : outcome;
    // The message belongs to the connection, which the reset below closes.
    a.reason = code ? fmt::format("{} ({})", what, sqlite3_errmsg(db)) : std::string(what);
    a.store.reset();
    // The attempt holds a unique_ptr and is captured by reference, so it has to be moved out.
    return std::move(a);
  };
  if (sqlite3_db_readonly(db, "main") == 1) return fail(Outcome::Failed, 0, "the file is read-only");
  // A second process (the command line while the game runs) waits its turn instead of failing.
  sqlite3_busy_timeout(db, 2000);
  // Until the file proves sound it is only read: closing must not fold its journal into it, since
  // a damaged file is kept as it was found.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  auto damaged = [](int code) { return IsEnvironment(code) ? Outcome::Failed : Outcome::Corrupt; };
  std::string check;
  rc = Run(db, "PRAGMA quick_check", [&](sqlite3_stmt* row) {
    if (check.empty()) check = std::string(ColumnText(row, 0));
  });
  if (rc != SQLITE_OK) return fail(damaged(rc), rc, "cannot check the file");
  if (check != "ok") return fail(Outcome::Corrupt, 0, "integrity check: " + check);
  // Ours holds the one table or, new, nothing; anything else is another program's database.
  bool hasTable = false;
  std::string foreign;
  // Every entry other than the prefs table counts as foreign, indexes and triggers included.
  // Adding one to the schema without allowing it here would get the store's own files renamed at
  // the next start.
  rc = Run(db, "SELECT type, name FROM sqlite_schema", [&](sqlite3_stmt* row) {
    std::string_view type = ColumnText(row, 0), name = ColumnText(row, 1);
    if (type == "table" && name == "prefs") {
      hasTable = true;
    } else if (foreign.empty()) {
      foreign = fmt::format("{} '{}'", type, name);
    }
  });
  if (rc != SQLITE_OK) return fail(damaged(rc), rc, "cannot read the file");
  if (!foreign.empty()) return fail(Outcome::Corrupt, 0, "another program's database (it holds " + foreign + ")");
  // A table of the same name with other columns: another program's database too.
  if (hasTable && !a.store->Load()) return fail(Outcome::Corrupt, SQLITE_CORRUPT, "not a save store");

  std::string mode;
  rc = Run(db, "PRAGMA journal_mode=WAL", [&](sqlite3_stmt* row) { mode = std::string(ColumnText(row, 0)); });
  if (rc != SQLITE_OK) return fail(Outcome::Failed, rc, "cannot set up the journal");
  // SQLite answers a refused switch with the old mode and no error, hence the look at the text.
  if (mode != "wal") return fail(Outcome::Failed, 0, "cannot keep a write-ahead journal next to the file");
  rc = Run(db, "PRAGMA synchronous=NORMAL");
  if (rc != SQLITE_OK) return fail(Outcome::Failed, rc, "cannot set the sync mode");
  // Run executes one statement, so the schema must stay a single one.
  rc = Run(db, kSchema);
  if (rc != SQLITE_OK) return fail(Outcome::Failed, rc, "cannot create the table");
  // Takes the write lock and lets it go: a file we cannot write shows here, not at the first save.
  rc = Run(db, "BEGIN IMMEDIATE");
  if (rc == SQLITE_OK) rc = Run(db, "COMMIT");
  if (rc != SQLITE_OK) return fail(Outcome::Failed, rc, "the file cannot be written");
  if (!a.store->Prepare()) return fail(Outcome::Failed, SQLITE_ERROR, "cannot prepare the statements");
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  a.outcome = Outcome::Ok;
  return a;
}

SqlitePrefsStore::OpenResult SqlitePrefsStore::Open(const fs::path& file) {
  std::error_code ec;
  fs::path folder = file.parent_path();
  if (!folder.empty()) {
    fs::create_directories(folder, ec);
    if (ec) return {nullptr, fmt::format("cannot create the data folder {}: {}", folder.string(), ec.message())};
  }
  if (fs::exists(file, ec) && !fs::is_regular_file(file, ec))
    return {nullptr, fmt::format("{} exists and is not a file", file.string())};

  Attempt a = TryOpen(file);
  if (a.outcome == Outcome::Corrupt) {
    // The failed attempt has already closed its connection, so the file is renamed with its
    // journals at rest.
    fs::path aside = MoveAside(file, ec);
    if (ec)
      return {nullptr, fmt::format("{} is unreadable ({}) and cannot be moved aside: {}", file.string(), a.reason,
                                   ec.message())};
    log::Error("save file {} was unreadable ({}); kept as {}, starting with an empty store", file.string(), a.reason,
               aside.filename().string());
    a = TryOpen(file);
  }
  // Covers both attempts: a fresh file that fails too is reported, not renamed.
  if (a.outcome != Outcome::Ok) return {nullptr, fmt::format("save store {}: {}", file.string(), a.reason)};
  return {std::move(a.store), {}};
}

// On its own this commits at once; between BEGIN and COMMIT in SaveUnsaved it joins that
// transaction. Text is bound by reference, so key and change must outlive the step.
bool SqlitePrefsStore::Step(std::string_view key, const Change& change) {
  sqlite3_stmt* stmt = change ? upsert_ : delete_;
  BindText(stmt, 1, key);
  if (!change) {
    // A deletion binds the key alone.
  } else if (auto* i = std::get_if<int32_t>(&*change)) {
    BindText(stmt, 2, kKindInt);
    // Bindings survive a reset, so each branch sets all five parameters. Without the nulls, an int
    // saved after the string "abc" would be written with "abc" in its text column.
    sqlite3_bind_int(stmt, 3, *i);
    sqlite3_bind_null(stmt, 4);
    sqlite3_bind_null(stmt, 5);
  } else if (auto* f = std::get_if<float>(&*change)) {
    BindText(stmt, 2, kKindFloat);
    sqlite3_bind_null(stmt, 3);
    sqlite3_bind_double(stmt, 4, double(*f));  // exact: every float is a double
    sqlite3_bind_null(stmt, 5);
  } else {
    BindText(stmt, 2, kKindString);
    sqlite3_bind_null(stmt, 3);
    sqlite3_bind_null(stmt, 4);
    BindText(stmt, 5, std::get<std::string>(*change));
  }
  int rc = sqlite3_step(stmt);
  if (rc != SQLITE_DONE) lastError_ = sqlite3_errmsg(db_);
  // A statement must be reset before it can be bound again, after a failure too. The error text is
  // taken first, as later calls can replace it.
  sqlite3_reset(stmt);
  return rc == SQLITE_DONE;
}

bool SqlitePrefsStore::SaveUnsaved() {
  // Passing SQLITE_OK means that Step has already stored the error text. SQLite may end the
  // transaction itself on errors such as a full disk, so ROLLBACK runs only if one is still open.
  auto failed = [&](int rc) {
    if (rc != SQLITE_OK) lastError_ = sqlite3_errmsg(db_);
    if (!sqlite3_get_autocommit(db_)) Run(db_, "ROLLBACK");
    return false;
  };
  if (int rc = Run(db_, "BEGIN IMMEDIATE"); rc != SQLITE_OK) return failed(rc);
  for (const auto& [key, change] : unsaved_)
    if (!Step(key, change)) return failed(SQLITE_OK);
  if (int rc = Run(db_, "COMMIT"); rc != SQLITE_OK) return failed(rc);
  // Cleared only after the commit: a failure partway keeps every change for the next try.
  unsaved_.clear();
  return true;
}

// While changes are waiting, a new one may not go straight to the file, or an older value of the
// same key could be written over it later. If 1 was refused and 2 follows, the map holds just 2. A
// repeated failure stays silent.
void SqlitePrefsStore::Save(std::string_view key, Change change) {
  // Read before the insertion below, which makes the map non-empty in either case.
  bool wasFailing = !unsaved_.empty();
  if (!wasFailing && Step(key, change)) return;
  unsaved_.insert_or_assign(std::string(key), std::move(change));
  if (!wasFailing) {
    // Once per run of failures, so a full disk does not flood the log.
    log::Error("save store {}: cannot save '{}' ({}); changes are kept in memory and saved with the next one",
               path_.string(), key, lastError_);
  } else if (SaveUnsaved()) {
    log::Info("save store {}: the changes kept in memory are saved", path_.string());
  }
}

void SqlitePrefsStore::SetInt(std::string_view key, int32_t value) {
  // The mirror comes first, so reads give the new value even if the file refuses it.
  mirror_.SetInt(key, value);
  Save(key, value);
}

void SqlitePrefsStore::SetFloat(std::string_view key, float value) {
  mirror_.SetFloat(key, value);
  Save(key, value);
}

void SqlitePrefsStore::SetString(std::string_view key, std::string_view value) {
  mirror_.SetString(key, value);
  Save(key, std::string(value));
}

void SqlitePrefsStore::DeleteKey(std::string_view key) {
  // A key the mirror lacks needs no write; if its deletion was refused earlier, that deletion is
  // already waiting in unsaved_.
  if (!mirror_.HasKey(key)) return;
  mirror_.DeleteKey(key);
  Save(key, std::nullopt);
}

}  // namespace engine
