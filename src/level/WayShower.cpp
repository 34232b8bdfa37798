/*
 * Counts fails per level in AcrossLevels::memory and, when asked, plans a drive for the car and
 * plays it back as a coloured ribbon and a moving ghost. The static methods form the offer:
 * RecordFail feeds Offered, Request sets a flag, and TakeRequest consumes it. An instance waits
 * for settleTime in Update, runs Plan once, and then calls MoveGhost each frame if the plan
 * succeeded. The ribbon and the ghost are separate scene objects, so OnDestroy removes them.
 */
#include "level/WayShower.h"

#include <algorithm>
#include <cmath>

#include "level/LevelPlanning.h"
#include "menu/MainMenuManager.h"
#include "planning/speed_profile.h"
#include "state/AcrossLevels.h"
#include "state/PrefKeys.h"

using engine::GameObject;
using engine::Vec3;

namespace {

constexpr float kWayHalfWidth = 0.22f, kLineLift = 0.04f;
constexpr engine::Color kForward{0.35f, 0.75f, 1.0f, 0.75f}, kBackward{1.0f, 0.6f, 0.15f, 0.75f};

engine::MaterialPtr SeeThrough(const char* name, engine::Color color) {
  auto m = engine::MakeMaterial(name, color, engine::Shading::Unlit);
  m->transparent = true;
  m->doubleSided = true;
  return m;
}

}  // namespace

int WayShower::LevelTag() {
  std::string mode = engine::PlayerPrefs::GetString(PrefKeys::Mode);
  int index = 0;
  for (size_t i = 0; i < ModeNames::All.size(); ++i)
    if (ModeNames::All[i] == mode) index = int(i) + 1;
  // The third name in ModeNames::All with level 12 gives 3012. A mode not in the list counts as 0,
  // and tags stay distinct while level numbers are below 1000.
  return index * 1000 + MainMenuManager::currentLevel;
}

void WayShower::RecordFail() {
  AcrossLevels& m = AcrossLevels::memory;
  int tag = LevelTag();
  // A fail on another level starts the count again at 1, so only fails in a row on one level add
  // up.
  m.failsInARow = m.failedLevel == tag ? m.failsInARow + 1 : 1;
  m.failedLevel = tag;
}

void WayShower::RecordComplete() {
  AcrossLevels& m = AcrossLevels::memory;
  m.failsInARow = 0;
  m.failedLevel = -1;
  m.wayRequested = false;
}

bool WayShower::Offered() {
  const AcrossLevels& m = AcrossLevels::memory;
  return m.failedLevel == LevelTag() && m.failsInARow >= kFailsBeforeOffer;
}

void WayShower::Request() { AcrossLevels::memory.wayRequested = true; }

bool WayShower::TakeRequest() {
  AcrossLevels& m = AcrossLevels::memory;
  bool shown = m.wayRequested && m.failedLevel == LevelTag();
  // Cleared whether or not the level matches, so a request made for one level can't surface later
  // on another.
  m.wayRequested = false;
  return shown;
}

void WayShower::OnDestroy() {
  for (const engine::ObjectHandle& h : {line_, ghost_})
    if (GameObject* o = h.get()) engine::Destroy(o);
}

bool WayShower::Plan() {
  GameObject* player = car.get();
  if (!player) return false;
  planning::SpeedLimits limits;
  limits.maxSpeed = 4.0f;
  limits.maxReverseSpeed = 2.0f;
  limits.goalSpeed = 1.0f;
  DrivePlan plan = PlanDrive(*player, planner_.planner, 0.25f, limits);
  problem_ = plan.problem;
  if (!plan.ok()) {
    engine::log::Warning("show me: no drive to show ({})", problem_);
    return false;
  }
  // The path must be stored before BuildLine and floor_ set before MoveGhost, since both read
  // these members rather than the plan.
  path_ = std::move(plan.path);
  floor_ = player->transform().position().y;
  BuildLine(floor_);
  BuildGhost(*player);
  return true;
}

