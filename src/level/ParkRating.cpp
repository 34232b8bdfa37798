#include "level/ParkRating.h"

#include <algorithm>
#include <cmath>

namespace park_rating {

Verdict Judge(const Bay& bay, const Touch& touch) {
  Verdict v;
  float a = std::fmod(std::abs(touch.axisDegrees), 180.0f);
  v.offDegrees = std::min(a, 180.0f - a);
  v.straight = v.offDegrees <= kStraightDegrees;
  v.slow = touch.speed <= kSlowSpeed;
  // The car stops at the touch, so part of it may still stand out of the bay's open end (the one it
  // came in by: behind its travel, or when it stood still, the one nearer its middle); nothing may
  // cross the side lines or the far line.
  float middle = 0;
  for (const engine::Vec2& c : touch.corners) middle += c.y / 4;
  bool intoPlusZ = std::abs(touch.travelZ) > 0.05f ? touch.travelZ > 0 : middle <= 0;
  float far = intoPlusZ ? bay.halfDepth : -bay.halfDepth;
  v.insideLines = std::all_of(touch.corners.begin(), touch.corners.end(), [&](const engine::Vec2& c) {
    bool between = std::abs(c.x) <= bay.halfWidth + kLineTolerance;
    bool shortOfFar = far > 0 ? c.y <= far + kLineTolerance : c.y >= far - kLineTolerance;
    return between && shortOfFar;
  });
  return v;
}

std::string FinishedText() { return "Parked"; }

std::string CrashText(int crashes) {
  if (crashes <= 0) return "No scratches";
  return crashes == 1 ? "1 scratch" : std::to_string(crashes) + " scratches";
}

std::string ParkText(const Verdict& verdict) {
  if (verdict.clean()) return "Parked straight";
  if (!verdict.straight) return "Not straight";
  if (!verdict.insideLines) return "Over the lines";
  return "Too fast";
}

}  // namespace park_rating
