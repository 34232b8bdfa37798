// Where the save store lives, and opening it for a command.
#pragma once

#include <filesystem>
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

// Opens the store of the data folder named by `option` (see ResolveDataDir).
engine::SqlitePrefsStore::OpenResult OpenStore(const std::string& option);

// Gives `engine` the store of that folder. One it cannot open is logged, and the game still runs:
// it keeps this run's progress in memory only.
void UseStore(engine::Engine& engine, const std::string& option);

}  // namespace cli
