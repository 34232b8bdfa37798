#include "level/IcePatch.h"

#include <algorithm>

#include "level/GameManager.h"

namespace {

// The road's own grip in this scene: what the level controller gave the car.
float RoadGrip() {
  GameManager* level = GameManager::gm.get();
  return level ? level->tyreFriction : 1.0f;
}

}  // namespace

void IcePatch::SetGrip(bool onIce) {
  if (CarController* car = car_.get()) car->tyreFrictionMultiplier = RoadGrip() * (onIce ? grip : 1.0f);
}

void IcePatch::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject()->CompareTag("Player")) return;
  if (auto* car = other.gameObject()->GetComponentInParent<CarController>()) car_ = car;
  std::erase_if(inside_, [](const engine::Handle<engine::Collider>& c) { return !c; });
  engine::Handle<engine::Collider> h(&other);
  if (std::find(inside_.begin(), inside_.end(), h) == inside_.end()) inside_.push_back(h);
  SetGrip(true);
}

void IcePatch::OnTriggerExit(engine::Collider& other) {
  if (!other.gameObject()->CompareTag("Player")) return;
  engine::Handle<engine::Collider> h(&other);
  std::erase_if(inside_, [&](const engine::Handle<engine::Collider>& c) { return !c || c == h; });
  if (inside_.empty()) SetGrip(false);
}

void IcePatch::OnDisable() {
  // A patch that goes (the level ends, a respawn rebuilds it) leaves no car on ice.
  if (!inside_.empty()) SetGrip(false);
  inside_.clear();
}
