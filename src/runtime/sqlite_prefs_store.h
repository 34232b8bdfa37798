// The save file: the persistent key-value store on SQLite. Every write is committed at once (WAL
// journal, synchronous=NORMAL: a killed process loses nothing); reads come from an in-memory mirror
// and never touch the file. A write the device refuses (full disk, file size limit, a file turned
// read-only) is logged once and kept: the mirror has the value, and the next write saves every
// change still unsaved with it, in one transaction. Main thread only, like every store of the engine.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "runtime/memory_prefs_store.h"
#include "runtime/sqlite_file.h"


namespace engine {

class SqlitePrefsStore : public PrefsStore {
 public:
  struct OpenResult {
    std::unique_ptr<SqlitePrefsStore> store;  // null when the file cannot be used
    std::string error;                        // why, when store is null
    bool missing = false;                     // Access::ReadOnly: there is no store file
  };

  // Opens the store file through the checked open of runtime/sqlite_file.h (its kind: the one table
  // prefs). Read-write, a missing file and its folders are created, and a file that is not a sound
  // store (not SQLite, a header SQLite refuses, a failed integrity check, or another program's
  // database) is renamed to "<file>.corrupt-YYYYMMDD-HHMMSS" (with its -wal and -shm), one error line
  // is logged, and the store starts empty. A folder or file that cannot be created or written gives
  // an error text and no store; nothing is logged then, the caller decides. Read-only, nothing is
  // created or moved, and every write of the store fails (kept in memory, as on a full disk).
  static OpenResult Open(const std::filesystem::path& file, sqlite::Access access = sqlite::Access::ReadWrite);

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
  bool UnsavedChanges() const override { return !unsaved_.empty(); }

  void SetInt(std::string_view key, int32_t value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetString(std::string_view key, std::string_view value) override;
  void DeleteKey(std::string_view key) override;

  const std::filesystem::path& path() const { return path_; }

 private:
  // A change for the file: the new value, or nothing for a deletion.
  using Change = std::optional<MemoryPrefsStore::Value>;

  SqlitePrefsStore(std::filesystem::path path, sqlite3* db);
  bool Prepare();
  // Runs the one statement of a change; true when it went through.
  bool Step(std::string_view key, const Change& change);
  // Saves a change, after a failure together with every change still unsaved.
  void Save(std::string_view key, Change change);
  // Writes every unsaved change in one transaction; true (and nothing unsaved) when committed.
  bool SaveUnsaved();

  std::filesystem::path path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  MemoryPrefsStore mirror_;
  std::map<std::string, Change, std::less<>> unsaved_;  // by key, the latest change of each
  std::string lastError_;                               // SQLite's words for the last failed step
};

}  // namespace engine
