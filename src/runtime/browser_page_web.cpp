// The page's side lives in web/pre.js (Module.curbside); these are its C++ doors.
#include "runtime/browser_page.h"

#include <emscripten.h>

#include <cstdlib>

namespace engine::browser {

namespace {

// Strings made by the page's JavaScript are malloc'ed copies; null when there is no value.
EM_JS(char*, PageQueryValue, (const char* name), {
  var value = new URLSearchParams(location.search).get(UTF8ToString(name));
  return value === null ? 0 : allocateUTF8(value);
});

EM_JS(void, PageShowNotice, (const char* text), { Module.curbside.showNotice(UTF8ToString(text)); });

EM_JS(char*, PageSavesError, (), {
  var c = Module.curbside;
  return c.savesPersistent ? 0 : allocateUTF8(c.savesError || "the browser's storage is not available");
});

EM_JS(void, PageFlushSaves, (), { Module.curbside.flushSaves(); });

std::optional<std::string> TakeString(char* text) {
  if (!text) return std::nullopt;
  std::string out(text);
  std::free(text);
  return out;
}

}  // namespace

std::optional<std::string> QueryValue(std::string_view name) { return TakeString(PageQueryValue(std::string(name).c_str())); }

void ShowNotice(std::string_view text) { PageShowNotice(std::string(text).c_str()); }

bool SavesPersistent(std::string* error) {
  std::optional<std::string> why = TakeString(PageSavesError());
  if (why && error) *error = *why;
  return !why;
}

void FlushSaves() { PageFlushSaves(); }

}  // namespace engine::browser
