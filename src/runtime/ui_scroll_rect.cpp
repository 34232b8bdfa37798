// ScrollRect: drags move the content, kept inside the view when clamped.
#include "platform/ui_widgets.h"
#include "runtime/ui_layout.h"

namespace engine {

using uirt::CurrentScreen;

void ScrollRect::OnDrag(const PointerEventData& data) {
  RectTransform* c = content.get();
  if (!c) return;
  // Screen pixels (y down) to the content's units (y up), through the content's parent.
  Transform* parent = c->transform().parent();
  uirt::NodeLayout frame = uirt::LayoutOf(parent ? *parent->gameObject() : *c->gameObject(), CurrentScreen());
  if (!frame.toScreen.Invertible()) return;
  ScrollBy(frame.toScreen.Inverse().ApplyVector(data.delta));
}

void ScrollRect::ScrollBy(Vec2 units) {
  RectTransform* c = content.get();
  if (!c) return;
  if (!horizontal) units.x = 0;
  if (!vertical) units.y = 0;
  Vec2 before = c->anchoredPosition;
  c->anchoredPosition += units;
  if (clamped) c->anchoredPosition += ClampCorrection();
  if (c->anchoredPosition != before) onValueChanged.Invoke(c->anchoredPosition);
}

Vec2 ScrollRect::ClampCorrection() const {
  RectTransform* c = content.get();
  const Transform* parent = c->transform().parent();
  if (!parent) return {0, 0};
  Vec2 screen = CurrentScreen();
  // Both rectangles in the content's parent space, where anchoredPosition moves.
  uirt::NodeLayout parentLayout = uirt::LayoutOf(*parent->gameObject(), screen);
  if (!parentLayout.toScreen.Invertible()) return {0, 0};
  uirt::Affine2 toParent = parentLayout.toScreen.Inverse();
  auto boundsIn = [&](const GameObject& o) {
    uirt::NodeLayout l = uirt::LayoutOf(o, screen);
    Rect s = uirt::ScreenBounds(l);
    Vec2 a = toParent.Apply(s.min()), b = toParent.Apply(s.max());
    return Rect::MinMax(glm::min(a, b), glm::max(a, b));
  };
  Rect view = boundsIn(*gameObject());
  Rect box = boundsIn(*c->gameObject());

  Vec2 fix{0, 0};
  if (box.width > view.width) {
    if (box.x > view.x) fix.x = view.x - box.x;
    else if (box.x + box.width < view.x + view.width) fix.x = view.x + view.width - (box.x + box.width);
  } else {
    fix.x = view.x - box.x;  // smaller content sits at the left
  }
  float boxTop = box.y + box.height, viewTop = view.y + view.height;
  if (box.height > view.height) {
    if (boxTop < viewTop) fix.y = viewTop - boxTop;
    else if (box.y > view.y) fix.y = view.y - box.y;
  } else {
    fix.y = viewTop - boxTop;  // smaller content sits at the top
  }
  if (!horizontal) fix.x = 0;
  if (!vertical) fix.y = 0;
  return fix;
}

}  // namespace engine
