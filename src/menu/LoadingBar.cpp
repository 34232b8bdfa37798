#include "menu/LoadingBar.h"

#include "platform/wiring.h"

#include <algorithm>

void LoadingBar::Update() {
  elapsed_ += engine::Time::deltaTime();
  float t = seconds > 0 ? std::min(1.0f, elapsed_ / seconds) : 1.0f;
  // Eases out, so the bar seems to hurry at first and settle at the end.
  float shown = 1 - (1 - t) * (1 - t);
  if (engine::RectTransform* rect = fill.get()) rect->anchorMax = {shown, 1};
}

void LoadingBar::CheckWiring(engine::Wiring& wiring) const {
  wiring.Need(fill, "fill");
}
