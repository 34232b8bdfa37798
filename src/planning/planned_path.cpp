#include "planning/planned_path.h"

#include <cmath>

namespace planning {

void RebuildSegments(PlannedPath& path) {
  path.segments.clear();
  path.length = 0;
  std::vector<PathPoint>& pts = path.points;
  if (pts.empty()) return;
  // Make every cusp appear twice so each segment holds its own end pose.
  for (size_t i = 1; i < pts.size(); ++i) {
    if (pts[i].direction == pts[i - 1].direction) continue;
    bool repeated = pts[i].x == pts[i - 1].x && pts[i].z == pts[i - 1].z;
    if (!repeated) {
      PathPoint cusp = pts[i];
      cusp.direction = pts[i - 1].direction;
      pts.insert(pts.begin() + i, cusp);
    }
  }
  float distance = 0;
  pts[0].distance = 0;
  size_t begin = 0;
  for (size_t i = 1; i <= pts.size(); ++i) {
    if (i < pts.size()) {
      distance += std::hypot(pts[i].x - pts[i - 1].x, pts[i].z - pts[i - 1].z);
      pts[i].distance = distance;
    }
    bool cut = i == pts.size() || (pts[i].direction != pts[i - 1].direction && i > begin);
    if (!cut) continue;
    // pts[i - 1] (the cusp) ends this segment; pts[i], the same pose, starts the next.
    path.segments.push_back({begin, i, pts[begin].direction, pts[i - 1].distance - pts[begin].distance});
    begin = i;
  }
  path.length = distance;
}

}  // namespace planning
