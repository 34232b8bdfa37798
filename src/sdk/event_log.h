// The local analytics services' event log: one SQLite file (events.db in the data folder) with one
// row per event: when, which network, the name, the parameters as JSON, and for an event that a
// network's rules refused, why. The file is opened by the first write, not before, and every write
// is one insert through a prepared statement (WAL journal, no sync per write), so logging costs a
// frame next to nothing. The file keeps at most the newest 100,000 events (a few MB). A damaged file is moved aside like the save store. Any thread.
#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/sqlite_file.h"

namespace sdk {

enum class Network { Engine, Firebase };
// "engine", "firebase": the network's name in the log.
std::string_view NetworkName(Network network);

struct LoggedEvent {
  std::string time;     // UTC, "2025-01-31T12:00:00.000Z"
  std::string network;  // "engine" or "firebase"
  std::string name;
  std::optional<std::string> parameters;  // a JSON object; none: sent by name alone
  std::string rejected;                   // why the network refused it; empty when accepted
};

struct EventFilter {
  std::optional<Network> network;
  std::string namePrefix;  // exact text, case-sensitive; empty: every name
  bool rejectedOnly = false;
};

class EventLog {
 public:
  // The log in that file. Nothing is opened until the first write or read. Opened for writing, the
  // log keeps the newest kMaxEvents events: older ones are dropped when it opens. Opened for reading
  // (a listing), it creates, moves and changes nothing, and every write is lost.
  explicit EventLog(std::filesystem::path file, engine::sqlite::Access access = engine::sqlite::Access::ReadWrite);
  static constexpr int kMaxEvents = 100000;
  // A log that lives in memory only (tests).
  static std::shared_ptr<EventLog> InMemory();
  ~EventLog();
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  // Appends one event at the wall clock's current time. A log that cannot be opened or written
  // reports it once in the game's log and the event is lost; the game goes on.
  void Write(Network network, std::string_view name, const std::optional<std::string>& parametersJson,
             std::string_view rejected);

  // Calls `each` for every event that passes the filter, oldest first. False, with `error` set, when
  // the log cannot be opened or read.
  bool Read(const EventFilter& filter, const std::function<void(const LoggedEvent&)>& each, std::string& error);
  // Removes every event. False, with `error` set, when the log cannot be opened or written.
  bool Clear(std::string& error);

 private:
  EventLog() = default;
  // Under the mutex: opens the file when not open yet; false (error set) when it cannot be used.
  bool Open(std::string& error);

  std::mutex mutex_;
  std::filesystem::path file_;
  engine::sqlite::Access access_ = engine::sqlite::Access::ReadWrite;
  bool inMemory_ = false;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  std::string openError_;      // set once opening failed; later writes do not try again
  bool writeFailing_ = false;  // a write failed; reported once until one succeeds
};

}  // namespace sdk
