#include "level/HidesDrivingControls.h"

#include "platform/wiring.h"

#include <algorithm>

void HidesDrivingControls::OnEnable() {
  engine::GameObject* panel = hud.get();
  hid_ = panel && panel->activeSelf();
  if (hid_) panel->SetActive(false);
}

void HidesDrivingControls::OnDisable() {
  bool hid = std::exchange(hid_, false);
  engine::GameObject* panel = hud.get();
  // Leaving the scene closes every panel: nothing to give back then.
  if (!hid || !panel || gameObject()->isDestroying()) return;
  // Another result panel still open (a fail after the revive offer) keeps the HUD hidden; it hands
  // the HUD back when it closes.
  for (HidesDrivingControls* other : engine::FindObjectsOfType<HidesDrivingControls>())
    if (other != this && other->isActiveAndEnabled()) {
      other->hid_ = true;
      return;
    }
  panel->SetActive(true);
}

void HidesDrivingControls::CheckWiring(engine::Wiring& wiring) const {
  wiring.Need(hud, "hud");
}
