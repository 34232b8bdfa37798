#include "level/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "level/DrivePlan.h"
#include "level/GameManager.h"
#include "level/HudManager.h"
#include "level/LevelPlanning.h"
#include "platform/physics.h"
#include "platform/printable_text.h"
#include "platform/ui_widgets.h"

using engine::GameObject;

namespace {

constexpr float kDeg = engine::kDegreesPerRadian;
constexpr float kStuckSeconds = 2.5f;
// The launch the drive's speeds were tuned on (m/s² at full throttle).
constexpr float kPlannedAcceleration = 3.0f;
constexpr float kOffPathMetres = 1.6f;
constexpr int kMaxPlans = 25;

// CURBSIDE_AUTOPILOT_TRACE set: each step of the drive and each failed plan on stderr.
bool Tracing() {
  static const bool on = std::getenv("CURBSIDE_AUTOPILOT_TRACE") != nullptr;
  return on;
}

struct Vec2f {
  float x, z;
};

Vec2f Forward(float yawDeg) { return {std::sin(yawDeg / kDeg), std::cos(yawDeg / kDeg)}; }

Vec2f RearAxle(float x, float z, float yaw, float wheelbase) {
  Vec2f f = Forward(yaw);
  return {x - f.x * wheelbase * 0.5f, z - f.z * wheelbase * 0.5f};
}

// A timed level holds the car until its opening panel's start button is pressed; the autopilot
// presses it as a player would.
void PressStartOfOpeningPanel() {
  GameObject* ready = GameObject::Find("ReadyBtn");
  if (!ready || !ready->activeInHierarchy()) return;
  if (auto* button = ready->GetComponent<engine::Button>(); button && button->interactable)
    button->onClick.Invoke();
}

}  // namespace

Autopilot* Autopilot::Engage(GameObject& car) {
  if (!car.GetComponent<CarController>()) return nullptr;
  if (Autopilot* existing = car.GetComponent<Autopilot>()) {
    existing->SetEnabled(true);
    return existing;
  }
  return car.AddComponent<Autopilot>();
}

void Autopilot::Disengage(GameObject& car) {
  if (Autopilot* a = car.GetComponent<Autopilot>()) a->SetEnabled(false);
}

void Autopilot::OnEnable() {
  engagedFor_ = 0;
  havePath_ = false;
}

void Autopilot::OnDisable() {
  if (auto* car = GetComponent<CarController>()) car->input = {};
}

bool Autopilot::TargetStillShown() const {
  if (toLift_) return true;
  GameObject* t = target_.get();
  return t && t->activeInHierarchy();
}

bool Autopilot::Plan() {
  ++plans_;
  havePath_ = false;
  planning::SpeedLimits limits;
  limits.maxSpeed = maxSpeed;
  limits.maxReverseSpeed = maxReverseSpeed;
  limits.goalSpeed = 1.0f;
  limits.maxLateralAcceleration = 0.8f;
  DrivePlan plan = PlanDrive(*gameObject(), planner_.planner, margin, limits);
  problem_ = plan.problem;
  if (!plan.ok()) return false;
  path_ = std::move(plan.path);
  wheelbase_ = CarShapeOf(*gameObject(), margin).wheelbase;
  target_ = plan.target;
  toLift_ = plan.toLift;
  segment_ = 0, cursor_ = 0;
  havePath_ = true;
  return true;
}

bool Autopilot::WantGear(CarController& car, int gear) {
  if (car.gear() == gear && !car.changingGear()) return true;
  car.input.throttle = 0;
  car.input.brake = 1;
  if (car.changingGear() || std::abs(car.forwardSpeed()) > 0.25f) return false;
  // Through the level's gear toggle when this is the player's car, so the HUD shows the gear.
  GameManager* gm = GameManager::gm.get();
  if (gm && gm->PlayerController.get() == &car) {
    HudManager::PressGear();
    if (car.gear() != gear && !car.changingGear()) car.StartGearChange(gear);
  } else {
    car.StartGearChange(gear);
  }
  return false;
}

void Autopilot::BackOff(CarController& car, float dt) {
  backOffLeft_ -= dt;
  if (!WantGear(car, backOffDirection_ > 0 ? CarController::kDrive : CarController::kReverse)) return;
  car.input.steering = 0;
  car.input.brake = 0;
  car.input.throttle = std::abs(car.forwardSpeed()) < 1.0f ? 0.5f : 0.0f;
}

void Autopilot::FixedUpdate() {
  auto* car = GetComponent<CarController>();
  if (!car) return;
  float dt = float(engine::Time::fixedDeltaTime);
  if (auto* body = GetComponent<engine::Rigidbody>(); body && body->isKinematic()) {
    car->input = {};  // parked, held by an opening panel, or on a lift
    PressStartOfOpeningPanel();
    held_ = true;
    return;
  }
  if (held_) {
    // Let go (off a lift at its top floor, say): settle, then look again from where the car is.
    held_ = false;
    havePath_ = false;
    engagedFor_ = 0;
  }
  engagedFor_ += dt;
  if (engagedFor_ < settleTime) return;
  if (backOffLeft_ > 0) {
    BackOff(*car, dt);
    return;
  }
  if (havePath_ && !TargetStillShown()) havePath_ = false;  // a first point reached: on to the next
  if (!havePath_) {
    car->input.throttle = 0;
    car->input.brake = 1;
    if (plans_ >= kMaxPlans) return;
    if (std::abs(car->forwardSpeed()) > 0.3f) return;
    if (!Plan()) {
      if (Tracing())
        std::fprintf(stderr, "t=%.2f y=%.2f plan failed: %s\n", engine::Time::time(), transform().position().y,
                     engine::PrintableText(problem_).c_str());
      // Wedged against something: move away from it and try again.
      backOffDirection_ = car->gear() == CarController::kReverse ? 1 : -1;
      backOffLeft_ = 1.0f;
    }
    stuckFor_ = 0;
    return;
  }
  Follow(*car, dt);
}