void WayShower::BuildLine(float floor) {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->name = "ShowMeLine";
  const std::vector<planning::PathPoint>& points = path_.points;
  std::vector<uint32_t> triangles;
  for (size_t i = 0; i < points.size(); ++i) {
    const planning::PathPoint& p = points[i];
    float yaw = glm::radians(p.yaw);
    // Points sideways from the heading: yaw 0 gives (0.22, 0, 0) and yaw 90 gives (0, 0, -0.22),
    // so the ribbon is 0.44 wide.
    Vec3 across{std::cos(yaw) * kWayHalfWidth, 0, -std::sin(yaw) * kWayHalfWidth};
    Vec3 at{p.x, floor + kLineLift, p.z};
    mesh->positions.push_back(at - across);
    mesh->positions.push_back(at + across);
    engine::Color c = p.direction > 0 ? kForward : kBackward;
    mesh->colors.insert(mesh->colors.end(), {c, c});
    mesh->normals.insert(mesh->normals.end(), {Vec3(0, 1, 0), Vec3(0, 1, 0)});
    // Each point adds two vertices, and a quad joins point i to i + 1: i = 3 uses vertices 6 to 9.
    // The last point has no successor and starts no quad.
    if (i + 1 < points.size()) {
      uint32_t b = uint32_t(2 * i);
      triangles.insert(triangles.end(), {b, b + 1, b + 2, b + 1, b + 3, b + 2});
    }
  }
  mesh->submeshes = {triangles};
  GameObject* line = GameObject::Create("ShowMeLine");
  auto* look = line->AddComponent<engine::MeshRenderer>(mesh, std::vector<engine::MaterialPtr>{SeeThrough("ShowMeLine", {1, 1, 1, 1})});
  look->castShadows = false;
  line_ = line;
}

void WayShower::BuildGhost(GameObject& from) {
  GameObject* ghost = GameObject::Create("ShowMeGhost");
  engine::MaterialPtr material = SeeThrough("ShowMeGhost", {0.75f, 0.9f, 1.0f, 0.33f});
  const engine::Transform& root = from.transform();
  engine::Quat unturn = glm::inverse(root.rotation());
  for (engine::MeshRenderer* r : from.GetComponentsInChildren<engine::MeshRenderer>()) {
    // Renderers on the car's root object itself are left out; only those on its descendants are
    // copied.
    if (!r->mesh || r->gameObject() == &from) continue;
    GameObject* part = GameObject::Create(r->gameObject()->name(), &ghost->transform());
    const engine::Transform& t = r->transform();
    // The parts are flattened to direct children of the ghost, so each pose is taken relative to
    // the car's root instead of to the part's own parent.
    part->transform().SetLocalPosition(root.InverseTransformPoint(t.position()));
    part->transform().SetLocalRotation(unturn * t.rotation());
    part->transform().SetLocalScale(t.lossyScale());
    auto* look = part->AddComponent<engine::MeshRenderer>(r->mesh, std::vector<engine::MaterialPtr>{material});
    look->castShadows = false;
  }
  ghost_ = ghost;
}

void WayShower::MoveGhost(float dt) {
  GameObject* ghost = ghost_.get();
  const std::vector<planning::PathPoint>& points = path_.points;
  if (!ghost || points.empty()) return;
  // A positive paused_ marks the wait at the end; when it runs out, distance and cursor go back to
  // the start together, because the cursor search only moves forwards.
  if (paused_ > 0) {
    paused_ -= dt;
    if (paused_ <= 0) along_ = 0, cursor_ = 0;
    return;
  }
  while (cursor_ + 1 < points.size() && points[cursor_ + 1].distance <= along_) ++cursor_;
  const planning::PathPoint& a = points[cursor_];
  along_ += std::max(ghostSpeed, a.speed) * dt;
  if (cursor_ + 1 >= points.size()) {
    paused_ = pauseAtEnd;
    return;
  }
  const planning::PathPoint& b = points[cursor_ + 1];
  float span = b.distance - a.distance;
  // With a at 3.0, b at 3.5 and along_ at 3.2, k is 0.4. Points that nearly coincide skip the
  // division and take b directly.
  float k = span > 1e-4f ? std::clamp((along_ - a.distance) / span, 0.0f, 1.0f) : 1.0f;
  // The remainder picks the shorter turn: from 350 to 10 degrees the difference of -340 becomes
  // +20.
  float yaw = a.yaw + k * std::remainder(b.yaw - a.yaw, 360.0f);
  ghost->transform().SetPositionAndRotation({a.x + (b.x - a.x) * k, floor_, a.z + (b.z - a.z) * k}, engine::EulerDegrees(0, yaw, 0));
}

void WayShower::Update() {
  float dt = float(engine::Time::deltaTime());
  if (!tried_) {
    waited_ += dt;
    if (waited_ < settleTime) return;
    // Set before planning, so a failed plan isn't tried again every frame.
    tried_ = true;
    planned_ = Plan();
  }
  if (planned_) MoveGhost(dt);
}
