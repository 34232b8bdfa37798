// Font files packed with the page: DejaVu Sans and DejaVu Sans Bold under the assets' fonts/.
#include "runtime/font_files.h"

#include <filesystem>

namespace engine::uirt {

std::string FindFontFile(const std::string& family, bool bold) {
  if (family != "DejaVu Sans") return {};
  std::filesystem::path file = std::filesystem::path(CURBSIDE_ASSET_DIR) / "fonts" / (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
  return std::filesystem::exists(file) ? file.string() : std::string();
}

void ReleaseFontLookup() {}

}  // namespace engine::uirt
