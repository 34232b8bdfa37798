#include "camera/ParkingViews.h"

#include <algorithm>
#include <cmath>

#include "camera/AutoCam.h"
#include "camera/CameraClearance.h"
#include "camera/camera_math.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/vehicle.h"
#include "state/PrefKeys.h"

using engine::Quat;
using engine::Vec3;

namespace {

// The top view: high enough to hold the car and the spot (the screen's shorter side shows about
// half the height on either side of the middle), within these bounds; beyond its reach it looks
// at the car and as far toward the spot as it can.
constexpr float kTopMin = 13, kTopMax = 40, kTopMargin = 6.0f, kHalfViewPerHeight = 0.5f;
// The fly-over: how far before the spot and how high it looks down on it, and the shares of its
// time spent going out and looking.
constexpr float kFlyBack = 7, kFlyHeight = 13, kFlyOut = 0.35f, kFlyLook = 0.6f;

constexpr float kSettled = 0.5f;
// The rear view: its height over the ground in car heights, how far back of the car's middle in car
// lengths, and how far behind the bumper it looks (m).
constexpr float kRearHeight = 2.7f, kRearBack = 0.2f, kRearLook = 2.0f;  // m between the rig and the car it follows

float Smooth(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }

}  // namespace

const char* ParkingViews::ViewName(View view) {
  switch (view) {
    case View::Top: return "top";
    case View::Rear: return "rear";
    default: return "chase";
  }
}

ParkingViews::View ParkingViews::StoredView() {
  int v = engine::PlayerPrefs::GetInt(PrefKeys::CameraView);
  return v >= 0 && v < kViewCount ? View(v) : View::Chase;
}

void ParkingViews::Choose(View view) {
  chosen_ = view;
  engine::PlayerPrefs::SetInt(PrefKeys::CameraView, int(view));
}

void ParkingViews::Cycle() {
  // A press always changes the picture: a view that would show what is shown now is passed over,
  // and so is the rear view until the car reverses (it shows the chase view until then).
  View next = chosen_;
  for (int i = 0; i < kViewCount; ++i) {
    next = View((int(next) + 1) % kViewCount);
    bool same = Resolved(next) == Resolved(chosen_) || (next == View::Rear && Resolved(next) != View::Rear);
    if (!same) break;
  }
  Choose(next);
}


void ParkingViews::Start() {
  clearance_ = GetComponent<CameraClearance>();
  rig_ = GetComponentInParent<AbstractTargetFollower>();
  chaseOffset_ = transform().localPosition();
  chaseRotation_ = transform().localRotation();
  chosen_ = StoredView();
  // The stored view is there from the first frame.
  shown_ = Wanted();
  from_ = PoseOf(shown_);
}

void ParkingViews::ReadCar() {
  const AbstractTargetFollower* rig = rig_.get();
  const engine::Rigidbody* body = rig ? rig->targetRigidbody.get() : nullptr;
  if (!body || carRead_.get() == &body->transform()) return;
  carRead_ = &body->transform();
  for (auto* box : body->gameObject()->GetComponentsInChildren<engine::BoxCollider>(true)) {
    if (box->isTrigger()) continue;
    Vec3 s = box->size() * box->transform().lossyScale();
    carLength_ = std::abs(s.z);
    carHeight_ = std::abs(s.y) + (box->center().y - s.y / 2);
    break;
  }
}

bool ParkingViews::RigReachedCar() {
  if (rigReached_) return true;
  const engine::Transform* target = rig_ ? rig_->Target() : nullptr;
  engine::Transform* pivot = transform().parent();
  engine::Transform* rigRoot = pivot ? pivot->parent() : nullptr;
  // Once there it stays so: the rig trails a moving car by more than that, and the view stays chosen.
  rigReached_ = target && rigRoot && glm::length(rigRoot->position() - target->position()) <= kSettled;
  return rigReached_;
}

ParkingViews::View ParkingViews::Resolved(View view) const {
  const auto* cam = dynamic_cast<const AutoCam*>(rig_.get());
  if (cam && cam->Parked) return View::Chase;
  if (view == View::Rear) {
    const engine::Rigidbody* body = rig_ ? rig_->targetRigidbody.get() : nullptr;
    const auto* car = body ? body->GetComponent<CarController>() : nullptr;
    return car && car->gear() == CarController::kReverse ? View::Rear : View::Chase;
  }
  return view;
}

ParkingViews::View ParkingViews::Wanted() {
  // Until the rig has come to the car (a level's first moments) its sight lines start off the car.
  if (!RigReachedCar()) return View::Chase;
  return Resolved(chosen_);
}

