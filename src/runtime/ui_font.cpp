// Font files from FindFontFile, glyphs through SDL2_ttf, kept open per (face, size) for the whole run.
#include "runtime/ui_font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "platform/log.h"
#include "runtime/font_files.h"

namespace engine::uirt {

namespace {

// Sizes in use at once stay few (a handful of text sizes times the screen scale); beyond this many
// open fonts the least recently used one is closed.
constexpr size_t kMaxOpenFonts = 24;

// Process-wide owner of the SDL2_ttf library state and of the open fonts. Requests go from face to
// file path, then to a cache keyed by boldness and pixel size. Returned fonts are borrowed:
// eviction, SetFamily and destruction close them, so callers fetch the font anew for each
// operation. Nothing here is locked.
class FontLibrary {
 public:
  static FontLibrary& Get() {
    static FontLibrary library;
    return library;
  }

  // Searches once per face and remembers an empty result too, so a missing font does not cost a
  // search for every text. The warning flag is shared by both faces.
  const std::string& Path(bool bold) {
    Face& face = faces_[bold ? 1 : 0];
    if (!face.looked) {
      face.looked = true;
      // Unlike Face::looked, this flag is not reset by SetFamily, so the destructor still knows
      // that a look-up took place.
      looked_ = true;
      face.path = FindFontFile(family_, bold);
      if (face.path.empty() && !warned_) log::Warning("interface: font {} not found; texts will not show", family_);
      if (face.path.empty()) warned_ = true;
    }
    return face.path;
  }

  // Returns null for a non-positive size, a failed library start, a missing file or a failed open;
  // callers treat all of these alike.
  TTF_Font* Font(bool bold, int pixelSize) {
    if (pixelSize <= 0 || !Ready()) return nullptr;
    const std::string& path = Path(bold);
    if (path.empty()) return nullptr;
    auto key = std::make_pair(bold, pixelSize);
    // The clock counts requests rather than time, which is enough to order the entries by last
    // use.
    ++clock_;
    if (auto it = open_.find(key); it != open_.end()) {
      it->second.lastUse = clock_;
      return it->second.font;
    }
    // Makes room before opening, so the map never holds more than the limit. With 24 fonts open, a
    // new combination closes the one whose last request is furthest back.
    if (open_.size() >= kMaxOpenFonts) CloseLeastRecent();
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    if (!font) {
      // Only the warning is limited to one; opening is tried again on the next request.
      if (!openFailed_) log::Warning("interface: cannot open font {}: {}", path, TTF_GetError());
      openFailed_ = true;
      return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    open_[key] = {font, clock_};
    return font;
  }

  // The cache key does not contain the family, so the old fonts must go, or a request for the same
  // size would still find the previous family. A failed library start stays remembered.
  void SetFamily(std::string family) {
    CloseAll();
    family_ = std::move(family);
    faces_[0] = faces_[1] = {};
    openFailed_ = false;
    warned_ = false;
  }

  // Fonts have to be closed while the library is still running, hence before TTF_Quit.
  ~FontLibrary() {
    CloseAll();
    if (initialised_) TTF_Quit();
    // Frees the look-up's caches, which would otherwise outlive the process's end.
    if (looked_) ReleaseFontLookup();
  }

 private:
  struct Face {
    bool looked = false;
    std::string path;
  };
  struct OpenFont {
    TTF_Font* font = nullptr;
    unsigned long long lastUse = 0;
  };

  // Starts the library on first need and tries only once; after a failure each later request
  // returns false without another warning.
  bool Ready() {
    if (initialised_) return true;
    if (initFailed_) return false;
    if (TTF_Init() != 0) {
      log::Warning("interface: text rendering unavailable: {}", TTF_GetError());
      initFailed_ = true;
      return false;
    }
    initialised_ = true;
    return true;
  }

  void CloseAll() {
    for (auto& [key, entry] : open_) TTF_CloseFont(entry.font);
    open_.clear();
  }

  // Needs a non-empty map, since the result is dereferenced; Font calls it only when the limit is
  // reached.
  void CloseLeastRecent() {
    auto oldest = std::min_element(open_.begin(), open_.end(),
                                   [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
    TTF_CloseFont(oldest->second.font);
    open_.erase(oldest);
  }

  std::string family_ = "DejaVu Sans";
  Face faces_[2];
  std::map<std::pair<bool, int>, OpenFont> open_;
  unsigned long long clock_ = 0;
  bool initialised_ = false;
  bool initFailed_ = false;
  bool openFailed_ = false;
  bool warned_ = false;
  bool looked_ = false;
};

// Starts with one empty line, so the result is never empty, and a trailing newline counts as a
// line: "a\n" gives "a" and "".
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n')
      lines.emplace_back();
    else
      lines.back() += c;
  }
  return lines;
}

}  // namespace

void SetFontFamily(std::string family) { FontLibrary::Get().SetFamily(std::move(family)); }

// Opens the face at 16 pixels instead of just checking for a path, so an unreadable file counts as
// unavailable. The font stays in the cache.
bool FontAvailable(bool bold) { return FontLibrary::Get().Font(bold, 16) != nullptr; }

std::string FontPath(bool bold) { return FontLibrary::Get().Path(bold); }

Vec2 MeasureText(const std::string& text, int pixelSize, bool bold) {
  if (text.empty()) return {0, 0};
  TTF_Font* font = FontLibrary::Get().Font(bold, pixelSize);
  if (!font) return {0, 0};
  std::vector<std::string> lines = SplitLines(text);
  int width = 0;
  for (const std::string& line : lines) {
    int w = 0, h = 0;
    if (!line.empty() && TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0) width = std::max(width, w);
  }
  // The line skip separates successive lines and the last one adds its full height: three lines
  // with a skip of 19 and a font height of 18 measure 56. Empty lines add height but no width.
  int height = int(lines.size() - 1) * TTF_FontLineSkip(font) + TTF_FontHeight(font);
  return {float(width), float(height)};
}

std::shared_ptr<Image> RenderText(const std::string& text, int pixelSize, bool bold, int wrapWidth, TextAlign align) {
  if (text.empty()) return nullptr;
  TTF_Font* font = FontLibrary::Get().Font(bold, pixelSize);
  if (!font) return nullptr;
  // The alignment is stored in the cached font, which other texts share, so it has to be set
  // before every rendering.
  TTF_SetFontWrappedAlign(font, align == TextAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                            : TTF_WRAPPED_ALIGN_LEFT);
  SDL_Color white{255, 255, 255, 255};
  // A negative width would turn into a huge unsigned value; clamped to 0, it means breaking at
  // newlines only.
  SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, Uint32(std::max(wrapWidth, 0)));
  if (!rendered) return nullptr;  // only whitespace or newlines, or a glyph failure
  // RGBA32 fixes the byte order in memory as red, green, blue, alpha on every platform, which the
  // copy below relies on when it reads byte 3.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(rendered);
  if (!rgba) return nullptr;

  auto image = std::make_shared<Image>(rgba->w, rgba->h);
  std::vector<uint8_t>& out = image->mutablePixels();
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    // Surface rows may be padded, so the source advances by pitch while the tightly packed image
    // advances by width times 4.
    const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch);
    uint8_t* dst = out.data() + size_t(y) * size_t(rgba->w) * 4;
    for (int x = 0; x < rgba->w; ++x) {
      // White with straight alpha, so filtering at glyph edges never darkens them.
      dst[x * 4 + 0] = dst[x * 4 + 1] = dst[x * 4 + 2] = 255;
      dst[x * 4 + 3] = row[x * 4 + 3];
    }
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  image->MarkChanged();
  return image;
}

}  // namespace engine::uirt
