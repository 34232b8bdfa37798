/*
 * Enabling records which of the listed objects it switched off, and disabling switches on just
 * those.
 */
#include "garage/HideWhileShown.h"

#include "platform/wiring.h"

void HideWhileShown::OnEnable() {
  hidden_.clear();
  for (const engine::ObjectHandle& other : others)
    if (engine::GameObject* o = other.get(); o && o->activeSelf()) {
      o->SetActive(false);
      // An object whose own flag was already off is not recorded, so it stays off afterwards.
      hidden_.push_back(other);
    }
}

void HideWhileShown::OnDisable() {
  // At the scene's end there is nothing to put back.
  if (gameObject()->isDestroying()) return;
  for (const engine::ObjectHandle& other : hidden_)
    if (engine::GameObject* o = other.get()) o->SetActive(true);
  hidden_.clear();
}

void HideWhileShown::CheckWiring(engine::Wiring& wiring) const {
  wiring.NeedEach(others, "others");
}
