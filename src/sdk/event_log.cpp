/*
 * Stores analytics events as rows of a SQLite table and reads them back through a filter. Write,
 * Read and Clear each take the mutex and then call Open, which connects on first use, prepares the
 * insert for a writable log and remembers a failure so that later calls fail at once. The insert
 * statement is reused by every write until the destructor, while reading and clearing run a
 * statement of their own each time.
 */
#include "sdk/event_log.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <utility>

#include "platform/log.h"
#include "platform/wall_clock.h"
#include "runtime/sqlite_file.h"
#include "sdk/utc_time.h"

namespace sdk {

namespace {

using engine::sqlite::BindText;
using engine::sqlite::ColumnText;

// A new row gets the largest id plus one, so id order is the order of writing; reading and
// trimming both rely on that.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS events("
    "id INTEGER PRIMARY KEY, time TEXT NOT NULL, network TEXT NOT NULL, name TEXT NOT NULL, "
    "parameters TEXT, rejected TEXT)";
constexpr const char* kColumns = "SELECT id, time, network, name, parameters, rejected FROM events";
constexpr const char* kInsert =
    "INSERT INTO events(time, network, name, parameters, rejected) VALUES(?1, ?2, ?3, ?4, ?5)";
// Every value comes in bound, the name prefix too: it is compared as plain text, never as a pattern.
constexpr const char* kSelect =
    "SELECT time, network, name, parameters, rejected FROM events "
    "WHERE (?1 IS NULL OR network = ?1) AND substr(name, 1, length(?2)) = ?2 AND (?3 = 0 OR rejected IS NOT NULL) "
    "ORDER BY id";

// Every event but the newest ?1.
constexpr const char* kDropOldest =
    "DELETE FROM events WHERE id <= (SELECT id FROM events ORDER BY id DESC LIMIT 1 OFFSET ?1)";

const engine::sqlite::FileKind kEventLogFile{"event log", kSchema, {{"events", kColumns}}};

}  // namespace

std::string_view NetworkName(Network network) { return network == Network::Engine ? "engine" : "firebase"; }

EventLog::EventLog(std::filesystem::path file, engine::sqlite::Access access)
    : file_(std::move(file)), access_(access) {}

std::shared_ptr<EventLog> EventLog::InMemory() {
  // The default constructor is private, which rules out make_shared.
  std::shared_ptr<EventLog> log(new EventLog());
  log->inMemory_ = true;
  return log;
}

EventLog::~EventLog() {
  // The statement goes first, because SQLite refuses to close a connection that still has one.
  // Both calls accept null, so a log that was never opened needs no test.
  sqlite3_finalize(insert_);
  sqlite3_close(db_);
}

bool EventLog::Open(std::string& error) {
  if (db_) return true;
  if (!openError_.empty()) {
    error = openError_;
    return false;
  }
  if (inMemory_) {
    // SQLite's own locking is turned off for this connection, as mutex_ already lets in one thread
    // at a time.
    sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr);
  } else {
    engine::sqlite::OpenedFile opened = engine::sqlite::OpenChecked(file_, kEventLogFile, access_);
    db_ = opened.db;
    // The deletion below skips the newest kMaxEvents ids and removes from the next one down: with
    // ids 1 to 100,003 it finds 3 and deletes 1 to 3. With no more than 100,000 rows it finds no
    // id and deletes nothing. A failure there is just a warning and leaves the log usable.
    openError_ = opened.error;
    // Each session adds a few hundred events: the oldest go, in one statement, so the file stays bounded.
    if (db_ && access_ == engine::sqlite::Access::ReadWrite &&
        engine::sqlite::RunBound(
            db_, kDropOldest, [](sqlite3_stmt* s) { sqlite3_bind_int(s, 1, kMaxEvents); }, [](sqlite3_stmt*) {}) !=
            SQLITE_OK)
      engine::log::Warning("event log {}: cannot drop its oldest events ({})", file_.string(), sqlite3_errmsg(db_));
  }
  // Opened for reading, the log writes nothing (and a file with no table yet has none to write into).
  if (db_ && access_ == engine::sqlite::Access::ReadWrite &&
      sqlite3_prepare_v3(db_, kInsert, -1, SQLITE_PREPARE_PERSISTENT, &insert_, nullptr) != SQLITE_OK)
    openError_ = fmt::format("event log {}: cannot prepare its statements ({})", file_.string(), sqlite3_errmsg(db_));
  if (openError_.empty()) return true;
  // Reached when opening or preparing failed. db_ must end up null, since the test at the top
  // takes any other value for an open log.
  sqlite3_close(db_);
  db_ = nullptr;
  error = openError_;
  return false;
}

