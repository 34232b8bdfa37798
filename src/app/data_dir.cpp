/*
 * Decides which folder holds the game's data and opens the save store in it. The choice goes from
 * the explicit option through the environment, and the file names are fixed relative to the
 * result. Commands that need the store get the open result with its error, while a game run swaps
 * in a memory store when opening fails.
 */
#include "app/data_dir.h"

#include <cstdlib>

#include "platform/log.h"

namespace cli {

namespace fs = std::filesystem;

namespace {
// Unset and empty variables look the same to the caller, so an empty one falls through to the next
// choice.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}
}  // namespace

fs::path ResolveDataDir(const std::string& option, std::string& error) {
  if (!option.empty()) return option;
  if (std::string dir = Env("CURBSIDE_DATA_DIR"); !dir.empty()) return dir;
  // An empty path is not absolute, so this test also covers an unset variable.
  if (fs::path xdg = Env("XDG_DATA_HOME"); xdg.is_absolute()) return xdg / "curbside";
  if (std::string home = Env("HOME"); !home.empty()) return fs::path(home) / ".local" / "share" / "curbside";
  error = "no data folder: HOME is not set; give --data-dir or CURBSIDE_DATA_DIR";
  return {};
}

fs::path StoreFile(const fs::path& dataDir) { return dataDir / "prefs.db"; }
fs::path EventLogFile(const fs::path& dataDir) { return dataDir / "events.db"; }
fs::path NotificationsFile(const fs::path& dataDir) { return dataDir / "notifications.db"; }

engine::SqlitePrefsStore::OpenResult OpenStore(const std::string& option) {
  std::string error;
  fs::path dir = ResolveDataDir(option, error);
  if (dir.empty()) return {nullptr, error};
  return engine::SqlitePrefsStore::Open(StoreFile(dir));
}

void UseStore(engine::Engine& engine, const std::string& option) {
  auto opened = OpenStore(option);
  if (opened.store) {
    engine.SetPrefsStore(std::move(opened.store));
  } else {
    engine::log::Error("{}; progress will not be saved this run", opened.error);
    // The game tells the player so once it has progress to keep.
    engine.SetPrefsStore(engine::MemoryPrefsStore::InPlaceOfFile());
  }
}

}  // namespace cli