ParkingViews::Pose ParkingViews::PoseOf(View view) const {
  Pose pose;
  pose.offset = chaseOffset_;
  engine::Transform* pivot = transform().parent();
  engine::Transform* rigRoot = pivot ? pivot->parent() : nullptr;
  const engine::Rigidbody* body = rig_ ? rig_->targetRigidbody.get() : nullptr;
  if (view == View::Chase || !pivot || !rigRoot || !body) return pose;
  Vec3 car = body->transform().position();  // the car's root stands on its ground
  Vec3 ahead = Flat(rigRoot->forward());
  if (glm::dot(ahead, ahead) < 1e-6f) ahead = {0, 0, 1};
  ahead = glm::normalize(ahead);
  if (view == View::Rear) {
    // Over the boot, low, looking down past the car's back onto the ground it backs into (the
    // guide lines' first metres).
    Vec3 place = car + Vec3(0, carHeight_ * kRearHeight, 0) - ahead * (carLength_ * kRearBack);
    pose.offset = pivot->InverseTransformPoint(place);
    pose.aims = true;
    pose.aim = car - ahead * (carLength_ * 0.5f + kRearLook);
    pose.up = {0, 1, 0};
    return pose;
  }
  // Top: over the middle of the car and the spot, the car's heading up the screen (or north, as
  // the player chose).
  Vec3 middle = car;
  float height = kTopMin;
  if (const engine::Transform* s = spot.get()) {
    Vec3 toSpot = Flat(s->position() - car);
    float d = glm::length(toSpot);
    float reach = (kTopMax * kHalfViewPerHeight - kTopMargin) * 2;
    middle = car + toSpot * (d > reach ? 0.5f * reach / d : 0.5f);
    height = std::clamp((std::min(d, reach) * 0.5f + kTopMargin) / kHalfViewPerHeight, kTopMin, kTopMax);
  }
  pose.offset = pivot->InverseTransformPoint(middle + Vec3(0, height, 0));
  pose.aims = true;
  pose.aim = middle;
  pose.up = engine::PlayerPrefs::GetInt(PrefKeys::TopViewNorthUp) == 1 ? Vec3(0, 0, 1) : ahead;
  return pose;
}

bool ParkingViews::PlayerActs() const {
  for (const engine::Touch& t : engine::Input::touches())
    if (t.phase == engine::TouchPhase::Began) return true;
  if (engine::Input::GetMouseButtonDown(0)) return true;
  const engine::Rigidbody* body = rig_ ? rig_->targetRigidbody.get() : nullptr;
  const auto* car = body ? body->GetComponent<CarController>() : nullptr;
  return car && (car->input.throttle > 0 || car->input.brake > 0 || car->input.steering != 0);
}

void ParkingViews::StartFlyover() {
  if (!spot || !rig_) return;
  flyoverLeft_ = flyoverSeconds;
  flyStart_ = transform().position();
  flyStartRotation_ = transform().rotation();
  if (CameraClearance* c = clearance_.get()) c->SetEnabled(false);
}

void ParkingViews::SkipFlyover() {
  if (flyoverLeft_ <= 0) return;
  flyoverLeft_ = 0;
  transform().SetLocalPosition(chaseOffset_);
  transform().SetLocalRotation(chaseRotation_);
  if (CameraClearance* c = clearance_.get()) c->SetEnabled(true);
  shown_ = Wanted();
  from_ = PoseOf(shown_);
  sinceChange_ = 1e9f;
}

void ParkingViews::Fly(float dt) {
  engine::Transform* pivot = transform().parent();
  const engine::Transform* s = spot.get();
  if (!pivot || !s || PlayerActs()) {
    SkipFlyover();
    return;
  }
  flyoverLeft_ -= dt;
  if (flyoverLeft_ <= 0) {
    SkipFlyover();
    return;
  }
  float t = 1 - flyoverLeft_ / flyoverSeconds;
  Vec3 target = s->position();
  Vec3 back = Flat(flyStart_ - target);
  back = glm::dot(back, back) > 1e-6f ? glm::normalize(back) : Vec3(0, 0, -1);
  Vec3 over = target + back * kFlyBack + Vec3(0, kFlyHeight, 0);
  Quat overLook = cam::LookRotation(target - over);
  Vec3 home = pivot->TransformPoint(chaseOffset_);
  Quat homeLook = pivot->rotation() * chaseRotation_;
  Vec3 at;
  Quat look;
  if (t < kFlyOut) {
    float k = Smooth(t / kFlyOut);
    at = cam::Lerp(flyStart_, over, k);
    look = cam::Slerp(flyStartRotation_, overLook, k);
  } else if (t < kFlyLook) {
    at = over;
    look = overLook;
  } else {
    float k = Smooth((t - kFlyLook) / (1 - kFlyLook));
    at = cam::Lerp(over, home, k);
    look = cam::Slerp(overLook, homeLook, k);
  }
  transform().SetPositionAndRotation(at, look);
}

void ParkingViews::LateUpdate() {
  ReadCar();
  float dt = float(engine::Time::deltaTime());
  if (flyoverLeft_ > 0) {
    Fly(dt);
    return;
  }
  CameraClearance* clearance = clearance_.get();
  if (!clearance) return;
  View want = Wanted();
  Pose to = PoseOf(want);
  if (want != shown_) {
    // A change of view glides from where the camera is: its own aim when it did not aim.
    from_.offset = transform().localPosition();
    from_.aims = true;
    from_.aim = transform().position() + transform().forward() * 10.0f;
    from_.up = transform().up();
    shown_ = want;
    sinceChange_ = 0;
    clearance->PlaceAtOnce();
  }
  sinceChange_ += dt;
  float k = Smooth(sinceChange_ / std::max(transitionSeconds, 1e-3f));
  if (k >= 1) {
    clearance->SetView(to.offset, to.aims, to.aim, to.up);
    return;
  }
  // The chase view aims along its own rotation while it is blended with another.
  if (!to.aims) {
    engine::Transform* pivot = transform().parent();
    Quat chase = pivot ? pivot->rotation() * chaseRotation_ : chaseRotation_;
    Vec3 place = pivot ? pivot->TransformPoint(to.offset) : to.offset;
    to.aim = place + chase * Vec3(0, 0, 10);
    to.up = chase * Vec3(0, 1, 0);
  }
  clearance->SetView(cam::Lerp(from_.offset, to.offset, k), true, cam::Lerp(from_.aim, to.aim, k),
                     glm::normalize(cam::Lerp(from_.up, to.up, k) + Vec3(0, 1e-3f, 0)));
}
