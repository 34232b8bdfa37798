/*
 * Turns level events into a three-star rating. Physics steps sample the car's velocity, crash
 * events add to a count, and the first park event measures the car against the nearest shown spot
 * and fixes the verdict. Completion then totals the stars, publishes them, sounds them and stores
 * the best. The clean star needs the park event to come before completion, because the verdict
 * starts out all false.
 */
#include "level/LevelRating.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "level/DrivePlan.h"
#include "level/GameManager.h"
#include "menu/MainMenuManager.h"
#include "platform/object_helpers.h"
#include "platform/physics.h"
#include "platform/wiring.h"
#include "settings/SoundsManager.h"
#include "state/AcrossLevels.h"
#include "state/PrefKeys.h"

using engine::GameObject;
using engine::Transform;
using engine::Vec2;
using engine::Vec3;

namespace {

// Null when there is no solid box; both callers then keep their default measures.
const engine::BoxCollider* SolidBox(const GameObject& o) {
  for (auto* box : o.GetComponentsInChildren<engine::BoxCollider>(true))
    if (!box->isTrigger()) return box;
  return nullptr;
}

// A spot without a parent is its own frame. The bay and the car's corners both go through here, so
// they are compared in the same axes.
const Transform& RootOf(const GameObject& spot) {
  const Transform* parent = spot.transform().parent();
  return parent ? *parent : spot.transform();
}

}  // namespace

park_rating::Bay LevelRating::BayOf(const GameObject& spot) {
  park_rating::Bay bay;
  const Transform& root = RootOf(spot);
  float touchHalfWidth = 1.1f;
  if (const engine::BoxCollider* box = SolidBox(spot)) {
    // The touch box in the root's frame (it stands unturned in its root).
    Vec3 at = spot.transform().localPosition() + box->center();
    Vec3 half = box->size() * 0.5f;
    touchHalfWidth = half.x;
    // The face farther from the root's origin counts, whichever side the box stands on: a box
    // centred at z = 2.3 with a half depth of 0.3 reaches 2.6, which gives 2.7.
    bay.halfDepth = std::max(std::abs(at.z - half.z), std::abs(at.z + half.z)) + 0.1f;
  }
  // The side lines: the guide groups under child 1 stand on them.
  float lines = 0;
  // The root must be a real parent, or the spot's own children would be taken for guides. The
  // outermost offset wins, left or right.
  if (&root != &spot.transform() && root.childCount() > 1)
    for (int i = 0; i < root.GetChild(1)->childCount(); ++i)
      lines = std::max(lines, std::abs(root.GetChild(1)->GetChild(i)->localPosition().x));
  // With neither guides nor a solid box this gives 1.1 + 0.3 = 1.4, the default half width of a
  // bay.
  bay.halfWidth = lines > 0 ? lines : touchHalfWidth + 0.3f;
  return bay;
}

park_rating::Touch LevelRating::TouchOf(const GameObject& car, const GameObject& spot, Vec3 velocity) {
  park_rating::Touch touch;
  touch.speed = glm::length(velocity);
  const Transform& root = RootOf(spot);
  auto inBay = [&](Vec3 world) {
    Vec3 p = root.InverseTransformPoint(world);
    return Vec2(p.x, p.z);
  };
  if (const engine::BoxCollider* box = SolidBox(car)) {
    const Transform& t = box->transform();
    Vec3 c = box->center(), h = box->size() * 0.5f;
    int i = 0;
    // The four corners are taken in the box's own frame and then carried into the bay's, so a car
    // standing askew gives a turned footprint. Height can stay 0 as the bay's frame is read only
    // in x and z.
    for (float sx : {-1.0f, 1.0f})
      for (float sz : {-1.0f, 1.0f}) touch.corners[size_t(i++)] = inBay(t.TransformPoint({c.x + sx * h.x, 0, c.z + sz * h.z}));
  }
  // Two points are converted and subtracted, so the root's position cancels out. With x as the
  // first argument, 0 degrees is along the bay's +z and 90 towards its +x.
  Vec2 from = inBay(car.transform().position()), ahead = inBay(car.transform().position() + car.transform().forward());
  touch.axisDegrees = glm::degrees(std::atan2(ahead.x - from.x, ahead.y - from.y));
  touch.travelZ = inBay(car.transform().position() + velocity).y - from.y;
  return touch;
}

// Clearing the stars first keeps an earlier level's result from showing for a level that is never
// completed. The callback holds a handle, not a bare pointer, so it does nothing once the
// component is gone.
void LevelRating::Awake() {
  AcrossLevels::memory.lastStars = 0;
  token_ = LevelEvents::Subscribe([self = engine::Handle<LevelRating>(this)](const LevelEvent& e) {
    if (LevelRating* r = self.get()) r->OnLevelEvent(e);
  });
}

void LevelRating::OnDestroy() { LevelEvents::Unsubscribe(token_); }

