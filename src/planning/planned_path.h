// A planned drive: car poses along the way with their gear, steering and target speed, cut into
// segments at every change between forward and reverse.
#pragma once

#include <cstddef>
#include <vector>

#include "planning/car_shape.h"

namespace planning {

struct PathPoint {
  float x = 0, z = 0;   // car footprint centre, m
  float yaw = 0;        // degrees, level convention
  int direction = 1;    // +1 forward, -1 reverse: how the car drives on from this point
  float curvature = 0;  // steering, 1/m: heading gain (rad) per metre of signed travel of the rear axle;
                        // positive turns the yaw up whichever way the car drives
  float distance = 0;   // driven distance from the path's start, m
  float speed = 0;      // target speed, m/s, never negative (see AssignTargetSpeeds)
};

// Points [begin, end) all driven in `direction`. Consecutive segments share their cusp pose: the last
// point of one and the first point of the next stand at the same place.
struct PathSegment {
  size_t begin = 0, end = 0;
  int direction = 1;
  float length = 0;  // m
};

struct PlannedPath {
  std::vector<PathPoint> points;
  std::vector<PathSegment> segments;
  float length = 0;  // total driven distance, m

  bool empty() const { return points.empty(); }
  size_t directionChanges() const { return segments.empty() ? 0 : segments.size() - 1; }
};

// Recomputes `distance`, the segments and the length from the points' positions and directions. A
// point whose direction differs from the one before it starts a new segment; the cusp pose is repeated
// at the end of the previous segment if the caller did not already.
void RebuildSegments(PlannedPath& path);

// A stretch of constant steering of a drive, for the rear axle: from a state, a signed distance
// (negative backwards) at a curvature.
struct PathPiece {
  PlanarState from;
  double distance = 0;
  double curvature = 0;
};

// The car poses along `pieces` every `spacing` metres or closer, ending at the end of the last piece,
// with their directions, curvatures and segments. No pieces: the pose at `start` alone.
PlannedPath SamplePieces(const std::vector<PathPiece>& pieces, const PlanarState& start, const CarShape& car,
                         double spacing);

}  // namespace planning
