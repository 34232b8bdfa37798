// Timed input scripts for headless runs, so any run can be replayed. One command a line:
//   TIME throttle VALUE     0..1, held until changed
//   TIME brake VALUE        0..1, held until changed
//   TIME steer VALUE        -1 (left) .. 1 (right), held until changed
//   TIME gear               the gear button
//   TIME press NAME         a click on the active object with that name (of several, the one a
//                           finger could reach)
//   TIME tap X Y            a finger's tap at that window pixel: it reaches whatever lies on top there
//   TIME tap NAME           a finger's tap at the centre of the active object with that name
//   TIME hold NAME SECONDS  the object held down for SECONDS
//   TIME back               the phone's back button (Escape on desktop)
//   TIME autoplay           hands the car to the autopilot until the level ends
// TIME is seconds of the run's unscaled time (it goes on while the game is paused; with the game
// running it equals game time), never decreasing from line to line. Blank lines and lines starting
// with '#' are skipped; a '#' after a command starts a comment.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

struct InputCommand {
  enum class Kind { Throttle, Brake, Steer, Gear, Press, Tap, Hold, Back, Autoplay };
  double time = 0;
  Kind kind = Kind::Gear;
  float value = 0;       // throttle, brake, steer
  std::string name;      // press, hold, tap NAME
  float x = 0, y = 0;    // tap X Y: window pixels, origin top-left
  double seconds = 0;    // hold
  int line = 0;
};

inline constexpr size_t kMaxInputScriptBytes = size_t(16) << 20;

struct InputScriptResult {
  std::vector<InputCommand> commands;  // in time order
  std::optional<std::string> error;    // "line N: reason"
};

InputScriptResult ParseInputScript(std::string_view text);

// Reads (a regular file only) and parses the script at `path`; the error names the path.
InputScriptResult LoadInputScript(const std::string& path);

}  // namespace cli
