// Runs the built game binary with a chosen environment and collects its exit code and output.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace testing_support {

struct BinaryResult {
  int exitCode = -1;
  std::string out;
  std::string err;
  // Lines of err, without the final newline.
  std::vector<std::string> ErrLines() const {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < err.size()) {
      size_t end = err.find('\n', start);
      if (end == std::string::npos) end = err.size();
      lines.push_back(err.substr(start, end - start));
      start = end + 1;
    }
    return lines;
  }
};

// Only the given variables reach the binary (plus the sanitizers' options), so no test sees or
// touches the user's own data folder by accident. `fileSizeLimit` caps the size of every file the
// binary writes (as `ulimit -f` does), `addressSpaceLimit` the memory it may map (as `ulimit -v`);
// `stdoutTo` sends the standard output to that file instead of collecting it (e.g. /dev/full).
inline BinaryResult RunBinary(const std::vector<std::string>& args,
                              const std::map<std::string, std::string>& env = {},
                              rlim_t fileSizeLimit = RLIM_INFINITY, rlim_t addressSpaceLimit = RLIM_INFINITY,
                              const std::string& stdoutTo = "") {
  TempDir io;
  const std::string outPath = (io / "out").string(), errPath = (io / "err").string();
  std::vector<std::string> envText;
  for (const auto& [k, v] : env) envText.push_back(k + "=" + v);
  for (const char* pass : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
    if (const char* v = std::getenv(pass)) envText.push_back(std::string(pass) + "=" + v);

  std::vector<char*> argv{const_cast<char*>(CURBSIDE_BINARY)};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);

  BinaryResult result;
  pid_t child = fork();
  if (child == 0) {
    int out = stdoutTo.empty() ? open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600) : open(stdoutTo.c_str(), O_WRONLY);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, 1);
    dup2(err, 2);
    if (fileSizeLimit != RLIM_INFINITY) {
      rlimit limit{fileSizeLimit, fileSizeLimit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (addressSpaceLimit != RLIM_INFINITY) {
      rlimit limit{addressSpaceLimit, addressSpaceLimit};
      setrlimit(RLIMIT_AS, &limit);
    }
    execve(CURBSIDE_BINARY, argv.data(), envp.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  auto slurp = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  result.out = slurp(outPath);
  result.err = slurp(errPath);
  return result;
}

}  // namespace testing_support
