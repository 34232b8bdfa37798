#include "level/LevelPlanning.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "level/NoParking.h"
#include "level/OpenNextPoint.h"
#include "platform/physics.h"
#include "platform/vehicle.h"

using engine::Mat4;
using engine::Vec3;

namespace {

constexpr float kRadToDeg = 57.2957795f;

float YawOfAxis(Vec3 z) { return std::atan2(z.x, z.z) * kRadToDeg; }

struct WorldBox {
  float x, z, halfX, halfZ, yaw, bottom, top;
};

// The piece's box (or the box around its round shape) in world space, turned about y only.
WorldBox WorldBoxOf(const LevelPiece& p) {
  Vec3 half = p.round ? Vec3(p.radius, p.height * 0.5f, p.radius) : p.size * 0.5f;
  Vec3 c = Vec3(p.world * glm::vec4(p.center, 1.0f));
  Vec3 ax = Vec3(p.world * glm::vec4(1, 0, 0, 0));
  Vec3 ay = Vec3(p.world * glm::vec4(0, 1, 0, 0));
  Vec3 az = Vec3(p.world * glm::vec4(0, 0, 1, 0));
  float yawLen = std::hypot(az.x, az.z);
  float yaw = yawLen > 1e-6f ? YawOfAxis(az) : 0.0f;
  // Extents along the turned ground axes, and in height, of the (possibly tilted) box.
  float c0 = std::cos(yaw / kRadToDeg), s0 = std::sin(yaw / kRadToDeg);
  Vec3 gx(c0, 0, -s0), gz(s0, 0, c0);
  auto extent = [&](Vec3 dir) {
    return std::abs(glm::dot(ax, dir)) * half.x + std::abs(glm::dot(ay, dir)) * half.y + std::abs(glm::dot(az, dir)) * half.z;
  };
  float hy = extent(Vec3(0, 1, 0));
  return {c.x, c.z, extent(gx), extent(gz), yaw, c.y - hy, c.y + hy};
}

float ScaleXZ(const Mat4& m) {
  Vec3 ax = Vec3(m * glm::vec4(1, 0, 0, 0));
  Vec3 az = Vec3(m * glm::vec4(0, 0, 1, 0));
  return std::max(glm::length(ax), glm::length(az));
}

bool IsSpotTag(const std::string& tag) { return tag == "Finish" || tag == "Finish2"; }

}  // namespace

planning::PlanGoal GoalForBox(const LevelPiece& piece) {
  WorldBox b = WorldBoxOf(piece);
  planning::PlanGoal goal;
  goal.pose = {b.x, b.z, b.yaw};
  goal.positionTolerance = 0.4f;
  goal.headingTolerance = 8.0f;
  goal.eitherHeading = true;
  // A bay wider than it is deep is driven into across.
  if (b.halfX > b.halfZ) goal.pose.yaw += 90.0f;
  return goal;
}

LevelPlanningView BuildPlanningView(const std::vector<LevelPiece>& pieces) {
  LevelPlanningView view;
  float minX = std::numeric_limits<float>::max(), minZ = minX, maxX = -minX, maxZ = -minX;
  bool anyGround = false;
  for (const LevelPiece& p : pieces) {
    if (p.trigger) continue;
    if (IsSpotTag(p.tag)) {
      view.spots.push_back(GoalForBox(p));
      continue;
    }
    if (p.firstPoint) {
      view.firstPoints.push_back(GoalForBox(p));
      continue;
    }
    if (!p.active) continue;
    WorldBox b = WorldBoxOf(p);
    if (p.noParking) {
      view.map.softZones.push_back({b.x, b.z, b.halfX, b.halfZ, b.yaw, 4.0f, p.name});
      continue;
    }
    if (p.tag == "lift" || p.tag == "new_lifter") continue;  // platforms are driven onto
    if (b.top <= kGroundTop) {
      if (b.halfX * b.halfZ < 1.0f) continue;  // a painted mark, not a road
      // The road's rectangle around its turned box.
      float c = std::abs(std::cos(b.yaw / kRadToDeg)), s = std::abs(std::sin(b.yaw / kRadToDeg));
      float ex = b.halfX * c + b.halfZ * s, ez = b.halfX * s + b.halfZ * c;
      minX = std::min(minX, b.x - ex), maxX = std::max(maxX, b.x + ex);
      minZ = std::min(minZ, b.z - ez), maxZ = std::max(maxZ, b.z + ez);
      anyGround = true;
      continue;
    }
    if (b.bottom >= kOverheadClearance) continue;
    if (p.round) {
      Vec3 c = Vec3(p.world * glm::vec4(p.center, 1.0f));
      view.map.circles.push_back({c.x, c.z, p.radius * ScaleXZ(p.world), p.name});
    } else {
      view.map.boxes.push_back({b.x, b.z, b.halfX, b.halfZ, b.yaw, p.name});
    }
  }
  if (anyGround) view.map.bounds = {minX, minZ, maxX, maxZ};
  return view;
}

