// The system libraries the desktop runtime loads when first called instead of linking them
// (CMake option CURBSIDE_MEDIA_ON_DEMAND): SDL2, SDL2_ttf and fontconfig (media_libraries.cpp) and
// libepoxy (gl_on_demand.cpp). One place loads them, so each is opened once and a library that is
// missing is reported once, whichever of its functions is called first.
#pragma once

namespace engine::on_demand {

enum Library { kSdl, kTtf, kFontconfig, kEpoxy, kLibraries };

// The library's function or variable `name`, the library loaded (dlopen, by soname) on its first
// use; null when the library cannot be loaded (one warning for the library) or lacks `name` (a
// warning each time). Safe to call from any thread.
void* Resolve(Library library, const char* name);

}  // namespace engine::on_demand
