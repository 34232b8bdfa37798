// The rating of a finished level: one star for finishing, one for finishing without a crash, one
// for a clean park. A park is clean when, at the moment the car touches the spot (it stops there),
// its footprint lies between the bay's side lines and short of the far line, it stands within a
// few degrees of the bay's axis (nose in or tail in), and it came in slowly.
#pragma once

#include <array>
#include <string>

#include "platform/math.h"

namespace park_rating {

inline constexpr float kStraightDegrees = 5.0f;  // the most a clean park may stand off the bay's axis
inline constexpr float kSlowSpeed = 1.5f;        // m/s at the touch (5.4 km/h)
inline constexpr float kLineTolerance = 0.06f;   // m: half a painted line; a wheel on the line is in

// The painted bay in its own frame (x across, z along): side lines at x = ±halfWidth, end lines at
// z = ±halfDepth.
struct Bay {
  float halfWidth = 1.4f;
  float halfDepth = 2.7f;
};

// How the car stood at the touch, in the bay's frame.
struct Touch {
  std::array<engine::Vec2, 4> corners{};  // the body's footprint corners (x, z)
  float axisDegrees = 0;  // the car's forward against the bay's +z, any sign or turn
  float speed = 0;        // m/s
  float travelZ = 0;      // the car's velocity along the bay's z: which end it came in by
};

struct Verdict {
  bool insideLines = false;
  bool straight = false;
  bool slow = false;
  float offDegrees = 0;  // how far off the bay's axis (0..90)
  bool clean() const { return insideLines && straight && slow; }
};

Verdict Judge(const Bay& bay, const Touch& touch);

struct Rating {
  bool finished = false;
  bool noCrash = false;
  bool clean = false;
  int stars() const { return int(finished) + int(finished && noCrash) + int(finished && clean); }
};

// What each star says on the complete panel: finished, the crashes, the park.
std::string FinishedText();
std::string CrashText(int crashes);
std::string ParkText(const Verdict& verdict);

}  // namespace park_rating
