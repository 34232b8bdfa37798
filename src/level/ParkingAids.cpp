/*
 * Fits the player's car with its parking aids, then keeps them in step with play. The frame update
 * retries the setup until a car and level exist; after that it switches the sensors and guide
 * lines with the HUD, looks for a new spot when the current one goes, and holds the car to the
 * slow class in tight places. Level events come in by subscription and feed the record behind the
 * show-me offer. The summary reports what setup and play have gathered.
 */
#include "level/ParkingAids.h"

#include <algorithm>
#include <limits>

#include "camera/ParkingViews.h"
#include "garage/CarProperties.h"
#include "level/ColourSafeSpot.h"
#include "level/DrivePlan.h"
#include "level/GameManager.h"
#include "level/GuideLines.h"
#include "level/HudManager.h"
#include "level/ParkingSensors.h"
#include "level/ProximityBars.h"
#include "level/SpotPointer.h"
#include "level/WayShower.h"
#include "menu/MainMenuManager.h"
#include "platform/object_helpers.h"
#include "platform/physics.h"
#include "platform/vehicle.h"
#include "platform/wiring.h"
#include "settings/AidSettings.h"
#include "settings/SoundsManager.h"
#include "state/LevelRules.h"
#include "state/PrefKeys.h"

using engine::GameObject;
using engine::PlayerPrefs;

namespace {

constexpr float kSpotLookInterval = 0.5f;  // s between looks for the spot once it has gone

const char* SensorName(int item) {
  switch (item) {
    case 1: return "front";
    case 2: return "dual";
    case 3: return "all-round";
    default: return "basic";
  }
}

// Wheel rest positions give the axles: front wheels at z = 1.3 and rear ones at -1.2 make a
// wheelbase of 2.5. With no wheels, or all on one axle, front is not beyond rear and the default
// geometry stays.
GuideLines::Geometry GeometryOf(const GameObject& car) {
  GuideLines::Geometry g;
  if (const auto* controller = car.GetComponent<CarController>()) {
    float front = -1e9f, rear = 1e9f;
    for (const CarWheel& w : controller->wheels) front = std::max(front, w.restPosition.z), rear = std::min(rear, w.restPosition.z);
    if (front > rear) g.wheelbase = front - rear, g.rearAxleZ = rear;
  }
  for (auto* box : car.GetComponentsInChildren<engine::BoxCollider>(true)) {
    if (box->isTrigger()) continue;
    engine::Vec3 half = box->size() * 0.5f;
    g.halfWidth = half.x;
    // The box's offset, its centre and its half length add up to the car's frame only for an
    // unturned, unscaled box on a direct child of the car. An offset of 0.1 with a half length of
    // 2.1 puts the bumper at -2.0.
    g.rearBumperZ = box->transform().localPosition().z + box->center().z - half.z;
    break;
  }
  return g;
}

}  // namespace

void ParkingAids::Awake() {
  token_ = LevelEvents::Subscribe([self = engine::Handle<ParkingAids>(this)](const LevelEvent& e) {
    if (ParkingAids* aids = self.get()) aids->OnLevelEvent(e);
  });
}

void ParkingAids::OnDestroy() { LevelEvents::Unsubscribe(token_); }

// Fails only before anything has been added to the car, so it can be called again until it
// succeeds without leaving duplicate components behind.
bool ParkingAids::SetUp() {
  GameManager* gm = GameManager::gm.get();
  GameObject* car = gm ? gm->Player.get() : nullptr;
  if (!car || !gm->Levels) return false;

  const auto* look = car->GetComponent<CarProperties>();
  int number = look ? look->CarNumber() : PlayerPrefs::GetInt(PrefKeys::SelectedCar);
  // The clamp keeps a stored value outside 0 to 3 from reaching the sensor fit.
  sensorItem_ = std::clamp(PlayerPrefs::GetInt(PrefKeys::CarSensor(number)), 0, 3);
  auto* sensors = car->AddComponent<ParkingSensors>();
  sensors->fit = ParkingSensors::FitFor(sensorItem_);
  if (SoundsManager* sounds = SoundsManager::instance.get()) sensors->beeper = sounds->ReverseSoundSource;
  sensors_ = sensors;
  if (ProximityBars* b = bars.get()) b->sensors = sensors;

  GameObject* lines = GameObject::Create("GuideLines", &car->transform());
  auto* guides = lines->AddComponent<GuideLines>();
  guides->geometry = GeometryOf(*car);
  guides_ = guides;

  // Has to run before the flyover, which needs the spot found and handed to the views.
  FollowSpot();
  // The opening look at the spot, the first time the level is played.
  std::string seen = PrefKeys::LevelFlyoverSeen(PlayerPrefs::GetString(PrefKeys::Mode), MainMenuManager::currentLevel);
  // The level is marked as seen only when the flyover really starts; with no views or no spot it
  // stays due for another time.
  if (ParkingViews* v = views.get(); v && spot_ && PlayerPrefs::GetInt(seen) == 0) {
    v->StartFlyover();
    PlayerPrefs::SetInt(seen, 1);
  }
  if (WayShower::TakeRequest()) {
    GameObject* holder = GameObject::Create("ShowMe");
    holder->AddComponent<WayShower>()->car = car;
    showingWay_ = true;
  }
  return true;
}

