/*
 * Writes images as four-channel PNG files and loads them back, compiling both stb libraries into
 * this source through the two IMPLEMENTATION macros, so defining them in another source would
 * clash at link time. Both functions report failure by returning false, but only the writer logs
 * it.
 */
#include "runtime/png_writer.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <limits>

#include "platform/files.h"
#include "platform/log.h"

namespace engine {

bool WritePng(const Image& image, const std::string& path) {
  if (image.empty()) {
    log::Error("png: nothing to write to {}", path);
    return false;
  }
  if (!stbi_write_png(path.c_str(), image.width(), image.height(), 4, image.pixels().data(), image.width() * 4)) {
    log::Error("png: cannot write {}", path);
    return false;
  }
  return true;
}

bool ReadPng(const std::string& path, Image& out) {
  // Pictures come from catalogues and tests: a named pipe or a folder under the name is refused, not
  // waited on.
  FileText file = ReadRegularFile(path);
  // The decoder takes its length as an int, so a larger file is refused before the cast below
  // could overflow.
  if (!file.text || file.text->size() > size_t(std::numeric_limits<int>::max())) return false;
  int w = 0, h = 0, n = 0;
  // The final 4 forces RGBA output whatever channel count n reports, which is why the copy below
  // takes w * h * 4 bytes.
  unsigned char* data = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(file.text->data()),
                                              int(file.text->size()), &w, &h, &n, 4);
  if (!data) return false;
  out.Reset(w, h);
  std::copy_n(data, size_t(w) * size_t(h) * 4, out.mutablePixels().data());
  out.MarkChanged();
  stbi_image_free(data);
  return true;
}

}  // namespace engine