std::vector<LevelPiece> PiecesOfObject(engine::GameObject& root) {
  std::vector<LevelPiece> pieces;
  std::vector<engine::GameObject*> stack{&root};
  while (!stack.empty()) {
    engine::GameObject* o = stack.back();
    stack.pop_back();
    for (int i = o->transform().childCount() - 1; i >= 0; --i) stack.push_back(o->transform().GetChild(i)->gameObject());
    bool noParking = o->GetComponent<NoParking>() != nullptr;
    bool firstPoint = o->GetComponent<OpenNextPoint>() != nullptr;
    for (engine::Collider* c : o->GetComponents<engine::Collider>()) {
      LevelPiece p;
      p.world = o->transform().localToWorldMatrix();
      p.name = o->name();
      p.tag = o->tag();
      p.trigger = c->isTrigger();
      p.active = o->activeInHierarchy() && c->enabled();
      p.noParking = noParking;
      p.firstPoint = firstPoint;
      if (auto* box = dynamic_cast<engine::BoxCollider*>(c)) {
        p.center = box->center(), p.size = box->size();
      } else if (auto* s = dynamic_cast<engine::SphereCollider*>(c)) {
        p.round = true, p.center = s->center(), p.radius = s->radius(), p.height = 2 * s->radius();
      } else if (auto* cap = dynamic_cast<engine::CapsuleCollider*>(c)) {
        p.round = true, p.center = cap->center(), p.radius = cap->radius(), p.height = cap->height();
      } else if (auto* cyl = dynamic_cast<engine::CylinderCollider*>(c)) {
        p.round = true, p.center = cyl->center(), p.radius = cyl->radius(), p.height = cyl->height();
      } else if (auto* mesh = dynamic_cast<engine::MeshCollider*>(c)) {
        if (!mesh->mesh() || mesh->mesh()->vertices.empty()) continue;
        Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
        for (Vec3 v : mesh->mesh()->vertices) lo = glm::min(lo, v), hi = glm::max(hi, v);
        p.center = (lo + hi) * 0.5f, p.size = glm::max(hi - lo, Vec3(1e-3f));
      } else {
        continue;
      }
      pieces.push_back(std::move(p));
    }
  }
  return pieces;
}

planning::CarPose PoseOf(const engine::Transform& t) {
  Vec3 p = t.position();
  return {p.x, p.z, YawOfAxis(t.forward())};
}

planning::CarShape CarShapeOf(engine::GameObject& car, float margin) {
  planning::CarShape shape;
  shape.margin = margin;
  for (auto* box : car.GetComponentsInChildren<engine::BoxCollider>(true)) {
    if (box->isTrigger()) continue;
    Vec3 s = box->size() * box->transform().lossyScale();
    shape.length = std::abs(s.z), shape.width = std::abs(s.x);
    break;
  }
  float steer = 35.0f;
  if (auto* controller = car.GetComponent<CarController>()) {
    float front = -1e9f, rear = 1e9f;
    for (const CarWheel& w : controller->wheels) front = std::max(front, w.restPosition.z), rear = std::min(rear, w.restPosition.z);
    if (front > rear) shape.wheelbase = front - rear;
    steer = controller->maxSteerAngle;
  }
  shape.wheelbase = std::min(shape.wheelbase, shape.length * 0.95f);
  shape.minTurningRadius = shape.wheelbase / std::tan(steer / kRadToDeg) * kTurnRadiusSlack;
  return shape;
}