void Autopilot::Follow(CarController& car, float dt) {
  const planning::PathSegment& seg = path_.segments[segment_];
  const auto& pts = path_.points;
  planning::CarPose pose = PoseOf(transform());
  float wheelbase = wheelbase_;
  if (!WantGear(car, seg.direction > 0 ? CarController::kDrive : CarController::kReverse)) return;

  cursor_ = std::clamp(cursor_, seg.begin, seg.end - 1);
  size_t best = cursor_;
  float bestD = 1e9f;
  for (size_t i = cursor_; i < seg.end && i < cursor_ + 40; ++i) {
    float d = std::hypot(pts[i].x - pose.x, pts[i].z - pose.z);
    if (d < bestD) bestD = d, best = i;
  }
  cursor_ = best;
  const planning::PathPoint& end = pts[seg.end - 1];
  Vec2f travel = Forward(end.yaw);
  if (seg.direction < 0) travel = {-travel.x, -travel.z};
  float along = (end.x - pose.x) * travel.x + (end.z - pose.z) * travel.z;  // > 0 while the end is ahead
  float toEnd = end.distance - pts[cursor_].distance;
  bool last = segment_ + 1 == path_.segments.size();
  if (bestD > kOffPathMetres) {
    havePath_ = false;
    return;
  }
  if (!last && (along < 0.15f || (cursor_ + 1 >= seg.end && toEnd < 0.3f))) {
    car.input.throttle = 0;
    car.input.brake = 1;
    if (std::abs(car.forwardSpeed()) < 0.2f) ++segment_, cursor_ = path_.segments[segment_].begin;
    return;
  }
  if (last && along < -1.0f) {
    // Past the end without touching the spot: look again from here.
    havePath_ = false;
    return;
  }

  // Pure pursuit on the rear axle: steer onto the arc through a point a look-ahead further on.
  float speed = std::abs(car.forwardSpeed());
  float look = std::clamp(1.6f + 0.6f * speed, 1.6f, 4.0f);
  Vec2f rear = RearAxle(pose.x, pose.z, pose.yaw, wheelbase);
  Vec2f target{};
  bool found = false;
  for (size_t i = cursor_; i < seg.end; ++i) {
    Vec2f r = RearAxle(pts[i].x, pts[i].z, pts[i].yaw, wheelbase);
    if (std::hypot(r.x - rear.x, r.z - rear.z) >= look) {
      target = r, found = true;
      break;
    }
  }
  if (!found) {
    // Beyond the end: carry on along the end pose's heading.
    Vec2f r = RearAxle(end.x, end.z, end.yaw, wheelbase);
    float rest = std::max(0.5f, look - std::hypot(r.x - rear.x, r.z - rear.z));
    target = {r.x + travel.x * rest, r.z + travel.z * rest};
  }
  Vec2f f = Forward(pose.yaw);
  Vec2f right{f.z, -f.x};
  float dx = target.x - rear.x, dz = target.z - rear.z;
  float lateral = dx * right.x + dz * right.z;
  float dist2 = std::max(dx * dx + dz * dz, 0.25f);
  float steerDeg = std::atan(2.0f * wheelbase * lateral / dist2) * kDeg;
  car.input.steering = std::clamp(steerDeg / std::max(car.maxSteerAngle, 1.0f), -1.0f, 1.0f);

  // Speed: the path's target, and never faster than a stop at the segment's end allows.
  float wanted = pts[cursor_].speed;
  if (!last) wanted = std::min(wanted, std::sqrt(2.0f * 1.5f * std::max(toEnd, 0.0f)) + 0.3f);
  wanted = std::max(wanted, 0.5f);
  float error = wanted - speed;
  // The pull it wants, as a share of a car that speeds up at kPlannedAcceleration: every car then
  // drives its planned drive alike.
  float pull = error > 0 ? std::clamp(0.3f + 0.6f * error, 0.0f, 1.0f) : 0.0f;
  car.input.throttle = car.ThrottleFor(pull * kPlannedAcceleration);
  car.input.brake = error < -0.4f ? std::clamp(-0.5f * error, 0.0f, 1.0f) : 0.0f;

  stuckFor_ = (car.input.throttle > 0 && speed < 0.15f) ? stuckFor_ + dt : 0;
  if (stuckFor_ > kStuckSeconds) {
    havePath_ = false;
    backOffDirection_ = -seg.direction;
    backOffLeft_ = 0.8f;
    stuckFor_ = 0;
  }
  if (Tracing())
    std::fprintf(stderr, "t=%.2f seg=%zu/%zu cur=%zu pose=(%.2f,%.2f,%.1f) path=(%.2f,%.2f,%.1f) d=%.2f v=%.2f want=%.2f steer=%.2f\n",
                 engine::Time::time(), segment_, path_.segments.size(), cursor_, pose.x, pose.z, pose.yaw, pts[cursor_].x,
                 pts[cursor_].z, pts[cursor_].yaw, bestD, speed, wanted, car.input.steering);
}
