// Windowed tests under Xvfb with Mesa's software rasteriser: a private X server for the test
// suite, and the game binary run on it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

extern char** environ;

namespace testing_support {

inline std::string FindXvfb() {
  for (const char* p : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"})
    if (access(p, X_OK) == 0) return p;
  return {};
}

// Starts `args` with the inherited environment plus `extraEnv` (which replaces inherited variables
// of the same name), stdout and stderr going to `outFile`.
inline pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv, const std::string& outFile) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  auto sameName = [](const std::string& a, const std::string& b) { return a.substr(0, a.find('=')) == b.substr(0, b.find('=')); };
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::none_of(extraEnv.begin(), extraEnv.end(), [&](const std::string& x) { return sameName(x, *e); })) env.emplace_back(*e);
  for (const auto& e : extraEnv) env.push_back(e);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// An Xvfb server for the life of a test suite. Xvfb picks a free display itself and tells its
// number through a pipe (-displayfd), so test processes running side by side never share one.
class XvfbServer {
 public:
  bool Start(const std::string& binary, const std::string& logFile) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    std::vector<std::string> args = {binary, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x720x24", "-nolisten", "tcp"};
    pid_ = Spawn(args, {}, logFile);
    close(fds[1]);
    if (pid_ <= 0) {
      close(fds[0]);
      return false;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
      Stop();
      return false;
    }
    display_ = ":" + number;
    return true;
  }
  void Stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }
  ~XvfbServer() { Stop(); }
  const std::string& display() const { return display_; }

  // Runs the game binary with `args` on this display, its output to `logFile`; its exit code, or
  // -1 when it did not exit normally. The window's drivers hold memory till exit by design, so the
  // leak checks of sanitizer builds skip them.
  int RunGame(const std::vector<std::string>& args, const std::string& logFile) const {
    std::vector<std::string> cmd = {CURBSIDE_BINARY};
    cmd.insert(cmd.end(), args.begin(), args.end());
    pid_t pid = Spawn(cmd, {"DISPLAY=" + display_, "LIBGL_ALWAYS_SOFTWARE=1", "ASAN_OPTIONS=detect_leaks=0"}, logFile);
    if (pid <= 0) return -1;
    int status = -1;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace testing_support
