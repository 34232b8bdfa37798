// The SQLite files the game keeps (the save store, the event log, the notification schedule): the
// one checked open they share, statement plumbing, and moving a damaged file out of the way so that
// a fresh one can take its place.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace engine::sqlite {

// The file is not a database, or a damaged one.
bool IsCorruption(int rc);

// Failures that come from where the file is (locks, permissions, the device, memory), not from what
// it holds. While a file is checked, every other failure ("unsupported file format" after one bad
// header byte, say) means the file is not a sound one.
bool IsEnvironment(int rc);

// Binds text by reference (the caller keeps it alive until the step). An empty string_view may carry
// a null pointer, which SQLite would bind as NULL: it binds "" instead.
void BindText(sqlite3_stmt* stmt, int index, std::string_view text);
std::string_view ColumnText(sqlite3_stmt* stmt, int index);

// Runs one statement that may return rows; `row` sees each of them. Returns the SQLite code
// (SQLITE_OK once every row was read).
template <class RowFn>
int Run(sqlite3* db, const char* sql, RowFn row) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) row(stmt);
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}
int Run(sqlite3* db, const char* sql);
// The same with values bound first: `bind` gets the prepared statement.
template <class BindFn, class RowFn>
int RunBound(sqlite3* db, const char* sql, BindFn bind, RowFn row) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  bind(stmt);
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) row(stmt);
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Renames a damaged file and its journal files to "<file>.corrupt-YYYYMMDD-HHMMSS" (local time of the
// wall clock; "-2", "-3"... when that name is taken) and returns the new name of the file; empty with
// `ec` set when a rename failed.
std::filesystem::path MoveAside(const std::filesystem::path& file, std::error_code& ec);

// A file of ours (the save store, the event log, the notification schedule): what it is called in
// messages, the statements that create its tables, one query per table naming every column it must
// have, and a last check of what it holds.
struct FileKind {
  std::string_view what;  // "event log"
  const char* schema;     // CREATE TABLE IF NOT EXISTS ...; several statements may follow each other
  struct Table {
    const char* name;
    const char* columns;  // "SELECT a, b FROM t": fails to prepare when the table lacks a column
  };
  std::vector<Table> tables;
  // Runs once the file has passed the checks shared by every kind (it may read the rows, as the
  // save store does to load them); returns why the file is not a sound one of this kind, or an
  // empty text. Optional.
  std::function<std::string(sqlite3*)> validate;
};

// Opening for reading only creates nothing and changes nothing: a listing looks, the game repairs.
enum class Access { ReadWrite, ReadOnly };

// How long a file another process holds (a command while the game writes, two commands at once)
// is waited for before the open or a write gives up.
inline constexpr int kBusyTimeoutMs = 3000;

struct OpenedFile {
  sqlite3* db = nullptr;  // the caller closes it; null when the file cannot be used
  std::string error;      // why, when db is null
  bool missing = false;   // Access::ReadOnly: no such file (or folder); nothing was created
};

// Opens a file of that kind. Every kind gets the same checks: a full integrity check, no schema
// object but its own tables (SQLite's own sqlite_sequence, sqlite_stat1..4 and the indexes it makes
// for our keys are its own), the tables' columns, then the kind's `validate`.
//
// Access::ReadWrite creates the file and its folders when missing, with a write-ahead journal
// (synchronous=NORMAL: a killed process loses nothing that was committed), and proves the file can
// be written. A file that is damaged, not SQLite, or another program's database is moved aside (see
// MoveAside) with one error line, and a fresh file takes its place. A sound file whose header says
// it may not be written (the write or read version byte beyond 2, which SQLite obeys) has what it
// holds copied into a fresh file, and the old one is moved aside as well. A folder or file that
// cannot be created or written gives an error text and nothing is logged: the caller decides.
//
// Access::ReadOnly reads the file where it is: a missing one gives `missing`, a damaged one an
// error, and nothing is moved, created or written.
OpenedFile OpenChecked(const std::filesystem::path& file, const FileKind& kind, Access access = Access::ReadWrite);

}  // namespace engine::sqlite
