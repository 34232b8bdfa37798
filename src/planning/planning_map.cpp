/*
 * Checks a map before planning and names the first fault found, going through bounds, boxes,
 * circles and soft zones in that order. An empty string means no fault.
 */
#include "planning/planning_map.h"

#include <cmath>
#include <string>

namespace planning {

namespace {
bool Finite(std::initializer_list<float> values) {
  for (float v : values)
    if (!std::isfinite(v)) return false;
  return true;
}
// Builds names such as "box 3 'kerb'"; the index counts from 0 and an empty name is dropped.
std::string Label(const char* kind, size_t index, const std::string& name) {
  std::string s = std::string(kind) + " " + std::to_string(index);
  if (!name.empty()) s += " '" + name + "'";
  return s;
}
}  // namespace

std::string PlanningMapProblem(const PlanningMap& map) {
  const PlanningBounds& b = map.bounds;
  if (!Finite({b.minX, b.minZ, b.maxX, b.maxZ})) return "bounds have a non-finite value";
  // Equal edges also count as empty, as there would be no area to drive in.
  if (!(b.maxX > b.minX && b.maxZ > b.minZ)) return "bounds are empty";
  for (size_t i = 0; i < map.boxes.size(); ++i) {
    const BoxObstacle& o = map.boxes[i];
    // Finiteness needs its own test, since a NaN size would pass the comparison with 0. Zero sizes
    // are accepted.
    if (!Finite({o.x, o.z, o.halfX, o.halfZ, o.yaw}) || o.halfX < 0 || o.halfZ < 0)
      return Label("box", i, o.name) + " has a bad size or position";
  }
  for (size_t i = 0; i < map.circles.size(); ++i) {
    const CircleObstacle& o = map.circles[i];
    if (!Finite({o.x, o.z, o.radius}) || o.radius < 0) return Label("circle", i, o.name) + " has a bad size or position";
  }
  for (size_t i = 0; i < map.softZones.size(); ++i) {
    const SoftZone& o = map.softZones[i];
    if (!Finite({o.x, o.z, o.halfX, o.halfZ, o.yaw, o.cost}) || o.halfX < 0 || o.halfZ < 0 || o.cost < 0)
      return Label("soft zone", i, o.name) + " has a bad size, position or cost";
  }
  return {};
}

}  // namespace planning
