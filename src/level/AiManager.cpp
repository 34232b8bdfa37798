/*
 * Runs the opponent in two stages. Start picks a car, puts it on the level's start point and
 * leaves its AI controller off; StartOpponent then plans a drive, turns it into waypoints and
 * switches the controller on. From there FixedUpdate watches the car and, when it is stuck, off
 * its path or at the path's end, backs it off or plans again from where it stands. StartOpponent
 * returns false if Start has not set a car, and racing_, stuckFor_, backingOff_ and drives_ carry
 * the state between physics steps.
 */
#include "level/AiManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "level/DrivePlan.h"
#include "level/GameManager.h"
#include "level/LevelPlanning.h"
#include "menu/MainMenuManager.h"
#include "planning/speed_profile.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/wall_clock.h"
#include "platform/wiring.h"
#include "settings/SoundsManager.h"
#include "state/PrefKeys.h"
#include "state/RunState.h"

using engine::GameObject;
using engine::PlayerPrefs;

engine::Handle<AiManager> AiManager::Instance;
namespace {
const RunStateReset kAiManagerReset(AiManager::Instance);
}  // namespace


void AiManager::Start() {
  if (SoundsManager* s = SoundsManager::instance.get()) {
    float music = PlayerPrefs::GetFloat(PrefKeys::Music, PrefKeys::VolumeDefault);
    float sfx = PlayerPrefs::GetFloat(PrefKeys::Sfx, PrefKeys::VolumeDefault);
    if (auto* loop = s->LoopableSource.get()) loop->volume = music;
    if (auto* single = s->SingleShotSource.get()) single->volume = sfx;
    if (auto* reverse = s->ReverseSoundSource.get()) reverse->volume = sfx;
    if (auto* loop = s->LoopableSource.get()) loop->Play();
  }
  MainMenuManager::InMenu = false;
  if (GameObject* panel = AiSelectionPanel.get()) panel->SetActive(true);
  // Must come before Aifailed is cleared: while the flag is set, SelectCars takes the stored car
  // number instead of drawing a new one.
  SelectCars();
  GameManager::Aifailed = false;

  GameManager* gm = GameManager::gm.get();
  // Levels count from 1 and templates from 0, so level 1 uses entry 0.
  LevelNo = MainMenuManager::currentLevel - 1;
  GameObject* level = gm && LevelNo >= 0 && LevelNo < int(gm->levelsTemplate.size()) ? gm->levelsTemplate[size_t(LevelNo)].get() : nullptr;
  if (!level || level->transform().childCount() < 2) {
    engine::log::Error("opponent level {} has no opponent start point", MainMenuManager::currentLevel);
    return;
  }
  StartPos = level->transform().GetChild(1);
  GameObject* parent = AiCarParent.get();
  if (!parent || carNo < 0 || carNo >= parent->transform().childCount()) {
    engine::log::Error("no opponent car {}", carNo);
    return;
  }
  GameObject* car = parent->transform().GetChild(carNo)->gameObject();
  AiPlayer = car;
  AiController = car->GetComponent<AiCarController>();
  if (AiCarController* ai = AiController.get()) ai->SetEnabled(false);
  car->transform().SetPosition(StartPos->position());
  car->transform().SetRotation(StartPos->rotation());
  car->SetActive(true);
}

void AiManager::SelectCars() {
  GameObject* parent = AiCarParent.get();
  int count = parent ? parent->transform().childCount() : 0;
  if (GameManager::Aifailed) {
    carNo = PlayerPrefs::GetInt(PrefKeys::AiCar);
    return;
  }
  auto sinceEpoch = engine::WallClock::Now().time_since_epoch();
  auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000;
  engine::Random::InitState(uint32_t(millis));
  carNo = engine::Random::Range(0, count);
  // Stored so that a retry after an AI loss meets the same car.
  PlayerPrefs::SetInt(PrefKeys::AiCar, carNo);
}

// With the default values, level index 10 gives 1.6 + 0.26 × 10 = 4.2 m/s.
float AiManager::OpponentSpeed() const { return baseSpeed + speedPerLevel * float(std::max(0, LevelNo)); }

namespace {

constexpr float kAiStuckSeconds = 2.5f;
constexpr float kAiOffPathMetres = 3.0f;
constexpr int kMaxDrives = 20;

// The planned drive as the AI controller's waypoints (speeds in km/h): each segment's points in its
// direction. A segment starts on the cusp pose the one before it ended on, and the follower needs
// that turning point once, as the last of the run that ends there.
// Positions are of the point at `trackingZ` on the car (its rear axle).
std::vector<AiWaypoint> Waypoints(const planning::PlannedPath& path, float y, float trackingZ) {
  std::vector<AiWaypoint> out;
  for (const planning::PathSegment& seg : path.segments)
    for (size_t i = seg.begin + 1; i < seg.end; ++i) {
      const planning::PathPoint& p = path.points[i];
      float yaw = glm::radians(p.yaw);
      // Shifts the point along the car's heading to the tracked point: at yaw 0 with trackingZ
      // -1.3, z drops by 1.3.
      engine::Vec3 at{p.x + std::sin(yaw) * trackingZ, y, p.z + std::cos(yaw) * trackingZ};
      // The floor of 0.5 m/s keeps a path point of zero speed from telling the car to stand still.
      out.push_back({at, std::max(p.speed, 0.5f) * engine::kKmhPerMetrePerSecond, seg.direction < 0});
    }
  return out;
}

// The rear axle's z on the car.
float RearAxleZ(const CarController& car) {
  float rear = 0;
  for (const CarWheel& w : car.wheels) rear = std::min(rear, w.restPosition.z);
  return rear;
}

}  // namespace

