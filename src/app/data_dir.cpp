/*
 * Finds the data folder, names the files in it, opens the save store there and holds the folder's
 * lock. The other functions go through ResolveDataDir, so a command and a running game given the
 * same option and environment reach the same files. A game takes the lock first and then calls
 * UseStore, which falls back from a writable store to a read-only one and last to memory.
 */
#include "app/data_dir.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "app/cli.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace cli {

namespace fs = std::filesystem;

namespace {
// An unset variable and an empty one read the same, so either way ResolveDataDir moves on to its
// next source.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}
}  // namespace

fs::path ResolveDataDir(const std::string& option, std::string& error) {
  if (!option.empty()) return option;
  if (std::string dir = Env("CURBSIDE_DATA_DIR"); !dir.empty()) return dir;
  if (fs::path xdg = Env("XDG_DATA_HOME"); xdg.is_absolute()) return xdg / "curbside";
  if (std::string home = Env("HOME"); !home.empty()) return fs::path(home) / ".local" / "share" / "curbside";
  error = "no data folder: HOME is not set; give --data-dir or CURBSIDE_DATA_DIR";
  return {};
}

fs::path StoreFile(const fs::path& dataDir) { return dataDir / "prefs.db"; }
fs::path EventLogFile(const fs::path& dataDir) { return dataDir / "events.db"; }
fs::path NotificationsFile(const fs::path& dataDir) { return dataDir / "notifications.db"; }

// Walks up from the file to the nearest path that exists. For /a/b/events.db with only the folder
// /a present, the answer is true; if /a/b is a regular file it is false, and the caller goes on to
// open the file and report the error.
bool AbsentForListing(const fs::path& file) {
  std::error_code ec;
  if (fs::exists(file, ec)) return false;
  for (fs::path up = file.parent_path(); !up.empty(); up = up.parent_path()) {
    if (fs::exists(up, ec)) return fs::is_directory(up, ec);
    // The parent of the root is the root itself, so the walk has to stop here; a relative path
    // runs out to an empty one instead.
    if (up == up.root_path()) break;
  }
  return true;
}

engine::SqlitePrefsStore::OpenResult OpenStore(const std::string& option, engine::sqlite::Access access) {
  std::string error;
  fs::path dir = ResolveDataDir(option, error);
  if (dir.empty()) return {nullptr, error};
  return engine::SqlitePrefsStore::Open(StoreFile(dir), access);
}

void UseStore(engine::Engine& engine, const std::string& option) {
  auto opened = OpenStore(option);
  if (opened.store) {
    engine.SetPrefsStore(std::move(opened.store));
    return;
  }
  // A store that cannot be written (a read-only file, a full disk) may still be read: the game plays
  // on its values, and every change is kept in memory and shows the notice.
  auto readable = OpenStore(option, engine::sqlite::Access::ReadOnly);
  if (readable.store) {
    // Logs why the writable open failed, since that is what costs the player the progress.
    engine::log::Error("{}; playing on the stored values, progress will not be saved this run", opened.error);
    engine.SetPrefsStore(std::move(readable.store));
  } else {
    engine::log::Error("{}; progress will not be saved this run", opened.error);
    // The game tells the player so once it has progress to keep.
    engine.SetPrefsStore(engine::MemoryPrefsStore::InPlaceOfFile());
  }
}

DataFolderLock::Outcome DataFolderLock::Take(const std::string& option, std::unique_ptr<DataFolderLock>& lock,
                                             std::string& error) {
  fs::path dir = ResolveDataDir(option, error);
  if (dir.empty()) return Outcome::Unusable;
  std::error_code ec;
  // A failure here is not checked: opening the lock file then fails too and gives the reason.
  fs::create_directories(dir, ec);
  fs::path file = dir / "curbside.lock";
  // O_CLOEXEC keeps the descriptor out of programs the game starts; one that inherited it would
  // hold the lock after the game ended.
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = fmt::format("cannot make the lock file {}: {}", file.string(), std::strerror(errno));
    return Outcome::Unusable;
  }
  // LOCK_NB makes a held lock fail at once instead of waiting for the other game. errno is read
  // before close(), which may change it.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    bool inUse = errno == EWOULDBLOCK;
    error = inUse ? fmt::format("another Curbside is using {}", dir.string())
                  : fmt::format("cannot lock {}: {}", file.string(), std::strerror(errno));
    ::close(fd);
    return inUse ? Outcome::InUse : Outcome::Unusable;
  }
  lock.reset(new DataFolderLock(fd));
  return Outcome::Taken;
}

// Closing the descriptor releases the lock. The file stays behind, which blocks nobody, as only
// the lock counts.
DataFolderLock::~DataFolderLock() { ::close(fd_); }

bool LockDataFolderForGame(const std::string& option, std::unique_ptr<DataFolderLock>& lock) {
  std::string error;
  switch (DataFolderLock::Take(option, lock, error)) {
    case DataFolderLock::Outcome::Taken:
      return true;
    case DataFolderLock::Outcome::InUse:
      PrintError(error);
      return false;
    case DataFolderLock::Outcome::Unusable:
      // The store will not open either, and says so; the game runs on memory.
      return true;
  }
  return true;
}

std::string SavedMark() { return engine::PlayerPrefs::UnsavedChanges() ? " saved=no" : ""; }

}  // namespace cli
