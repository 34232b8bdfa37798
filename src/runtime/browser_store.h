// The save store in the browser: the same SQLite store, its file in the page's persistent folder,
// written to the browser's storage after every write. When the folder or the file cannot be used,
// the game keeps its progress in memory for as long as the page is open and the page says so.
#pragma once

#include <memory>

#include "platform/prefs.h"
#include "runtime/engine.h"

namespace engine::browser {

// Wraps a store so that each write (set or delete) is followed by `flush`.
std::unique_ptr<PrefsStore> FlushedAfterWrites(std::unique_ptr<PrefsStore> store, void (*flush)());

// Gives `engine` the page's store (see above). True when progress outlives the page.
bool UseBrowserStore(Engine& engine);

}  // namespace engine::browser
