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

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/files.h"
#include "platform/log.h"

namespace engine {

namespace {

// Writes all of `bytes` to `fd`; false (errno set) when a write fails or stops short.
bool WriteAll(int fd, const unsigned char* bytes, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= size_t(n);
  }
  return true;
}

}  // namespace

bool WritePng(const Image& image, const std::string& path) {
  if (image.empty()) {
    log::Error("png: nothing to write to {}", path);
    return false;
  }
  int size = 0;
  unsigned char* png =
      stbi_write_png_to_mem(image.pixels().data(), image.width() * 4, image.width(), image.height(), 4, &size);
  if (!png) {
    log::Error("png: cannot encode the picture for {}", path);
    return false;
  }
  // A regular file (or none yet) is written beside its place and renamed into it once every byte and
  // the close went through, so a full disk never leaves a cut picture under the name. Anything else
  // (a device, a pipe) is written in place, every write checked.
  struct stat st{};
  bool special = ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
  std::string temporary = special ? path : path + ".partial";
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool ok = fd >= 0 && WriteAll(fd, png, size_t(size));
  int error = errno;
  if (fd >= 0 && ::close(fd) != 0 && ok) ok = false, error = errno;
  STBIW_FREE(png);
  if (ok && !special && ::rename(temporary.c_str(), path.c_str()) != 0) ok = false, error = errno;
  if (!ok) {
    if (!special) ::unlink(temporary.c_str());
    log::Error("png: cannot write {}: {}", path, std::strerror(error));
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
