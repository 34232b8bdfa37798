// The save file: the persistent key-value store on SQLite. Every write is committed at once (WAL
// journal, synchronous=NORMAL: a killed process loses nothing); reads come from an in-memory mirror
// and never touch the file. Main thread only, like every store of the engine.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "runtime/memory_prefs_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqlitePrefsStore : public PrefsStore {
 public:
  struct OpenResult {
    std::unique_ptr<SqlitePrefsStore> store;  // null when the file cannot be used
    std::string error;                        // why, when store is null
  };

  // Opens the store file, creating it and its folders when missing. A file that is not a sound
  // store (not SQLite, corrupt, or another program's database) is renamed to
  // "<file>.corrupt-YYYYMMDD-HHMMSS" (with its -wal and -shm), one error line is logged, and the
  // store starts empty. A folder or file that cannot be created or written gives an error text and
  // no store; nothing is logged then, the caller decides.
  static OpenResult Open(const std::filesystem::path& file);

  ~SqlitePrefsStore() override;
  SqlitePrefsStore(const SqlitePrefsStore&) = delete;
  SqlitePrefsStore& operator=(const SqlitePrefsStore&) = delete;

  int32_t GetInt(std::string_view key, int32_t defaultValue) const override {
    return mirror_.GetInt(key, defaultValue);
  }
  float GetFloat(std::string_view key, float defaultValue) const override {
    return mirror_.GetFloat(key, defaultValue);
  }
  std::string GetString(std::string_view key, std::string_view defaultValue) const override {
    return mirror_.GetString(key, defaultValue);
  }
  bool HasKey(std::string_view key) const override { return mirror_.HasKey(key); }
  std::vector<PrefEntry> Entries() const override { return mirror_.Entries(); }

  void SetInt(std::string_view key, int32_t value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetString(std::string_view key, std::string_view value) override;
  void DeleteKey(std::string_view key) override;

  const std::filesystem::path& path() const { return path_; }

 private:
  enum class Outcome { Ok, Corrupt, Failed };
  // One attempt at opening: sets up the journal, checks the file and the table, loads the rows.
  struct Attempt {
    Outcome outcome = Outcome::Failed;
    std::unique_ptr<SqlitePrefsStore> store;
    std::string reason;
  };
  static Attempt TryOpen(const std::filesystem::path& file);

  SqlitePrefsStore(std::filesystem::path path, sqlite3* db);
  bool Prepare();
  bool Load();
  void Write(std::string_view key, const MemoryPrefsStore::Value& value);
  // Logs a failed commit once per run of failures, so a full disk does not flood the log.
  void ReportStep(int rc, std::string_view what);

  std::filesystem::path path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  MemoryPrefsStore mirror_;
  bool failing_ = false;
};

}  // namespace engine
