// Small helpers shared by the SQLite files the game keeps (the save store, the event log, the
// notification schedule): statement plumbing, and moving a damaged file out of the way so that a
// fresh one can take its place.
#pragma once

#include <sqlite3.h>

#include <filesystem>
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

// A file of ours other than the save store: what it is called in messages, the statements that
// create its tables, and one query per table naming every column it must have.
struct FileKind {
  std::string_view what;  // "event log"
  const char* schema;     // CREATE TABLE IF NOT EXISTS ...; several statements may follow each other
  struct Table {
    const char* name;
    const char* columns;  // "SELECT a, b FROM t": fails to prepare when the table lacks a column
  };
  std::vector<Table> tables;
};

struct OpenedFile {
  sqlite3* db = nullptr;  // the caller closes it; null when the file cannot be used
  std::string error;      // why, when db is null
};

// Opens a file of that kind, creating it and its folders when missing, with a write-ahead journal
// (synchronous=NORMAL: a killed process loses nothing that was committed). A file that is damaged,
// not SQLite, or whose tables are another program's is moved aside (see MoveAside) with one error
// line, and a fresh file takes its place. A folder or file that cannot be created or written gives
// an error text and nothing is logged: the caller decides.
OpenedFile OpenChecked(const std::filesystem::path& file, const FileKind& kind);

}  // namespace engine::sqlite
