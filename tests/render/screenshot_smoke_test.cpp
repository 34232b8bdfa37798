// Windowed smoke test: the screenshot command renders the demo lot and a level under Xvfb with
// Mesa's software rasteriser, and the pictures show the scene with the car where the chase camera
// puts it. Skipped only when no Xvfb is installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "runtime/png_writer.h"
#include "support/xvfb.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FindXvfb;
using testing_support::XvfbServer;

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
    if (!server_->Start(xvfb, (*dir_ / "xvfb.log").string())) {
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
    std::vector<std::string> cmd = {"screenshot", "--out", png.string(), "--width", "640", "--height", "360"};
    cmd.insert(cmd.end(), args.begin(), args.end());
    EXPECT_EQ(server_->RunGame(cmd, log.string()), 0) << "screenshot failed; see " << log;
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

TEST_F(ScreenshotSmokeTest, ADataFolderShowsItsStoredLookAndIsNotWritten) {
  // Car 1 painted racing red in a store of its own; the screenshot reads it and writes nothing back
  // (the fly-over it marks as seen for the picture stays in its memory).
  fs::path data = *dir_ / "stored_look";
  fs::create_directories(data);
  ASSERT_EQ(server_->RunGame({"prefs", "set", "Car1Paint", "int", "3", "--data-dir", data.string()},
                             (*dir_ / "prefs_set.log").string()),
            0);
  auto bytes = [](const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  std::string before = bytes(data / "prefs.db");
  engine::Image img = Shoot("stored_look", {"--mode", "ClassicMode", "--level", "1", "--frames", "45", "--seed", "4",
                                            "--data-dir", data.string()});
  int red = 0, n = 0;
  for (int y = 230; y < 330; y += 2)
    for (int x = 250; x < 390; x += 2, ++n) {
      Rgb c = At(img, x, y);
      red += c.r > c.g + 80 && c.r > c.b + 80;
    }
  // The factory blue car has next to no red there; the red one's bonnet and sides fill a third.
  EXPECT_GT(double(red) / n, 0.2) << "the stored red paint is not on the car";
  EXPECT_EQ(bytes(data / "prefs.db"), before) << "the screenshot wrote to the store it was shown";

  // A folder with no store yet is a new player's: the picture is taken, and no store is made there.
  fs::path fresh = *dir_ / "fresh_folder";
  fs::create_directories(fresh);
  ExpectAScene(Shoot("fresh_folder", {"--mode", "ClassicMode", "--level", "1", "--frames", "45", "--seed", "4",
                                      "--data-dir", fresh.string()}));
  EXPECT_FALSE(fs::exists(fresh / "prefs.db"));
}

TEST_F(ScreenshotSmokeTest, PhonesApiDrawsTheSameScene) {
  // The renderer keeps to what OpenGL ES 3.0 has: on an ES context it draws the same lot.
  engine::Image img = Shoot("gles", {"--scene", "demo", "--frames", "30", "--seed", "4", "--gles"});
  ExpectAScene(img);
  EXPECT_GT(BlueShare(img, 270, 210, 370, 290), 0.5);
}

TEST_F(ScreenshotSmokeTest, AHalfScaleViewIsTheSameSceneScaledUp) {
  engine::Image full = Shoot("full", {"--mode", "ClassicMode", "--level", "1", "--frames", "30"});
  engine::Image half = Shoot("half", {"--mode", "ClassicMode", "--level", "1", "--frames", "30", "--render-scale", "50"});
  ExpectAScene(half);
  // Below the interface's top bar: the same picture, softer. Edges differ, areas do not.
  long long difference = 0, samples = 0;
  for (int y = 120; y < 340; y += 2)
    for (int x = 0; x < 640; x += 2, ++samples) {
      Rgb a = At(full, x, y), b = At(half, x, y);
      difference += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    }
  EXPECT_LT(double(difference) / double(samples), 24.0) << "mean difference per pixel (of 765)";
}

TEST_F(ScreenshotSmokeTest, WindowedPlayRunsAndQuits) {
  fs::path log = *dir_ / "window.log";
  EXPECT_EQ(server_->RunGame({"window", "--scene", "demo", "--run-for", "1", "--width", "640", "--height", "360"}, log.string()), 0)
      << "see " << log;
}

TEST_F(ScreenshotSmokeTest, UnknownSceneIsRefused) {
  fs::path log = *dir_ / "bad.log";
  EXPECT_EQ(server_->RunGame({"screenshot", "--scene", "nowhere", "--out", (*dir_ / "bad.png").string()}, log.string()), 2);
  EXPECT_FALSE(fs::exists(*dir_ / "bad.png"));
}

}  // namespace
