// Rect layout of the interface: from a root canvas down to an element, each element's local
// rectangle and the affine map from its local space (canvas units, origin at its pivot, y up) to
// drawable pixels (origin top-left, y down).
#pragma once

#include <optional>

#include "platform/ui.h"

namespace engine::uirt {

// p ↦ x·p.x + y·p.y + origin.
struct Affine2 {
  Vec2 x{1, 0};
  Vec2 y{0, 1};
  Vec2 origin{0, 0};

  Vec2 Apply(Vec2 p) const { return x * p.x + y * p.y + origin; }
  Vec2 ApplyVector(Vec2 v) const { return x * v.x + y * v.y; }
  float Determinant() const { return x.x * y.y - y.x * x.y; }
  // The identity when the map is degenerate (an element scaled to 0): callers test Invertible().
  bool Invertible() const;
  Affine2 Inverse() const;
  // No rotation or shear: the axes stay along the screen's axes.
  bool AxisAligned() const;
  friend Affine2 operator*(const Affine2& a, const Affine2& b);  // a after b
};

struct NodeLayout {
  Rect rect;           // local rectangle
  Affine2 toScreen;    // local → drawable pixels
  float pixelsPerUnit = 1;
  Vec2 screenSize{0, 0};  // the screen it was laid out for, drawable pixels
  Affine2 childSpace;     // applied to the children's layouts (a fitted safe area moves its content)
};

// The layout of a root canvas's object: the whole screen.
NodeLayout RootLayout(const Canvas& canvas, Vec2 screenSize);
// A child's layout inside its parent's; a child without a RectTransform fills its parent.
NodeLayout ChildLayout(const NodeLayout& parent, const GameObject& child);

// The top-most object with a Canvas among the object and its ancestors; null outside any canvas.
GameObject* RootCanvasObject(const GameObject& object);
// The layout of any object for the screen size, computed up from its root canvas. An object outside
// every canvas is laid out in a plain pixel space the size of the screen.
NodeLayout LayoutOf(const GameObject& object, Vec2 screenSize);

// The screen's bounding box of a local rectangle, drawable pixels.
Rect ScreenBounds(const NodeLayout& layout);

// The screen's size now, drawable pixels: what the interface is laid out for.
Vec2 CurrentScreen();

}  // namespace engine::uirt