// Aims the views and the pointer at the shown spot nearest the car, or at nothing when none is
// shown.
void ParkingAids::FollowSpot() {
  GameObject* car = GameManager::gm ? GameManager::gm->Player.get() : nullptr;
  if (!car) return;
  GameObject* nearest = nullptr;
  float best = std::numeric_limits<float>::max();
  for (GameObject* s : ShownParkingPoints()) {
    // This runs again whenever the spot goes, so the check keeps a spot from getting a second
    // copy.
    if (!s->GetComponent<ColourSafeSpot>()) s->AddComponent<ColourSafeSpot>();
    float d = glm::length(s->transform().position() - car->transform().position());
    if (d < best) best = d, nearest = s;
  }
  spot_ = nearest;
  engine::Transform* at = nearest ? &nearest->transform() : nullptr;
  if (ParkingViews* v = views.get()) v->spot = at;
  if (SpotPointer* p = pointer.get()) p->spot = at;
}

void ParkingAids::Update() {
  // Nothing below runs until the setup has succeeded once.
  if (!setUp_ && !(setUp_ = SetUp())) return;
  GameManager* gm = GameManager::gm.get();
  bool driving = gm && engine::IsShown(gm->HudPanel) && engine::IsShown(gm->Player);
  if (ParkingSensors* s = sensors_.get()) s->active = driving;
  if (GuideLines* g = guides_.get()) {
    g->active = driving;
    // Latches: guides shown for a single frame still count as used in the summary.
    guidesUsed_ = guidesUsed_ || g->shown();
  }
  const ParkingViews* v = views.get();
  bool flying = v && v->flyingOver();
  if (engine::IsShown(flyoverHint) != flying) engine::Show(flyoverHint, flying);
  // The timer also runs down while the spot is shown, so a spot that goes after half a second or
  // more is replaced at once, such as by the second of two points. Only while none is found do the
  // looks wait for the interval.
  spotCheck_ -= float(engine::Time::deltaTime());
  if (!engine::IsShown(spot_) && spotCheck_ <= 0) {
    spotCheck_ = kSpotLookInterval;
    FollowSpot();
  }
  Assist();
}

void ParkingAids::Assist() {
  GameManager* gm = GameManager::gm.get();
  CarController* car = gm ? gm->PlayerController.get() : nullptr;
  if (!car) return;
  const HudManager::SpeedClass& slow = HudManager::kSlow;
  bool tight = false;
  // With the switch off or the HUD hidden, tight stays false, which also releases a car already
  // being held.
  if (AidSettings::On(AidSettings::Switch::SlowAssist) && engine::IsShown(gm->HudPanel)) {
    const ParkingSensors* s = sensors_.get();
    tight = s && s->nearest() < kTightGap;
    if (const GameObject* spot = spot_.get())
      tight = tight || glm::length(spot->transform().position() - car->transform().position()) < kTightSpotDistance;
  }
  // Both values must match the slow class; this is how a class picked while the car is held is
  // noticed.
  bool capped = car->maxspeed == slow.maxspeed && car->maxEngineTorque == slow.maxEngineTorque;
  // A car already at or below the slow speed is left as it is. After a faster pick the car no
  // longer counts as capped, so this branch runs again and saves the new values.
  if (tight && !capped && car->maxspeed > slow.maxspeed) {
    // Held to the slow class; a class the player picks meanwhile is the one given back.
    savedMaxSpeed_ = car->maxspeed;
    savedTorque_ = car->maxEngineTorque;
    car->maxspeed = slow.maxspeed;
    car->maxEngineTorque = slow.maxEngineTorque;
    assisting_ = assistUsed_ = true;
  } else if (!tight && assisting_) {
    // Gives back the saved values only if the slow ones are still in place; otherwise the player's
    // own pick stands.
    if (capped) car->maxspeed = savedMaxSpeed_, car->maxEngineTorque = savedTorque_;
    assisting_ = false;
  }
}

void ParkingAids::OnLevelEvent(const LevelEvent& event) {
  if (event.kind == LevelEvent::Kind::Fail || event.kind == LevelEvent::Kind::AiFail) {
    // Recorded before the offer is looked up, so the answer takes this failure into account.
    WayShower::RecordFail();
    // The opponent scene keeps the button hidden even when the offer stands.
    bool opponent = engine::SceneManager::GetActiveScene().buildIndex == LevelRules::kOpponentScene;
    engine::Show(showMeButton, WayShower::Offered() && !opponent);
  }
  if (event.kind == LevelEvent::Kind::Complete) WayShower::RecordComplete();
}

// Guides and slow assist are listed if they were used at any time, the last two switches by their
// setting at the time of the call. Sensor item 2 with guides used and nothing else gives
// "sensors:dual,guides".
std::string ParkingAids::Summary() const {
  std::string out = std::string("sensors:") + SensorName(sensorItem_);
  if (const ParkingViews* v = views.get()) out += std::string(",view:") + ParkingViews::ViewName(v->chosen());
  if (guidesUsed_) out += ",guides";
  if (showingWay_) out += ",show-me";
  if (assistUsed_) out += ",slow-assist";
  if (AidSettings::On(AidSettings::Switch::ColourSafeSpot)) out += ",colour-safe";
  if (AidSettings::On(AidSettings::Switch::LargeControls)) out += ",large-controls";
  return out;
}

void ParkingAids::CheckWiring(engine::Wiring& wiring) const {
  wiring.Need(bars, "bars");
  wiring.Need(pointer, "pointer");
  wiring.Need(showMeButton, "showMeButton");
  wiring.Need(flyoverHint, "flyoverHint");
  wiring.Need(views, "views");
}
