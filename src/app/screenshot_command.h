// The windowed commands:
//   `curbside screenshot --mode MODE --level N --frames F --out FILE.png` renders the level (or,
//   with `--scene demo`, the built-in demo parking lot) for F frames of 1/60 s and writes the last
//   frame as a PNG. Needs a display (tests and benchmarks use Xvfb).
//   `curbside window [--scene demo | --mode MODE --level N]` plays in a window: keyboard driving
//   (arrows/WASD, space, R gear), F11 full screen, Esc the back button (quits the demo).
#pragma once

#include <cstdint>
#include <string>

#include "app/cli.h"
#include "runtime/engine.h"
#include "runtime/game_window.h"

namespace cli {

struct ScreenshotArgs {
  std::string mode = "ClassicMode";
  int level = 1;
  std::string scene;  // "demo": the built-in parking lot instead of a level
  int frames = 60;
  std::string out = "screenshot.png";
  int car = 1;
  int width = 1280, height = 720;
  uint32_t seed = 1;  // the shared random stream (rain, level choices)
  int msaa = -1;  // -1: the renderer's choice (none on a software rasteriser)
  int renderScale = 0;  // percent of the window the 3D view is drawn at; 0: as the quality level picks
  bool stats = false;  // print frame times, the first frame's time and peak memory
  bool gles = false;   // render through an OpenGL ES 3.0 context, as on a phone
  double runFor = 0;   // window: quit after this many seconds (0: when the window closes)
  // "banner", "interstitial" or "countdown": the test ad network on, and that ad asked for as soon
  // as the ads have started.
  std::string ad;
  // A level's parking aids: the camera view ("chase", "top", "rear"; empty: the stored one), reverse
  // engaged once the car stands (the guide lines show), the opening fly-over left to play (otherwise
  // the level counts as seen), and the sensor item fitted to the car (-1: the stored one).
  std::string view;
  bool reverse = false;
  bool flyover = false;
  int sensor = -1;
  std::string levelFile;  // the scene's levels from this file instead of the shipped one
};

// Renders and writes the PNG; returns the exit code.
int RunScreenshotCommand(const CommonOptions& common, const ScreenshotArgs& args);

void AddScreenshotCommand(CLI::App& app, const CommonOptions& common, Action& action);
void AddWindowCommand(CLI::App& app, const CommonOptions& common, Action& action);

// Draws one more frame of `frameSeconds` and writes it to `path` as a PNG (the --screenshot of the
// runs in a window); prints the file written, or why not and gives false.
bool WriteScreenshot(engine::Engine& engine, engine::GameWindow& window, const std::string& path,
                     float frameSeconds = 1.0f / 60.0f);

// Milliseconds since this process started (from the kernel's record of its start).
double MillisecondsSinceProcessStart();
// The process's peak resident memory, megabytes.
double PeakResidentMegabytes();

}  // namespace cli