bool AiManager::StartOpponent() {
  GameObject* car = AiPlayer.get();
  if (!car || !AiController) return false;
  // Set even if the first plan fails, so that FixedUpdate can try again once the car has stood
  // still long enough.
  racing_ = true;
  stuckFor_ = 0;
  return DriveOpponent();
}

bool AiManager::DriveOpponent() {
  GameObject* car = AiPlayer.get();
  AiCarController* ai = AiController.get();
  if (!car || !ai) return false;
  // Counted before planning, so failed plans also use up the kMaxDrives limit.
  ++drives_;
  planning::SpeedLimits limits;
  limits.maxSpeed = OpponentSpeed();
  // Reversing follows the level's speed up to 2.2 m/s: by default 2.12 at level index 2, then
  // capped from index 3.
  limits.maxReverseSpeed = std::min(2.2f, OpponentSpeed());
  limits.goalSpeed = 1.0f;
  limits.maxLateralAcceleration = 0.8f;
  DrivePlan plan = PlanDrive(*car, planner_.planner, 0.2f, limits);
  if (!plan.ok()) {
    engine::log::Warning("opponent: no drive to the spot: {}", plan.problem);
    return false;
  }
  // Has to be set before the waypoints are built, as they are placed for this point and
  // FixedUpdate measures from it.
  if (auto* controller = car->GetComponent<CarController>()) ai->trackingZ = RearAxleZ(*controller);
  // The planned path is dense: waypoints pass close by, and the look-ahead stays short in tight lots.
  ai->waypointRadius = 0.6f;
  ai->lookAhead = 2.4f;
  ai->path = Waypoints(plan.path, car->transform().position().y, ai->trackingZ);
  ai->Restart();
  ai->SetEnabled(true);
  return true;
}

void AiManager::FixedUpdate() {
  GameObject* car = AiPlayer.get();
  AiCarController* ai = AiController.get();
  if (!racing_ || !car || !ai) return;
  auto* body = car->GetComponent<engine::Rigidbody>();
  auto* controller = car->GetComponent<CarController>();
  if (!body || !controller || body->isKinematic()) return;  // parked, or the race is over
  float dt = float(engine::Time::fixedDeltaTime);
  // A gear change holds the car still for a moment and must not count as being stuck.
  bool still = std::abs(controller->forwardSpeed()) < 0.15f && !controller->changingGear();
  stuckFor_ = still ? stuckFor_ + dt : 0;
  const std::vector<AiWaypoint>& path = ai->path;
  // An index past the end is held to the last waypoint. An empty path gives 0, which offPath does
  // not read.
  int at = std::clamp(ai->currentWaypoint(), 0, std::max(0, int(path.size()) - 1));
  engine::Vec3 pos = car->transform().TransformPoint({0, 0, ai->trackingZ});
  bool offPath = !path.empty() && glm::length(glm::vec2(pos.x - path[size_t(at)].position.x,
                                                        pos.z - path[size_t(at)].position.z)) > kAiOffPathMetres;
  // Once the limit is reached the car keeps its current path, with no more backing off or
  // planning.
  if (drives_ >= kMaxDrives) return;
  if (stuckFor_ > kAiStuckSeconds && !backingOff_) {
    // Wedged against something (or pushed there): move off it the other way, then plan again.
    stuckFor_ = 0;
    BackOff(controller->gear() == CarController::kReverse);
  } else if (stuckFor_ > kAiStuckSeconds || offPath || ai->reachedGoal()) {
    // Reached when a back-off has itself got stuck, the car has strayed, or a drive or back-off
    // has run to its end.
    stuckFor_ = 0;
    backingOff_ = false;
    DriveOpponent();
  }
}

void AiManager::BackOff(bool forwards) {
  GameObject* car = AiPlayer.get();
  AiCarController* ai = AiController.get();
  constexpr float kBackOffMetres = 1.5f;
  // The target lies 1.5 m away, inside kAiOffPathMetres, so the back-off does not at once count as
  // off the path. The caller has already checked car and controller.
  engine::Vec3 to = car->transform().TransformPoint({0, 0, ai->trackingZ + (forwards ? kBackOffMetres : -kBackOffMetres)});
  ai->path = {{to, 4.0f, !forwards}};
  ai->Restart();
  backingOff_ = true;
}

void AiManager::CheckWiring(engine::Wiring& wiring) const {
  wiring.Need(AiCarParent, "AiCarParent");
  wiring.Need(NoCoinPanel, "NoCoinPanel");
  wiring.Need(AiSelectionPanel, "AiSelectionPanel");
}
