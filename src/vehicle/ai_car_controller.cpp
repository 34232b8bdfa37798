// AiCarController: pure pursuit along waypoints, forward and backing segments, speed by waypoint.
#include <algorithm>
#include <cmath>

#include "platform/object.h"
#include "platform/vehicle.h"

using engine::Vec3;

namespace {

// The launch (m/s² at full throttle) its speed gain was tuned on.
constexpr float kTunedAcceleration = 3.0f;

Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }

float FlatDistance(Vec3 a, Vec3 b) { return glm::length(Flat(a - b)); }

// The point `ahead` metres further along the path from the projection of `from` on segment
// (a, b), carried over into the following waypoints of the same direction.
Vec3 Carrot(const std::vector<AiWaypoint>& path, size_t index, Vec3 start, Vec3 from, float ahead) {
  Vec3 a = index == 0 ? start : path[index - 1].position;
  Vec3 b = path[index].position;
  Vec3 ab = Flat(b - a);
  float len = glm::length(ab);
  float t = len > 1e-4f ? std::clamp(glm::dot(Flat(from - a), ab) / (len * len), 0.0f, 1.0f) : 1.0f;
  float left = ahead - (1 - t) * len;
  if (left <= 0) return a + (b - a) * (t + ahead / std::max(len, 1e-4f));
  Vec3 point = b;
  for (size_t i = index + 1; i < path.size() && left > 0 && path[i].reverse == path[index].reverse; ++i) {
    Vec3 seg = path[i].position - path[i - 1].position;
    float segLen = glm::length(Flat(seg));
    if (segLen >= left) return path[i - 1].position + seg * (left / segLen);
    left -= segLen;
    point = path[i].position;
  }
  return point;
}

}  // namespace

bool AiCarController::Passed(size_t index, Vec3 pos) const {
  const AiWaypoint& wp = path[index];
  float distance = FlatDistance(pos, wp.position);
  bool turningPoint = index + 1 < path.size() && path[index + 1].reverse != wp.reverse;
  if (!turningPoint) {
    // Close by, or nearby and already beyond it on the way to the next (a car far off the path
    // passes nothing).
    Vec3 on = Flat(path[index + 1].position - wp.position);
    return distance < waypointRadius || (distance < 2 * waypointRadius + 1 && glm::dot(Flat(pos - wp.position), on) > 0);
  }
  if (distance < cuspRadius) return true;
  Vec3 from = index == 0 ? start_ : path[index - 1].position;
  Vec3 travel = Flat(wp.position - from);
  return distance < waypointRadius && glm::dot(Flat(pos - wp.position), travel) > 0;
}

float AiCarController::Wheelbase() const {
  auto* car = GetComponent<CarController>();
  float front = -1e9f, rear = 1e9f;
  if (car)
    for (const CarWheel& w : car->wheels) front = std::max(front, w.restPosition.z), rear = std::min(rear, w.restPosition.z);
  return front > rear ? front - rear : 2.6f;
}

void AiCarController::Restart() {
  index_ = 0;
  reachedGoal_ = false;
  startSet_ = false;
}

void AiCarController::OnEnable() {}

void AiCarController::OnDisable() {
  if (auto* car = GetComponent<CarController>()) {
    car->input = CarInput{};
    car->input.brake = 1;
  }
}

void AiCarController::FixedUpdate() {
  auto* car = GetComponent<CarController>();
  if (!car) return;
  CarInput in;
  Vec3 pos = transform().TransformPoint({0, 0, trackingZ});
  if (!startSet_) {
    start_ = pos;
    startSet_ = true;
  }
  if (reachedGoal_ || path.empty()) {
    in.brake = 1;
    car->input = in;
    return;
  }
  // Pass every waypoint we are close enough to (the last one needs the tighter goal radius). Where
  // the path changes direction the car must get to the turning point itself, or past it.
  while (size_t(index_) + 1 < path.size() && Passed(size_t(index_), pos)) ++index_;
  const AiWaypoint& wp = path[size_t(index_)];
  bool last = size_t(index_) + 1 == path.size();
  float toWaypoint = FlatDistance(pos, wp.position);
  if (last && toWaypoint < goalRadius) {
    reachedGoal_ = true;
    in.brake = 1;
    car->input = in;
    return;
  }

  // The gear this segment needs; stop before changing it.
  int wanted = wp.reverse ? CarController::kReverse : CarController::kDrive;
  float forward = car->forwardSpeed();
  if (car->gear() != wanted || car->changingGear()) {
    in.brake = 1;
    if (car->gear() != wanted && !car->changingGear() && std::abs(forward) < 0.3f) car->StartGearChange(wanted);
    car->input = in;
    return;
  }

  // Pure pursuit: the arc through the look-ahead point, measured from the rear axle frame. Backing
  // up, the car "looks" backwards; a point behind and to the right is reached by steering right
  // (the tail swings the way the wheels point), so the steering keeps the lateral's sign.
  Vec3 carrot = Carrot(path, size_t(index_), start_, pos, lookAhead);
  Vec3 local = transform().InverseTransformPoint(carrot) - Vec3(0, 0, trackingZ);
  float direction = wp.reverse ? -1.0f : 1.0f;
  float ahead = local.z * direction;
  float lateral = local.x;
  float distance = std::max(0.5f, std::sqrt(ahead * ahead + lateral * lateral));
  float alpha = std::atan2(lateral, std::max(ahead, 0.05f));
  if (ahead < 0) alpha = lateral >= 0 ? 1.5f : -1.5f;  // behind us: turn hard towards it
  float wheelbase = Wheelbase();
  float steerAngle = std::atan(2.0f * wheelbase * std::sin(alpha) / distance);
  float lock = std::max(5.0f, car->maxSteerAngle);
  in.steering = std::clamp(glm::degrees(steerAngle) / lock, -1.0f, 1.0f);

  // Speed: the waypoint's, slower in tight turns and when closing in on the goal.
  float target = wp.speed;
  target *= 1.0f - 0.5f * std::abs(in.steering);
  if (last) target = std::min(target, std::sqrt(2.0f * 1.5f * toWaypoint) * engine::kKmhPerMetrePerSecond + 1.0f);
  float speed = forward * direction * engine::kKmhPerMetrePerSecond;
  if (speed < target) {
    // As a share of the launch its speed gain was tuned on, whatever car it drives.
    in.throttle = car->ThrottleFor(std::clamp((target - speed) * speedGain, 0.0f, 1.0f) * kTunedAcceleration);
  } else if (speed > target + 2.0f) {
    in.brake = std::clamp((speed - target) * 0.08f, 0.0f, 1.0f);
  }
  car->input = in;
}
