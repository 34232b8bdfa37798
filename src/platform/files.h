// Reading a whole file the game is given: an asset, a level file, an input script. Only regular
// files are opened: a named pipe, a device or a folder where a file should be is refused with its
// path instead of blocking the game or reading nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace engine {

struct FileText {
  std::optional<std::string> text;  // the file's bytes; empty when refused
  std::string reason;               // why it was refused, without the path ("a named pipe, not a file")
};

inline constexpr size_t kDefaultMaxFileBytes = size_t(64) << 20;

// Reads the regular file at `path`, refusing anything else and any file above `maxBytes`.
FileText ReadRegularFile(const std::string& path, size_t maxBytes = kDefaultMaxFileBytes);

}  // namespace engine
