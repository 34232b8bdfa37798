/*
 * Turns a level's colliders into the flat map a car planner works on, one floor at a time.
 * PiecesOfObject walks an object tree and records a LevelPiece for each usable collider, and
 * BuildPlanningView sorts those pieces into goals, lifts, soft zones, obstacles and ground bounds,
 * measuring them through WorldBoxOf. The lift and box helpers turn a target into a goal pose,
 * while PoseOf and CarShapeOf describe the car itself. Yaw is in degrees, 0 along +z and 90 along
 * +x.
 */
#include "level/LevelPlanning.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "level/NoParking.h"
#include "level/OpenNextPoint.h"
#include "platform/physics.h"
#include "platform/vehicle.h"

using engine::Mat4;
using engine::Vec3;

namespace {

constexpr float kRadToDeg = engine::kDegreesPerRadian;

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
  // A z axis that points straight up or down has no heading on the ground, so the yaw falls back
  // to 0.
  float yawLen = std::hypot(az.x, az.z);
  float yaw = yawLen > 1e-6f ? YawOfAxis(az) : 0.0f;
  // Extents along the turned ground axes, and in height, of the (possibly tilted) box.
  float c0 = std::cos(yaw / kRadToDeg), s0 = std::sin(yaw / kRadToDeg);
  Vec3 gx(c0, 0, -s0), gz(s0, 0, c0);
  // Half the box's length as seen along a direction, to which each axis adds its share. A box with
  // half sizes of 1 pitched by 45 degrees reaches 0.707 + 0.707 = 1.41 m above and below its
  // centre.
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
bool IsLiftTag(const std::string& tag) { return tag == "lift" || tag == "new_lifter"; }

// Pieces standing on the floor at `floor`: parking boxes and lift blocks whose bottom is about there.
bool StandsOn(const WorldBox& b, float floor) { return b.bottom > floor - kFloorBand && b.bottom < floor + 1.0f; }

}  // namespace

// Uses the first position track with at least two keys and compares only its ends: heights 0, 5, 3
// give a rise of 3, and a descent comes out negative. A clip with no such track gives the default
// LiftTravel.
LiftTravel LiftTravelOf(const engine::AnimationClip& clip) {
  for (const engine::AnimationTrack& t : clip.tracks) {
    if (t.property != engine::AnimationProperty::LocalPosition || t.keys.size() < 2) continue;
    return {t.keys.back().value.y - t.keys.front().value.y, clip.length};
  }
  return {};
}

std::vector<Mat4> SweepOf(const engine::AnimationClip& clip, const Mat4& parent, engine::Quat rotation, Vec3 scale) {
  std::vector<Mat4> out;
  // Only a looping clip makes a moving obstacle; for others the sweep is empty and the piece
  // counts only where it now stands.
  if (clip.wrapMode != engine::WrapMode::Loop) return out;
  for (const engine::AnimationTrack& t : clip.tracks) {
    if (t.property != engine::AnimationProperty::LocalPosition || !t.path.empty() || t.keys.empty()) continue;
    auto at = [&](Vec3 p) { return parent * glm::translate(Mat4(1.0f), p) * glm::mat4_cast(rotation) * glm::scale(Mat4(1.0f), scale); };
    // A step every half metre; a track that travels very far takes longer steps, so that the
    // obstacles it adds stay within kMaxSweepSteps.
    double travel = 0;
    for (size_t k = 0; k + 1 < t.keys.size(); ++k) travel += glm::length(Vec3(t.keys[k + 1].value) - Vec3(t.keys[k].value));
    float step = std::max(0.5f, float(travel / kMaxSweepSteps));
    for (size_t k = 0; k < t.keys.size(); ++k) {
      Vec3 a(t.keys[k].value), b(t.keys[k + 1 < t.keys.size() ? k + 1 : k].value);
      // A 1.2 m stretch at a 0.5 m step is cut into 3 parts, giving poses at 0, 0.4 and 0.8 m; its
      // end is the first pose of the next stretch. Two equal keys still give one pose.
      int steps = std::max(1, int(std::ceil(glm::length(b - a) / step)));
      for (int i = 0; i < steps; ++i) out.push_back(at(a + (b - a) * (float(i) / float(steps))));
    }
    out.push_back(at(Vec3(t.keys.back().value)));
  }
  return out;
}

