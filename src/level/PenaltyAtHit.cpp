#include "level/PenaltyAtHit.h"

#include <algorithm>

#include "platform/render.h"
#include "platform/screen.h"
#include "platform/ui.h"

using engine::Vec2;

void PenaltyAtHit::At(engine::Vec3 worldPoint) {
  point_ = worldPoint;
  placed_ = true;
  LateUpdate();  // where it is from its first frame
}

void PenaltyAtHit::LateUpdate() {
  engine::Camera* camera = engine::Camera::main();
  auto* rect = GetComponent<engine::RectTransform>();
  engine::Transform* parentTransform = transform().parent();
  auto* parent = parentTransform ? parentTransform->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
  if (!placed_ || !camera || !rect || !parent) return;
  Vec2 screen{float(engine::Screen::width()), float(engine::Screen::height())};
  engine::Vec3 p = camera->WorldToScreenPoint(point_ + engine::Vec3(0, lift, 0), screen);
  if (p.z <= 0) return;  // behind the camera: it stays where it was
  Vec2 local = parent->ScreenToLocalPoint({p.x, p.y});
  engine::Rect area = parent->rect();
  // Whole on the screen: the popup's pivot kept its own extent inside the parent's edges.
  Vec2 lo = area.min() + rect->sizeDelta * rect->pivot;
  Vec2 hi = area.max() - rect->sizeDelta * (Vec2(1) - rect->pivot);
  local = glm::clamp(local, lo, glm::max(lo, hi));
  Vec2 anchor = area.min() + rect->anchorMin * area.size();
  rect->anchoredPosition = local - anchor;
}
