// Slider: value from the pointer's place along the slide area, fill and handle anchors from the value.
#include <cmath>

#include "platform/ui_widgets.h"

namespace engine {

float Slider::normalizedValue() const {
  // Equal bounds would divide by zero below.
  if (maxValue == minValue) return 0;
  // Also works for a reversed range: with minValue 10, maxValue 0 and value 7.5 it gives -2.5 /
  // -10 = 0.25.
  return glm::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::Set(float value, bool notify) {
  // The bounds may be given reversed, and clamp needs the lower one first.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  float v = glm::clamp(value, lo, hi);
  if (wholeNumbers) v = std::round(v);
  if (v == value_) {
    // Refreshed even without a change of value, because minValue or maxValue may have moved since
    // and shifted the normalized place.
    UpdateVisuals();
    return;
  }
  // Stored and drawn before the event, so listeners already see the new value.
  value_ = v;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(v);
}

void Slider::UpdateVisuals() {
  float t = normalizedValue();
  if (RectTransform* fill = fillRect.get()) {
    fill->anchorMin = {0, 0};
    fill->anchorMax = {t, 1};
  }
  if (RectTransform* handle = handleRect.get()) {
    handle->anchorMin = {t, 0};
    handle->anchorMax = {t, 1};
  }
}

void Slider::SetFromPointer(Vec2 screenPixel) {
  const RectTransform* area = nullptr;
  // The slide area is the parent of the handle, else the parent of the fill, else the slider's own
  // rectangle.
  for (const RectTransform* part : {handleRect.get(), fillRect.get()}) {
    if (area || !part) continue;
    if (Transform* parent = part->transform().parent()) area = parent->gameObject()->GetComponent<RectTransform>();
  }
  if (!area) area = GetComponent<RectTransform>();
  if (!area) return;
  Rect r = area->rect();
  if (r.width <= 0) return;
  Vec2 local = area->ScreenToLocalPoint(screenPixel);
  // local.x counts from the pivot, so the left edge is taken off first: r.x -50, width 200 and
  // local.x 0 give 0.25.
  SetNormalizedValue(glm::clamp((local.x - r.x) / r.width, 0.0f, 1.0f));
}

void Slider::OnPress(const PointerEventData& data) { SetFromPointer(data.position); }

void Slider::OnDrag(const PointerEventData& data) {
  // A drag counts only while a press is held, and stops moving the value as soon as the slider is
  // no longer interactable.
  if (!IsInteractable() || !isPressed()) return;
  SetFromPointer(data.position);
}

}  // namespace engine