// The pose puts the car's nose against the block's near face: a half depth of 1 and a car length
// of 4 set its centre 3 m behind the block's, facing along the block's yaw.
planning::CarPose LiftRidePose(const LevelLift& lift, const planning::CarShape& car) {
  float back = lift.halfDepth + car.length * 0.5f;
  return {lift.x - std::sin(lift.yaw / kRadToDeg) * back, lift.z - std::cos(lift.yaw / kRadToDeg) * back, lift.yaw};
}

planning::PlanGoal GoalForLift(const LevelLift& lift, const planning::CarShape& car) {
  constexpr float kPress = 0.3f;  // m into the block
  planning::CarPose ride = LiftRidePose(lift, car);
  planning::PlanGoal goal;
  // Moves the ride pose forward along its heading, so that the planned nose ends 0.3 m inside the
  // block. BuildPlanningView therefore has to keep lift blocks out of the obstacles.
  goal.pose = {ride.x + std::sin(lift.yaw / kRadToDeg) * kPress, ride.z + std::cos(lift.yaw / kRadToDeg) * kPress, lift.yaw};
  goal.positionTolerance = 0.4f;
  goal.headingTolerance = 8.0f;
  goal.eitherHeading = false;
  return goal;
}

bool StandsOnFloor(const LevelPiece& piece, float floor) { return StandsOn(WorldBoxOf(piece), floor); }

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

