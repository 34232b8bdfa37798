#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

namespace engine {

namespace {

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "a special file";
}

FileText Refused(std::string reason) { return {std::nullopt, std::move(reason)}; }

}  // namespace

FileText ReadRegularFile(const std::string& path, size_t maxBytes) {
  // Opened without blocking: opening a named pipe for reading would otherwise wait for a writer.
  // The checks are made on the opened file, so nothing can be swapped in between.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return Refused(std::strerror(errno));
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    int e = errno;
    ::close(fd);
    return Refused(std::strerror(e));
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return Refused(fmt::format("{}, not a file", KindOf(info.st_mode)));
  }
  if (uint64_t(info.st_size) > maxBytes) {
    ::close(fd);
    return Refused(fmt::format("larger than {} bytes", maxBytes));
  }
  std::string text;
  text.reserve(size_t(info.st_size));
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int e = errno;
      ::close(fd);
      return Refused(std::strerror(e));
    }
    if (n == 0) break;
    // A file that grows while it is read is held to the same limit.
    if (text.size() + size_t(n) > maxBytes) {
      ::close(fd);
      return Refused(fmt::format("larger than {} bytes", maxBytes));
    }
    text.append(buffer, size_t(n));
  }
  ::close(fd);
  return {std::move(text), {}};
}

}  // namespace engine