void EventLog::Write(Network network, std::string_view name, const std::optional<std::string>& parametersJson,
                     std::string_view rejected) {
  // Taken before the lock, so waiting for another thread does not shift the event's time. Rows
  // from two threads can therefore lie slightly out of time order.
  std::string time = UtcText(engine::WallClock::Now(), true);
  std::lock_guard lock(mutex_);
  std::string error;
  // Must be read before Open, which sets openError_ itself when it fails.
  bool firstFailure = openError_.empty();
  if (!Open(error)) {
    if (firstFailure) engine::log::Error("{}; analytics events are not kept this run", error);
    return;
  }
  if (!insert_) return;  // a log opened for reading
  BindText(insert_, 1, time);
  BindText(insert_, 2, NetworkName(network));
  BindText(insert_, 3, name);
  if (parametersJson) {
    BindText(insert_, 4, *parametersJson);
  } else {
    sqlite3_bind_null(insert_, 4);
  }
  // Accepted events store NULL and not an empty text, because the rejected-only filter tests for
  // IS NOT NULL.
  if (rejected.empty()) {
    sqlite3_bind_null(insert_, 5);
  } else {
    BindText(insert_, 5, rejected);
  }
  int rc = sqlite3_step(insert_);
  // A stepped statement has to be reset before it can take new values; clearing then leaves none
  // of this event's values for the next one.
  sqlite3_reset(insert_);
  sqlite3_clear_bindings(insert_);
  // A run of failures logs one error, and a success arms the report again: fail, fail, success,
  // fail gives two errors.
  if (rc == SQLITE_DONE) {
    writeFailing_ = false;
  } else if (!std::exchange(writeFailing_, true)) {
    engine::log::Error("event log {}: cannot keep event '{}': {}", file_.string(), name, sqlite3_errmsg(db_));
  }
}

bool EventLog::Read(const EventFilter& filter, const std::function<void(const LoggedEvent&)>& each,
                    std::string& error) {
  std::lock_guard lock(mutex_);
  if (!Open(error)) return false;
  // Each condition of kSelect has a value that turns it off: NULL for the network, an empty
  // prefix, 0 for rejected-only. With the prefix "ad_", the first three characters of the name are
  // compared.
  auto bind = [&](sqlite3_stmt* select) {
    if (filter.network) {
      BindText(select, 1, NetworkName(*filter.network));
    } else {
      sqlite3_bind_null(select, 1);
    }
    BindText(select, 2, filter.namePrefix);
    sqlite3_bind_int(select, 3, filter.rejectedOnly ? 1 : 0);
  };
  // A file with no table yet (a first start killed before it made one) holds no events.
  bool hasTable = false;
  engine::sqlite::Run(db_, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'events'",
                      [&](sqlite3_stmt*) { hasTable = true; });
  if (!hasTable) return true;
  int rc = engine::sqlite::RunBound(db_, kSelect, bind, [&](sqlite3_stmt* row) {
    LoggedEvent e{std::string(ColumnText(row, 0)), std::string(ColumnText(row, 1)), std::string(ColumnText(row, 2)),
                  std::nullopt, std::string(ColumnText(row, 4))};
    // Keeps an event sent by name alone apart from one whose parameters are an empty text.
    if (sqlite3_column_type(row, 3) != SQLITE_NULL) e.parameters = std::string(ColumnText(row, 3));
    // Runs with the mutex held, so `each` must not call this log's Write, Read or Clear: the mutex
    // is not recursive.
    each(e);
  });
  if (rc == SQLITE_OK) return true;
  error = fmt::format("event log {}: cannot read it: {}", file_.string(), sqlite3_errmsg(db_));
  return false;
}

bool EventLog::Clear(std::string& error) {
  std::lock_guard lock(mutex_);
  if (!Open(error)) return false;
  // Removes rows but not the table, so the prepared insert stays usable; ids start again from 1.
  if (engine::sqlite::Run(db_, "DELETE FROM events") == SQLITE_OK) return true;
  error = fmt::format("event log {}: cannot clear it: {}", file_.string(), sqlite3_errmsg(db_));
  return false;
}

}  // namespace sdk
