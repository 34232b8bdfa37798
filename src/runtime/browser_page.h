// The page around the browser build: its address, its notice bar, and the persistent folder that
// keeps the save store in the browser's IndexedDB (mounted and loaded by the page before the game
// starts, see web/pre.js). Main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine::browser {

// The folder whose files outlive the page.
inline constexpr const char* kSavesFolder = "/saves";

// The value of `name` in the page address's query (`?input=...`), decoded; none when absent.
std::optional<std::string> QueryValue(std::string_view name);

// Shows a line of text in the page's notice bar, over the game, until the player closes it.
void ShowNotice(std::string_view text);

// Whether the saves folder was loaded from the browser's storage (false: its files last only as
// long as the page, and why is in `error`).
bool SavesPersistent(std::string* error = nullptr);

// Writes the saves folder's changed files to the browser's storage soon; one write at a time, and
// a request made while one runs starts another after it.
void FlushSaves();

}  // namespace engine::browser
