// Windowed smoke test: the screenshot command renders the demo lot and a level under Xvfb with
// Mesa's software rasteriser, and the pictures show the scene with the car where the chase camera
// puts it. Skipped only when no Xvfb is installed.
#include <algorithm>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "runtime/png_writer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string FindXvfb() {
  for (const char* p : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"})
    if (access(p, X_OK) == 0) return p;
  return {};
}

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv, const std::string& outFile) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // The extra variables replace inherited ones of the same name (the first of a name is what counts).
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

// An Xvfb server for the life of the test suite. Xvfb picks a free display itself and tells its
// number through a pipe (-displayfd), so test processes running side by side never share one.
class XvfbServer {
 public:
  bool Start(const std::string& binary, const fs::path& logFile) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    std::vector<std::string> args = {binary, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x720x24", "-nolisten", "tcp"};
    pid_ = Spawn(args, {}, logFile.string());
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

 private:
  pid_t pid_ = -1;
  std::string display_;
};

struct Rgb {
  int r, g, b;
};
Rgb At(const engine::Image& img, int x, int y) {
  engine::Rgba8 p = img.GetPixel(x, y);
  return {p.r, p.g, p.b};
}

class ScreenshotSmokeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string xvfb = FindXvfb();
    if (xvfb.empty()) return;
    dir_ = new fs::path(fs::temp_directory_path() / ("curbside_smoke_" + std::to_string(getpid())));
    fs::create_directories(*dir_);
    server_ = new XvfbServer;
    if (!server_->Start(xvfb, *dir_ / "xvfb.log")) {
      delete server_;
      server_ = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
    if (dir_) fs::remove_all(*dir_);
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    if (FindXvfb().empty()) GTEST_SKIP() << "no Xvfb installed";
    ASSERT_NE(server_, nullptr) << "Xvfb did not start";
  }

  // Runs `curbside screenshot ...` and loads the picture.
  engine::Image Shoot(const std::string& name, std::vector<std::string> args) {
    fs::path png = *dir_ / (name + ".png"), log = *dir_ / (name + ".log");
    std::vector<std::string> cmd = {CURBSIDE_BINARY, "screenshot", "--out", png.string(), "--width", "640", "--height", "360"};
    cmd.insert(cmd.end(), args.begin(), args.end());
    // The window's drivers hold memory till exit by design; leak checks of sanitizer builds skip them.
    pid_t pid = Spawn(cmd, {"DISPLAY=" + server_->display(), "LIBGL_ALWAYS_SOFTWARE=1", "ASAN_OPTIONS=detect_leaks=0"}, log.string());
    EXPECT_GT(pid, 0);
    int status = -1;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "screenshot failed; see " << log;
    engine::Image img;
    EXPECT_TRUE(engine::ReadPng(png.string(), img)) << png;
    return img;
  }

  static inline XvfbServer* server_ = nullptr;
  static inline fs::path* dir_ = nullptr;
};

// Not blank: many distinct colours, and the lower half (lot and car) unlike the sky at the top.
void ExpectAScene(const engine::Image& img) {
  ASSERT_EQ(img.width(), 640);
  ASSERT_EQ(img.height(), 360);
  std::set<int> colours;
  for (int y = 0; y < img.height(); y += 3)
    for (int x = 0; x < img.width(); x += 3) {
      Rgb c = At(img, x, y);
      colours.insert((c.r >> 2) << 12 | (c.g >> 2) << 6 | (c.b >> 2));
    }
  EXPECT_GT(colours.size(), 500u) << "a blank or flat picture";
  Rgb sky = At(img, 320, 4);
  int unlikeSky = 0, samples = 0;
  for (int y = 200; y < 340; y += 4)
    for (int x = 100; x < 540; x += 4, ++samples) {
      Rgb c = At(img, x, y);
      unlikeSky += std::abs(c.r - sky.r) + std::abs(c.g - sky.g) + std::abs(c.b - sky.b) > 60;
    }
  EXPECT_GT(unlikeSky, samples * 9 / 10) << "the lower half looks like sky";
}

// The player's car (car 1: blue paint) fills the middle of the lower half, where the chase
// camera puts it; blue is rare elsewhere low in the picture.
double BlueShare(const engine::Image& img, int x0, int y0, int x1, int y1) {
  int blue = 0, n = 0;
  for (int y = y0; y < y1; y += 2)
    for (int x = x0; x < x1; x += 2, ++n) {
      Rgb c = At(img, x, y);
      blue += c.b > c.r + 50 && c.b > c.g + 25;
    }
  return n ? double(blue) / n : 0;
}

TEST_F(ScreenshotSmokeTest, DemoLotShowsTheCarBehindWhichTheCameraSits) {
  engine::Image img = Shoot("demo", {"--scene", "demo", "--frames", "45", "--seed", "4"});
  ExpectAScene(img);
  double centre = BlueShare(img, 270, 210, 370, 290);
  EXPECT_GT(centre, 0.5) << "no car in the middle of the lower half";
  EXPECT_LT(BlueShare(img, 0, 300, 120, 360) + BlueShare(img, 280, 330, 360, 360), centre) << "blue everywhere, not a car";
}

TEST_F(ScreenshotSmokeTest, LevelShowsTheCarOnItsStartPoint) {
  engine::Image img = Shoot("level", {"--mode", "ClassicMode", "--level", "1", "--frames", "45", "--seed", "4"});
  ExpectAScene(img);
  EXPECT_GT(BlueShare(img, 270, 210, 370, 290), 0.5);
}

TEST_F(ScreenshotSmokeTest, PhonesApiDrawsTheSameScene) {
  // The renderer keeps to what OpenGL ES 3.0 has: on an ES context it draws the same lot.
  engine::Image img = Shoot("gles", {"--scene", "demo", "--frames", "30", "--seed", "4", "--gles"});
  ExpectAScene(img);
  EXPECT_GT(BlueShare(img, 270, 210, 370, 290), 0.5);
}

TEST_F(ScreenshotSmokeTest, WindowedPlayRunsAndQuits) {
  fs::path log = *dir_ / "window.log";
  pid_t pid = Spawn({CURBSIDE_BINARY, "window", "--scene", "demo", "--run-for", "1", "--width", "640", "--height", "360"},
                    {"DISPLAY=" + server_->display(), "LIBGL_ALWAYS_SOFTWARE=1", "ASAN_OPTIONS=detect_leaks=0"}, log.string());
  int status = -1;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "see " << log;
}

TEST_F(ScreenshotSmokeTest, UnknownSceneIsRefused) {
  fs::path log = *dir_ / "bad.log";
  pid_t pid = Spawn({CURBSIDE_BINARY, "screenshot", "--scene", "nowhere", "--out", (*dir_ / "bad.png").string()},
                    {"DISPLAY=" + server_->display(), "LIBGL_ALWAYS_SOFTWARE=1", "ASAN_OPTIONS=detect_leaks=0"}, log.string());
  int status = -1;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 0);
  EXPECT_FALSE(fs::exists(*dir_ / "bad.png"));
}

}  // namespace
