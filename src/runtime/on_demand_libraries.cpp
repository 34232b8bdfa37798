/*
 * Opens each media library with dlopen on its first lookup and finds symbols in it by name with
 * dlsym. A once-flag per library makes threads that arrive together share a single load.
 */
#include "runtime/on_demand_libraries.h"

#ifdef CURBSIDE_MEDIA_ON_DEMAND

#include <dlfcn.h>

#include <array>
#include <mutex>

#include "platform/log.h"

namespace engine::on_demand {
namespace {

// Indexed by Library, so the order must match the enum.
constexpr std::array<const char*, kLibraries> kSonames = {"libSDL2-2.0.so.0", "libSDL2_ttf-2.0.so.0",
                                                         "libfontconfig.so.1", "libepoxy.so.0"};

void* Handle(Library library) {
  static std::array<void*, kLibraries> handles{};
  static std::array<std::once_flag, kLibraries> loaded;
  // A failed load also counts as done: the null handle stays and is not retried.
  std::call_once(loaded[library], [library] {
    handles[library] = dlopen(kSonames[library], RTLD_NOW | RTLD_LOCAL);
    if (!handles[library]) log::Warning("media: cannot load {}: {}", kSonames[library], dlerror());
  });
  return handles[library];
}

}  // namespace

void* Resolve(Library library, const char* name) {
  void* handle = Handle(library);
  void* symbol = handle ? dlsym(handle, name) : nullptr;
  if (handle && !symbol) log::Warning("media: {} has no {}", kSonames[library], name);
  return symbol;
}

}  // namespace engine::on_demand

#endif  // CURBSIDE_MEDIA_ON_DEMAND
