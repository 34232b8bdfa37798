// Font files through fontconfig.
#include "runtime/font_files.h"

#include <fontconfig/fontconfig.h>

namespace engine::uirt {

std::string FindFontFile(const std::string& familyName, bool bold) {
  if (!FcInit()) return {};
  std::string pattern = familyName + (bold ? ":style=Bold" : ":style=Book");
  // The name is parsed as a fontconfig pattern, such as "DejaVu Sans:style=Bold". Both
  // substitutions below must be applied before FcFontMatch, which expects a completed query.
  FcPattern* query = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
  if (!query) return {};
  FcConfigSubstitute(nullptr, query, FcMatchPattern);
  FcDefaultSubstitute(query);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, query, &result);
  std::string path;
  if (match) {
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    // Fontconfig answers with some font for any query; only the family asked for will do.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
        std::string(reinterpret_cast<const char*>(family)) == familyName)
      path = reinterpret_cast<const char*>(file);
    // The file and family strings belong to the match, so the path is copied out before this frees
    // them. The query is freed separately, whether or not a match was found.
    FcPatternDestroy(match);
  }
  FcPatternDestroy(query);
  return path;
}

// A later FindFontFile starts fontconfig again through FcInit.
void ReleaseFontLookup() { FcFini(); }

}  // namespace engine::uirt
