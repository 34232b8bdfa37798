#include "level/HintBesidePedal.h"

#include "platform/ui.h"

void HintBesidePedal::Place() {
  auto* rect = GetComponent<engine::RectTransform>();
  engine::Transform* pedal = transform().parent();
  auto* pedalRect = pedal ? pedal->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
  if (!rect || !pedalRect) return;
  // A pedal in the right half of the screen has the middle on its left.
  bool middleOnLeft = (pedalRect->anchorMin.x + pedalRect->anchorMax.x) * 0.5f > 0.5f;
  float side = middleOnLeft ? 0.0f : 1.0f;
  rect->anchorMin = rect->anchorMax = {side, 1};
  rect->pivot = {1 - side, 1};
  rect->anchoredPosition = {middleOnLeft ? -gap : gap, 0};
}
