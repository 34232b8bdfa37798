// What the planner knows of a level: its drivable rectangle, the solid obstacles in it and the zones a
// path should rather avoid. Plain data, filled by whoever reads the level (checker, autopilot, opponent).
//
// Units are metres on the ground plane (x, z); yaw is in degrees with the level convention (yaw 0 faces
// +Z, +90 turns +Z towards +X). Box half extents are along the box's own X and Z axes.
#pragma once

#include <string>
#include <vector>

namespace planning {

// The car's whole body must stay inside this axis-aligned rectangle.
struct PlanningBounds {
  float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
};

struct BoxObstacle {
  float x = 0, z = 0;          // centre
  float halfX = 0, halfZ = 0;  // half extents along the box's local X and Z
  float yaw = 0;               // degrees
  std::string name;            // for failure reports; may be empty
};

struct CircleObstacle {
  float x = 0, z = 0;
  float radius = 0;
  std::string name;
};

// Driving with any part of the footprint over the zone costs `cost` extra per metre
// (cost 2: a metre inside weighs like three metres outside). No-parking areas, kerbs to keep off.
struct SoftZone {
  float x = 0, z = 0;
  float halfX = 0, halfZ = 0;
  float yaw = 0;
  float cost = 1;
  std::string name;
};

struct PlanningMap {
  PlanningBounds bounds;
  std::vector<BoxObstacle> boxes;
  std::vector<CircleObstacle> circles;
  std::vector<SoftZone> softZones;
};

// Empty when the map can be planned on; otherwise the first problem found (bad bounds, negative sizes,
// non-finite numbers).
std::string PlanningMapProblem(const PlanningMap& map);

}  // namespace planning
