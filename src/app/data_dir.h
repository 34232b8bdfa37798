// Where the save store lives, and opening it for a command.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "runtime/engine.h"
#include "runtime/sqlite_prefs_store.h"

namespace cli {

// The data folder: `option` when given, else $CURBSIDE_DATA_DIR, else $XDG_DATA_HOME/curbside
// (an absolute XDG_DATA_HOME only), else $HOME/.local/share/curbside. Empty with `error` set when
// none of them is known.
std::filesystem::path ResolveDataDir(const std::string& option, std::string& error);

// The file of the store in a data folder.
std::filesystem::path StoreFile(const std::filesystem::path& dataDir);
// The analytics services' event log and the notification schedule in a data folder.
std::filesystem::path EventLogFile(const std::filesystem::path& dataDir);
std::filesystem::path NotificationsFile(const std::filesystem::path& dataDir);

// For a listing: true when `file` is simply absent (no such file, and whatever exists on its way is a
// folder), so there is nothing to list; false when it exists or a file stands where a folder should.
bool AbsentForListing(const std::filesystem::path& file);

// Opens the store of the data folder named by `option` (see ResolveDataDir).
engine::SqlitePrefsStore::OpenResult OpenStore(const std::string& option,
                                               engine::sqlite::Access access = engine::sqlite::Access::ReadWrite);

// Gives `engine` the store of that folder. One it cannot open for writing is logged, and the game
// still runs: on the values it could read (opened read-only), else on none, keeping this run's
// progress in memory only.
void UseStore(engine::Engine& engine, const std::string& option);

// One running game per data folder: each game writes its coins from its own copy in memory, so a
// second game on the same folder would overwrite the first one's. The lock is an advisory lock
// (flock) on DIR/curbside.lock held for the game's life; the system lets it go when the process
// ends, killed or not, so a killed game never blocks the next. The commands that edit or list the
// store do not take it: they wait for SQLite's own lock instead.
class DataFolderLock {
 public:
  enum class Outcome { Taken, InUse, Unusable };
  // Takes the lock of the data folder named by `option` (see ResolveDataDir), creating the folder.
  // InUse: another game holds it (`error` says "another Curbside is using DIR"). Unusable: the folder
  // or the lock file cannot be made; the game runs anyway, as it does on a store it cannot open.
  static Outcome Take(const std::string& option, std::unique_ptr<DataFolderLock>& lock, std::string& error);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

 private:
  explicit DataFolderLock(int fd) : fd_(fd) {}
  int fd_;
};

// For run, play and window: takes the data folder's lock into `lock`; false (the error printed)
// when another game is using the folder.
bool LockDataFolderForGame(const std::string& option, std::unique_ptr<DataFolderLock>& lock);

// " saved=no" when the store holds changes it could not keep (a full disk, a read-only or unusable
// store), else nothing: the end of the last line of `run` and `play`, whose exit code is then 1.
std::string SavedMark();

}  // namespace cli
