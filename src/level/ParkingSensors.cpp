#include "level/ParkingSensors.h"

#include <algorithm>
#include <cmath>

#include "level/NoParking.h"
#include "level/OpenNextPoint.h"
#include "platform/physics.h"
#include "platform/vehicle.h"

using engine::Vec3;

namespace {

// Rays start this far inside the body's face, so an obstacle pressed against the bumper (or a
// little into it) still reads as touching.
constexpr float kInset = 0.25f;
// The rays run at about bumper height: above painted zones and kerbs, below the roof of a low car.
constexpr float kRayHeight = 0.6f;
// Beeps: the period at the continuous gap and how fast it grows with the gap, its longest, and the
// share of a period the tone sounds.
constexpr float kShortestPeriod = 0.12f, kPeriodPerMetre = 0.45f, kLongestPeriod = 1.0f;
constexpr float kToneShare = 0.5f;
// The beeper clip is 0.45 s of tone and then silence: the continuous tone restarts it before it ends.
constexpr float kToneRestart = 0.4f;
// The rays are cast 10 times a second, as a car's sensors sample; the beeper keeps its own time.
constexpr float kMeasureInterval = 0.1f;

// A ray that meets a parking point ends there: the car parks as it touches one, so nothing behind
// it matters, and a zone painted on the ground is no obstacle either.
bool EndsTheRay(const engine::GameObject& o) {
  return o.CompareTag("Finish") || o.CompareTag("Finish2") || o.GetComponent<OpenNextPoint>() || o.GetComponent<NoParking>();
}

}  // namespace

ParkingSensors::Fit ParkingSensors::FitFor(int sensorItem) {
  switch (sensorItem) {
    case 1: return {{2.5f, 1.5f, 0, 0}};
    case 2: return {{2.5f, 2.5f, 0, 0}};
    case 3: return {{3.0f, 3.0f, 1.2f, 1.2f}};
    default: return {{1.5f, 1.5f, 0, 0}};
  }
}

float ParkingSensors::BeepPeriod(float gap) {
  if (!std::isfinite(gap)) return -1;
  if (gap < kContinuousGap) return 0;
  return std::min(kShortestPeriod + (gap - kContinuousGap) * kPeriodPerMetre, kLongestPeriod);
}

float ParkingSensors::nearest() const { return *std::min_element(gaps_.begin(), gaps_.end()); }

void ParkingSensors::Start() {
  body_ = GetComponent<engine::Rigidbody>();
  ReadBody();
}

bool ParkingSensors::ReadBody() {
  for (auto* box : gameObject()->GetComponentsInChildren<engine::BoxCollider>(true)) {
    if (box->isTrigger()) continue;
    bodyBox_ = &box->transform();
    boxCenter_ = box->center();
    boxHalf_ = box->size() * 0.5f;
    return true;
  }
  return false;
}

float ParkingSensors::Cast(Vec3 origin, Vec3 direction, float inset, float reach) const {
  // The ray starts inside the car's own body and passes through it.
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(origin, direction, inset + reach, &hit, engine::QueryTriggers::Ignore, body_.get())) return kNone;
  const engine::GameObject* other = hit.gameObject();
  if (!other || EndsTheRay(*other)) return kNone;
  return std::max(0.0f, hit.distance - inset);
}

void ParkingSensors::Measure() {
  gaps_.fill(kNone);
  engine::Transform* box = bodyBox_.get();
  if (!active || !box) return;
  const Vec3 c = boxCenter_, h = boxHalf_;
  const float y = std::clamp(kRayHeight, c.y - h.y + 0.05f, c.y + h.y - 0.05f);
  auto ray = [&](Side side, Vec3 local, Vec3 axis, float halfDepth) {
    float reach = fit.reach[size_t(side)];
    float inset = std::min(kInset, halfDepth * 0.5f);
    Vec3 origin = box->TransformPoint(local - axis * inset);
    Vec3 direction = glm::normalize(box->TransformDirection(axis));
    float& gap = gaps_[size_t(side)];
    gap = std::min(gap, Cast(origin, direction, inset, reach));
  };
  for (float across : {-0.8f, 0.0f, 0.8f}) {
    if (fit.Has(Front)) ray(Front, {c.x + across * h.x, y, c.z + h.z}, {0, 0, 1}, h.z);
    if (fit.Has(Rear)) ray(Rear, {c.x + across * h.x, y, c.z - h.z}, {0, 0, -1}, h.z);
  }
  for (float along : {-0.5f, 0.5f}) {
    if (fit.Has(Left)) ray(Left, {c.x - h.x, y, c.z + along * h.z}, {-1, 0, 0}, h.x);
    if (fit.Has(Right)) ray(Right, {c.x + h.x, y, c.z + along * h.z}, {1, 0, 0}, h.x);
  }
}

void ParkingSensors::Update() {
  float dt = float(engine::Time::deltaTime());
  sinceMeasure_ += dt;
  if (sinceMeasure_ >= kMeasureInterval || !active) {
    Measure();
    sinceMeasure_ = 0;
  }
  Sound(dt);
}

void ParkingSensors::OnDisable() { Silence(); }

void ParkingSensors::Silence() {
  if (sounding_)
    if (engine::AudioSource* source = beeper.get()) source->Stop();
  sounding_ = false;
  sinceBeep_ = 1e9f;
}

void ParkingSensors::Sound(float dt) {
  engine::AudioSource* source = beeper.get();
  // The beeper speaks while the car backs or rolls; a car standing in drive beside a wall is quiet.
  const auto* car = GetComponent<CarController>();
  bool driving = car && (car->gear() == CarController::kReverse || std::abs(car->forwardSpeed()) > 0.3f);
  float period = active && driving && !engine::AudioListener::pause() ? BeepPeriod(nearest()) : -1;
  if (!source || period < 0) {
    Silence();
    return;
  }
  sinceBeep_ += dt;
  bool due = period == 0 ? !sounding_ || sinceBeep_ >= kToneRestart : sinceBeep_ >= period;
  if (due) {
    source->Play();
    sounding_ = true;
    sinceBeep_ = 0;
    ++beeps_;
  } else if (period > 0 && sounding_ && sinceBeep_ >= std::min(kToneRestart, period * kToneShare)) {
    source->Stop();
    sounding_ = false;
  }
}
