#include "level/HoldCarUntilReady.h"

#include "level/GameManager.h"
#include "platform/physics.h"

void HoldCarUntilReady::Update() {
  GameManager* gm = GameManager::gm.get();
  engine::GameObject* car = gm ? gm->Player.get() : nullptr;
  // Once per car: the car appears when the level starts, a frame after this panel.
  if (!car || held_ == engine::ObjectHandle(car)) return;
  if (auto* body = car->GetComponent<engine::Rigidbody>()) body->SetIsKinematic(true);
  held_ = car;
}
