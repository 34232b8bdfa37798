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

bool HasPrefsTable(sqlite3* db, int& rc) {
  bool found = false;
  rc = Run(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", [&](sqlite3_stmt*) {
    found = true;
  });
  return found;
}

// Reads every row into `mirror`; false when the table is not ours (another program's table of the
// same name). Rows of an unknown kind or out of range are left out with one warning.
bool LoadRows(sqlite3* db, const fs::path& file, MemoryPrefsStore& mirror) {
  int skipped = 0;
  int rc = Run(db, kSelectAll, [&](sqlite3_stmt* row) {
    std::string_view key = ColumnText(row, 0);
    std::string_view kind = ColumnText(row, 1);
    if (kind == kKindInt && sqlite3_column_type(row, 2) == SQLITE_INTEGER) {
      sqlite3_int64 v = sqlite3_column_int64(row, 2);
      if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
        mirror.Put(key, int32_t(v));
        return;
      }
    } else if (kind == kKindFloat) {
      // SQLite keeps NaN as NULL.
      int type = sqlite3_column_type(row, 3);
      if (type == SQLITE_FLOAT || type == SQLITE_NULL) {
        mirror.Put(
            key, type == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN() : float(sqlite3_column_double(row, 3)));
        return;
      }
    } else if (kind == kKindString && sqlite3_column_type(row, 4) == SQLITE_TEXT) {
      mirror.Put(key, std::string(ColumnText(row, 4)));
      return;
    }
    ++skipped;
  });
  if (skipped > 0) log::Warning("save store {}: {} unreadable entries ignored", file.string(), skipped);
  return rc == SQLITE_OK;
}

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

SqlitePrefsStore::OpenResult SqlitePrefsStore::Open(const fs::path& file, sqlite::Access access) {
  MemoryPrefsStore mirror;
  sqlite::FileKind kind{"save store", kSchema, {{"prefs", kSelectAll}}, [&](sqlite3* db) -> std::string {
                          // A file moved aside after a first reading leaves nothing behind.
                          mirror = MemoryPrefsStore();
                          int rc = SQLITE_OK;
                          if (!HasPrefsTable(db, rc)) return rc == SQLITE_OK ? "" : sqlite3_errmsg(db);
                          return LoadRows(db, file, mirror) ? "" : "its table prefs is another program's";
                        }};
  sqlite::OpenedFile opened = sqlite::OpenChecked(file, kind, access);
  if (!opened.db) return {nullptr, opened.error, opened.missing};
  std::unique_ptr<SqlitePrefsStore> store(new SqlitePrefsStore(file, opened.db));
  store->mirror_ = std::move(mirror);
  // Opened for reading, the store refuses every write (SQLite does): its changes stay in memory,
  // unsaved. A file with no table yet (a first start killed before it made one) has nothing to
  // prepare the writes on: it reads as empty, and its writes fail the same way.
  if (!store->Prepare() && access == sqlite::Access::ReadWrite)
    return {nullptr, fmt::format("save store {}: cannot prepare the statements ({})", file.string(),
                                 sqlite3_errmsg(opened.db))};
  return {std::move(store), {}};
}

bool SqlitePrefsStore::Step(std::string_view key, const Change& change) {
  sqlite3_stmt* stmt = change ? upsert_ : delete_;
  if (!stmt) {
    lastError_ = "the store is open for reading only";
    return false;
  }
  BindText(stmt, 1, key);
  if (!change) {
    // A deletion binds the key alone.
  } else if (auto* i = std::get_if<int32_t>(&*change)) {
    BindText(stmt, 2, kKindInt);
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
