/*
 * Caps each point's speed by its direction and curvature, then works through each segment on its
 * own. Both segment ends are pinned slow, a backward sweep limits braking and a forward sweep
 * limits acceleration. The sweeps only lower speeds, so the caps must come first.
 */
#include "planning/speed_profile.h"

#include <algorithm>
#include <cmath>

namespace planning {

void AssignTargetSpeeds(PlannedPath& path, const SpeedLimits& limits) {
  std::vector<PathPoint>& pts = path.points;
  if (pts.empty()) return;
  if (path.segments.empty()) RebuildSegments(path);
  const float creep = std::max(0.0f, limits.creepSpeed);
  for (PathPoint& p : pts) {
    float cap = std::max(creep, p.direction < 0 ? limits.maxReverseSpeed : limits.maxSpeed);
    // Solves v² × curvature = limit: 2 m/s² at curvature 0.2 gives √10, about 3.16 m/s.
    if (std::abs(p.curvature) > 1e-6f && limits.maxLateralAcceleration > 0)
      cap = std::min(cap, std::sqrt(limits.maxLateralAcceleration / std::abs(p.curvature)));
    p.speed = std::max(creep, cap);
  }
  for (size_t s = 0; s < path.segments.size(); ++s) {
    const PathSegment& seg = path.segments[s];
    // Without this, `end - 1` could wrap below zero.
    if (seg.end <= seg.begin) continue;
    bool last = s + 1 == path.segments.size();
    // Arrive slowly at the segment's end; set off from the creep speed at its start.
    float endSpeed = std::max(0.0f, last ? limits.goalSpeed : limits.cuspSpeed);
    pts[seg.end - 1].speed = std::min(pts[seg.end - 1].speed, endSpeed);
    pts[seg.begin].speed = std::min(pts[seg.begin].speed, std::max(creep, endSpeed));
    // From 0.6 m/s with 2 m/s² braking, the point 1 m earlier may reach √4.36, about 2.09 m/s.
    for (size_t i = seg.end - 1; i > seg.begin; --i) {
      float ds = pts[i].distance - pts[i - 1].distance;
      float reachable = std::sqrt(pts[i].speed * pts[i].speed + 2 * std::max(0.0f, limits.maxDeceleration) * ds);
      pts[i - 1].speed = std::min(pts[i - 1].speed, reachable);
    }
    // Never cuts a point below its predecessor's speed, so the braking limits still hold.
    for (size_t i = seg.begin + 1; i < seg.end; ++i) {
      float ds = pts[i].distance - pts[i - 1].distance;
      float reachable = std::sqrt(pts[i - 1].speed * pts[i - 1].speed + 2 * std::max(0.0f, limits.maxAcceleration) * ds);
      pts[i].speed = std::min(pts[i].speed, reachable);
    }
  }
}

float EstimateDriveTime(const PlannedPath& path) {
  double seconds = 0;
  for (size_t i = 1; i < path.points.size(); ++i) {
    double ds = path.points[i].distance - path.points[i - 1].distance;
    double v = 0.5 * (path.points[i].speed + path.points[i - 1].speed);
    // Near-standstill stretches add nothing, avoiding division by zero.
    if (ds > 0) seconds += v > 1e-3 ? ds / v : 0.0;
  }
  return float(seconds);
}

}  // namespace planning
