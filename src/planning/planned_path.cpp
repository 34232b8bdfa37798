/*
 * Samples constant-steering pieces into car poses and derives the distances and direction segments
 * from them. Sampling ends by rebuilding the segments, and the rebuild can also be run alone after
 * points were moved.
 */
#include "planning/planned_path.h"

#include <algorithm>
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
    // Exact comparison works because an inserted cusp is a plain copy; a second rebuild therefore
    // adds nothing.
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
  // Runs one step past the end to close the last segment. Forward points at z 0 and 1 followed by
  // reverse points at 2 and 1 become five points, with segments [0, 3) of 2 m and [3, 5) of 1 m.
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

PlannedPath SamplePieces(const std::vector<PathPiece>& pieces, const PlanarState& start, const CarShape& car,
                         double spacing) {
  PlannedPath path;
  auto emit = [&](const PlanarState& s, int direction, double curvature) {
    CarPose pose = CarPoseFromRearAxle(s, car);
    PathPoint point;
    point.x = pose.x;
    point.z = pose.z;
    point.yaw = pose.yaw;
    point.direction = direction;
    point.curvature = float(curvature);
    path.points.push_back(point);
  };
  for (const PathPiece& piece : pieces) {
    // 1.1 m at 0.25 gives 5 steps of 0.22 m; the small subtraction stops rounding from adding a
    // step to an exact 1 m.
    int n = std::max(1, int(std::ceil(std::abs(piece.distance) / spacing - 1e-9)));
    int direction = piece.distance < 0 ? -1 : 1;
    // The end pose is left out because the next piece starts there; only the last piece emits its
    // own end below.
    for (int k = 0; k < n; ++k) emit(Advance(piece.from, piece.distance * k / n, piece.curvature), direction, piece.curvature);
  }
  if (pieces.empty()) {
    emit(start, 1, 0.0);
  } else {
    const PathPiece& last = pieces.back();
    emit(Advance(last.from, last.distance, last.curvature), last.distance < 0 ? -1 : 1, last.curvature);
  }
  RebuildSegments(path);
  return path;
}

}  // namespace planning