// The order of the tests decides what a piece becomes. Spots and first points come before the
// active check, so goals that are still switched off are listed; no-parking zones and lift blocks
// leave before the height tests, so they never become ground or obstacles.
LevelPlanningView BuildPlanningView(const std::vector<LevelPiece>& pieces, float floor) {
  LevelPlanningView view;
  // The limits start inverted so that the first ground piece sets all four; without ground they
  // are not copied to the map.
  float minX = std::numeric_limits<float>::max(), minZ = minX, maxX = -minX, maxZ = -minX;
  bool anyGround = false;
  for (const LevelPiece& p : pieces) {
    if (p.trigger) continue;
    WorldBox b = WorldBoxOf(p);
    if (IsSpotTag(p.tag) || p.firstPoint) {
      if (StandsOn(b, floor)) (p.firstPoint ? view.firstPoints : view.spots).push_back(GoalForBox(p));
      continue;
    }
    if (!p.active) continue;
    if (p.noParking) {
      if (StandsOn(b, floor)) view.map.softZones.push_back({b.x, b.z, b.halfX, b.halfZ, b.yaw, 4.0f, p.name});
      continue;
    }
    if (IsLiftTag(p.tag)) {  // stop blocks are driven up to, not round
      if (StandsOn(b, floor) && p.liftRise > 0.5f)
        view.lifts.push_back({b.x, b.z, b.yaw, b.halfZ, p.liftRise, p.liftSeconds, p.name});
      continue;
    }
    if (b.top < floor - kFloorBand) continue;  // a floor below
    if (b.top <= floor + kGroundTop) {
      // The half sizes multiply to a quarter of the area, so this drops pieces under 4 square
      // metres: 1.5 by 2 m gives 0.75.
      if (b.halfX * b.halfZ < 1.0f) continue;  // a painted mark, not a road
      // The road's rectangle around its turned box.
      float c = std::abs(std::cos(b.yaw / kRadToDeg)), s = std::abs(std::sin(b.yaw / kRadToDeg));
      float ex = b.halfX * c + b.halfZ * s, ez = b.halfX * s + b.halfZ * c;
      minX = std::min(minX, b.x - ex), maxX = std::max(maxX, b.x + ex);
      minZ = std::min(minZ, b.z - ez), maxZ = std::max(maxZ, b.z + ez);
      anyGround = true;
      continue;
    }
    if (b.bottom >= floor + kOverheadClearance) continue;
    if (!p.sweep.empty()) {  // a moving obstacle is kept clear of along all its way
      // One copy without its sweep, moved from step to step: a copy per step would copy the whole
      // sweep each time, quadratic in the distance travelled.
      LevelPiece at = p;
      at.sweep.clear();
      for (const Mat4& m : p.sweep) {
        at.world = m;
        WorldBox s = WorldBoxOf(at);
        view.map.boxes.push_back({s.x, s.z, s.halfX, s.halfZ, s.yaw, p.name});
      }
    }
    // A swept piece also gets its present shape here, besides the copies along its way.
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

std::vector<LevelPiece> PiecesOfObject(engine::GameObject& root, const engine::GameObject* skip) {
  std::vector<LevelPiece> pieces;
  std::vector<engine::GameObject*> stack{&root};
  while (!stack.empty()) {
    engine::GameObject* o = stack.back();
    stack.pop_back();
    // Checked before the children are pushed, so the whole subtree under skip is left out.
    if (o == skip) continue;
    for (int i = o->transform().childCount() - 1; i >= 0; --i) stack.push_back(o->transform().GetChild(i)->gameObject());
    bool noParking = o->GetComponent<NoParking>() != nullptr;
    bool firstPoint = o->GetComponent<OpenNextPoint>() != nullptr;
    for (engine::Collider* c : o->GetComponents<engine::Collider>()) {
      LevelPiece p;
      p.world = o->transform().localToWorldMatrix();
      p.name = o->name();
      p.tag = o->tag();
      p.trigger = c->isTrigger();
      // Inactive pieces are recorded, not dropped, because BuildPlanningView still lists inactive
      // spots.
      p.active = o->activeInHierarchy() && c->enabled();
      p.noParking = noParking;
      p.firstPoint = firstPoint;
      if (auto* mover = o->GetComponent<engine::Animation>(); mover && mover->clip) {
        engine::Transform* parent = o->transform().parent();
        p.sweep = SweepOf(*mover->clip, parent ? parent->localToWorldMatrix() : Mat4(1.0f), o->transform().localRotation(),
                          o->transform().localScale());
      }
      if (o->CompareTag("lift") || o->CompareTag("new_lifter")) {
        auto* lift = o->GetComponentInParent<engine::Animation>();
        if (lift && lift->clip) {
          LiftTravel travel = LiftTravelOf(*lift->clip);
          p.liftRise = travel.rise, p.liftSeconds = travel.seconds;
        }
      }
      if (auto* box = dynamic_cast<engine::BoxCollider*>(c)) {
        p.center = box->center(), p.size = box->size();
      } else if (auto* s = dynamic_cast<engine::SphereCollider*>(c)) {
        p.round = true, p.center = s->center(), p.radius = s->radius(), p.height = 2 * s->radius();
      } else if (auto* axial = dynamic_cast<engine::AxialCollider*>(c)) {
        p.round = true, p.center = axial->center(), p.radius = axial->radius(), p.height = axial->height();
      } else if (auto* mesh = dynamic_cast<engine::MeshCollider*>(c)) {
        if (!mesh->mesh() || mesh->mesh()->vertices.empty()) continue;
        // A mesh is reduced to the box around its vertices in local space; the minimum of 1e-3
        // keeps a flat sheet from having a zero size.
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
  // The first box collider that is not a trigger gives length and width, so on a car with several
  // their order matters.
  for (auto* box : car.GetComponentsInChildren<engine::BoxCollider>(true)) {
    if (box->isTrigger()) continue;
    Vec3 s = box->size() * box->transform().lossyScale();
    shape.length = std::abs(s.z), shape.width = std::abs(s.x);
    break;
  }
  float steer = 35.0f;
  if (auto* controller = car.GetComponent<CarController>()) {
    // The starting values are crossed, so a car without wheels fails the front > rear test and
    // keeps the default wheelbase.
    float front = -1e9f, rear = 1e9f;
    for (const CarWheel& w : controller->wheels) front = std::max(front, w.restPosition.z), rear = std::min(rear, w.restPosition.z);
    if (front > rear) shape.wheelbase = front - rear;
    steer = controller->maxSteerAngle;
  }
  shape.wheelbase = std::min(shape.wheelbase, shape.length * 0.95f);
  // A car steering its front wheels turns at wheelbase / tan(angle): 2.7 m at 35 degrees gives
  // about 3.86 m, which kTurnRadiusSlack then scales.
  shape.minTurningRadius = shape.wheelbase / std::tan(steer / kRadToDeg) * kTurnRadiusSlack;
  return shape;
}