void LevelRating::FixedUpdate() {
  GameManager* gm = GameManager::gm.get();
  GameObject* car = gm ? gm->Player.get() : nullptr;
  auto* body = car ? car->GetComponent<engine::Rigidbody>() : nullptr;
  // A kinematic body is skipped so that the approach velocity survives the stop; JudgePark needs
  // that one for the speed and the direction of travel.
  if (body && !body->isKinematic()) velocity_ = body->velocity();
}

void LevelRating::OnLevelEvent(const LevelEvent& event) {
  switch (event.kind) {
    case LevelEvent::Kind::Crash: ++crashes_; break;
    case LevelEvent::Kind::Parked: JudgePark(); break;
    case LevelEvent::Kind::Complete:
      // Must be set before the stars are totalled: the other two count only on a finished level.
      rating_.finished = true;
      if (!judged_) rating_.noCrash = crashes_ == 0;  // finished without touching a spot (a level event)
      AcrossLevels::memory.lastStars = rating_.stars();
      ShowRating();
      ChimeStars();
      StoreBest();
      break;
    default: break;
  }
}

void LevelRating::JudgePark() {
  GameManager* gm = GameManager::gm.get();
  GameObject* car = gm ? gm->Player.get() : nullptr;
  // Only the first park is judged. Without a car the flag stays unset, so a later park event can
  // still be judged.
  if (!car || judged_) return;
  // The spot touched: the shown parking box nearest the car.
  GameObject* spot = nullptr;
  float best = std::numeric_limits<float>::max();
  for (GameObject* s : ShownParkingPoints()) {
    float d = glm::length(s->transform().position() - car->transform().position());
    if (d < best) best = d, spot = s;
  }
  // Set even when no spot is shown; the verdict then stays all false and the clean star is missed.
  judged_ = true;
  if (spot) verdict_ = park_rating::Judge(BayOf(*spot), TouchOf(*car, *spot, velocity_));
  rating_.noCrash = crashes_ == 0;
  rating_.clean = verdict_.clean();
  // The congratulation comes before the completion: it already shows the stars the level will have.
  ShowRating();
}

void LevelRating::ShowRating() {
  // Works on a copy, so showing the stars at the park does not mark the level itself as finished.
  park_rating::Rating r = rating_;
  r.finished = true;  // shown only once the car has parked
  const bool earned[3] = {true, r.noCrash, r.clean};
  const std::string said[3] = {park_rating::FinishedText(), park_rating::CrashText(crashes_), park_rating::ParkText(verdict_)};
  for (const engine::ObjectHandle& handle : starRows) {
    GameObject* row = handle.get();
    if (!row) continue;
    for (int i = 0; i < 3 && i < row->transform().childCount(); ++i) {
      GameObject* star = row->transform().GetChild(i)->gameObject();
      if (auto* image = star->GetComponent<engine::UiImage>()) image->color = earned[i] ? earnedColor : missedColor;
      if (star->transform().childCount() > 0)
        if (engine::Text* label = engine::LabelOf(star->transform().GetChild(0)->gameObject())) label->text = said[i];
    }
  }
  if (engine::Text* line = engine::LabelOf(subtitle.get())) line->text = SubtitleText(r, crashes_, verdict_);
}

std::string LevelRating::SubtitleText(const park_rating::Rating& rating, int crashes, const park_rating::Verdict& verdict) {
  if (rating.stars() == 3) return "Nicely parked";
  // Short of three stars it says what the missing ones were for.
  std::string missed;
  if (!rating.noCrash) missed = park_rating::CrashText(crashes);
  if (!rating.clean) {
    std::string park = park_rating::ParkText(verdict);
    // The park text becomes the second half of a sentence here: two crashes and a crooked park
    // read "Parked: 2 scratches, not straight".
    if (!missed.empty()) park[0] = char(std::tolower(static_cast<unsigned char>(park[0])));
    missed += (missed.empty() ? "" : ", ") + park;
  }
  return missed.empty() ? "Parked" : "Parked: " + missed;
}

// Each chime is invoked under its own name, and three stars sound at 0.3, 0.6 and 0.9 s.
void LevelRating::ChimeStars() {
  // One chime per star earned, one after another as the complete panel opens.
  for (int i = 0; i < rating_.stars(); ++i)
    Invoke("StarChime" + std::to_string(i), kChimeSeconds * float(i + 1), [] {
      if (SoundsManager* s = SoundsManager::instance.get()) s->PlayByName("star");
    });
}

void LevelRating::StoreBest() {
  std::string key = PrefKeys::LevelStars(engine::PlayerPrefs::GetString(PrefKeys::Mode), MainMenuManager::currentLevel);
  int stars = rating_.stars();
  // An equal or lower rating leaves the stored one alone, so replaying a level cannot lose stars.
  if (stars > engine::PlayerPrefs::GetInt(key)) engine::PlayerPrefs::SetInt(key, stars);
}

void LevelRating::CheckWiring(engine::Wiring& wiring) const {
  wiring.NeedEach(starRows, "starRows");
  wiring.Need(subtitle, "subtitle");
}
