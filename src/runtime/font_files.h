// Where the interface's font files are: found through fontconfig on the desktop, packed with the
// page in the browser. Main thread only.
#pragma once

#include <string>

namespace engine::uirt {

// The file of `family`'s regular or bold face, or empty when there is none.
std::string FindFontFile(const std::string& family, bool bold);

// Frees what the look-ups keep (fontconfig's configuration and caches), at the end of the run.
void ReleaseFontLookup();

}  // namespace engine::uirt
