// Rect layout: anchors, offsets, pivot and the Transform's own move, turn and scale, per element.
#include "runtime/ui_layout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/screen.h"

namespace engine::uirt {

// ---------------------------------------------------------------------------------------------
// [SECTION] Affine2

bool Affine2::Invertible() const { return std::abs(Determinant()) > 1e-12f; }

// Divides the swapped and negated axes by the determinant, then picks the origin that undoes the
// translation. A scale of 2 with y flipped and origin (0, 600) inverts to axes (0.5, 0) and (0,
// -0.5) with origin (0, 300). A near-zero determinant returns a default Affine2 that is no
// inverse, so check Invertible first where that matters.
Affine2 Affine2::Inverse() const {
  float det = Determinant();
  if (std::abs(det) <= 1e-12f) return {};
  float inv = 1.0f / det;
  Affine2 r;
  r.x = Vec2(y.y, -x.y) * inv;
  r.y = Vec2(-y.x, x.x) * inv;
  r.origin = -(r.x * origin.x + r.y * origin.y);
  return r;
}

// The tolerance is relative to each axis's length, so the canvas scale does not affect it. A
// quarter turn does not count as aligned, because its x axis has no x part.
bool Affine2::AxisAligned() const {
  constexpr float eps = 1e-5f;
  return std::abs(x.y) <= eps * std::abs(x.x) && std::abs(y.x) <= eps * std::abs(y.y);
}

// The product applies `b` first and `a` second. Axes are directions and must not pick up a's
// translation; the origin is a point and must.
Affine2 operator*(const Affine2& a, const Affine2& b) {
  Affine2 r;
  r.x = a.ApplyVector(b.x);
  r.y = a.ApplyVector(b.y);
  r.origin = a.Apply(b.origin);
  return r;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Layout

namespace {

Affine2 Translation(Vec2 t) {
  Affine2 a;
  a.origin = t;
  return a;
}

// The Transform's rotation and scale seen in the canvas plane: the images of its x and y axes.
Affine2 RotationScale(const Transform& t) {
  Quat q = t.localRotation();
  Vec3 s = t.localScale();
  Vec3 ax = q * Vec3(1, 0, 0);
  Vec3 ay = q * Vec3(0, 1, 0);
  Affine2 a;
  // Dropping z foreshortens a tilted element: turned 60 degrees about the y axis, it appears half
  // as wide.
  a.x = Vec2(ax.x, ax.y) * s.x;
  a.y = Vec2(ay.x, ay.y) * s.y;
  return a;
}

}  // namespace

NodeLayout RootLayout(const Canvas& canvas, Vec2 screenSize) {
  float s = Canvas::ScaleFor(screenSize, canvas.referenceResolution, canvas.matchWidthOrHeight);
  NodeLayout layout;
  layout.rect = {0, 0, screenSize.x / s, screenSize.y / s};
  // Canvas units, y up, origin bottom-left → pixels, y down, origin top-left.
  layout.toScreen.x = {s, 0};
  layout.toScreen.y = {0, -s};
  layout.toScreen.origin = {0, screenSize.y};
  layout.pixelsPerUnit = s;
  layout.screenSize = screenSize;
  return layout;
}

namespace {

// The safe area's free rectangle in a layout's local space (the map is axis-aligned for every
// canvas; a turned one gets the bounding box).
Rect FreeRectIn(const NodeLayout& layout) {
  Rect free = SafeArea::FreeRect(layout.screenSize);
  Affine2 toLocal = layout.toScreen.Inverse();
  Vec2 a = toLocal.Apply(free.min()), b = toLocal.Apply(free.max());
  return Rect::MinMax(glm::min(a, b), glm::max(a, b));
}

// The corners of `child`'s anchored rectangle in a parent rectangle `p` (the Transform's own move,
// turn and scale aside).
void AnchoredCorners(const Rect& p, const GameObject& child, Vec2& lo, Vec2& hi) {
  if (const RectTransform* rt = child.GetComponent<RectTransform>()) {
    lo = p.min() + rt->anchorMin * p.size() + rt->offsetMin();
    hi = p.min() + rt->anchorMax * p.size() + rt->offsetMax();
  } else {
    lo = p.min();
    hi = p.max();
  }
}

// A fitted safe area's map for its children: their bounding box, shrunk to fit the free rectangle
// and moved the least way into it. The object's own rectangle (a panel's dimming cover) stays.
Affine2 FitChildren(const NodeLayout& layout, const GameObject& object, bool withOwnRect) {
  bool any = withOwnRect;
  Vec2 boxLo = layout.rect.min(), boxHi = layout.rect.max();
  const Transform& t = object.transform();
  for (int i = 0; i < t.childCount(); ++i) {
    const Transform* c = t.GetChild(i);
    if (!c->gameObject()->activeSelf()) continue;
    Vec2 lo, hi;
    AnchoredCorners(layout.rect, *c->gameObject(), lo, hi);
    boxLo = any ? glm::min(boxLo, lo) : lo;
    boxHi = any ? glm::max(boxHi, hi) : hi;
    any = true;
  }
  Affine2 map;
  Vec2 size = boxHi - boxLo;
  if (!any || size.x <= 0 || size.y <= 0) return map;
  Rect free = FreeRectIn(layout);
  float shrink = std::min({1.0f, free.width / size.x, free.height / size.y});
  Vec2 shown = size * shrink;
  Vec2 shownLo = glm::clamp(boxLo, free.min(), glm::max(free.min(), free.max() - shown));
  map.x = {shrink, 0};
  map.y = {0, shrink};
  map.origin = shownLo - boxLo * shrink;
  return map;
}

bool Overlaps(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The least move (pixels) that takes a rectangle on the screen clear of every covered one: of the
// moves that put one of its edges on a cover's far edge, the shortest that overlaps no cover and
// stays on the screen; none when there is no such move.
Vec2 AvoidingMove(const Rect& r, Vec2 screen) {
  const std::vector<Rect>& covers = SafeArea::covered();
  if (std::none_of(covers.begin(), covers.end(), [&](const Rect& c) { return Overlaps(r, c); })) return {0, 0};
  std::vector<Vec2> moves;
  for (const Rect& c : covers) {
    moves.push_back({0, c.y + c.height - r.y});
    moves.push_back({0, c.y - (r.y + r.height)});
    moves.push_back({c.x + c.width - r.x, 0});
    moves.push_back({c.x - (r.x + r.width), 0});
  }
  // Up or down first: the neighbours of a row of controls sit beside it.
  auto cost = [](Vec2 m) { return std::abs(m.y) + 3 * std::abs(m.x); };
  std::sort(moves.begin(), moves.end(), [&](Vec2 a, Vec2 b) { return cost(a) < cost(b); });
  for (Vec2 m : moves) {
    Rect moved{r.x + m.x, r.y + m.y, r.width, r.height};
    bool onScreen = moved.x >= -0.5f && moved.y >= -0.5f && moved.x + moved.width <= screen.x + 0.5f &&
                    moved.y + moved.height <= screen.y + 0.5f;
    if (onScreen && std::none_of(covers.begin(), covers.end(), [&](const Rect& c) { return Overlaps(moved, c); })) return m;
  }
  return {0, 0};
}

}  // namespace

NodeLayout ChildLayout(const NodeLayout& parent, const GameObject& child) {
  const SafeArea* safe = child.GetComponent<SafeArea>();
  bool covered = safe && safe->enabled() && !SafeArea::covered().empty();
  SafeArea::Mode mode = safe ? safe->mode : SafeArea::Mode::Stretch;
  Rect p = covered && mode == SafeArea::Mode::Stretch ? FreeRectIn(parent) : parent.rect;
  Vec2 lo, hi;
  AnchoredCorners(p, child, lo, hi);
  const RectTransform* rt = child.GetComponent<RectTransform>();
  Vec2 pivot = rt ? rt->pivot : Vec2{0.5f, 0.5f};
  Vec2 size = hi - lo;
  Vec2 pivotPoint = lo + pivot * size;
  const Transform& t = child.transform();
  Vec3 move3 = t.localPosition();

  NodeLayout layout;
  layout.rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
  layout.toScreen = parent.toScreen * parent.childSpace * Translation(pivotPoint + Vec2(move3.x, move3.y)) * RotationScale(t);
  layout.pixelsPerUnit = parent.pixelsPerUnit;
  layout.screenSize = parent.screenSize;
  if (covered && mode == SafeArea::Mode::Fit) layout.childSpace = FitChildren(layout, child, false);
  if (covered && mode == SafeArea::Mode::Shrink) layout.toScreen = layout.toScreen * FitChildren(layout, child, true);
  if (covered && mode == SafeArea::Mode::Avoid) {
    Vec2 move = AvoidingMove(ScreenBounds(layout), layout.screenSize);
    Affine2 toParent = (parent.toScreen * parent.childSpace).Inverse();
    Vec2 local = toParent.ApplyVector(move);
    layout.toScreen = parent.toScreen * parent.childSpace * Translation(local) * Translation(pivotPoint + Vec2(move3.x, move3.y)) *
                      RotationScale(t);
  }
  return layout;
}

// Keeps overwriting the result on the way up, so the outermost canvas wins, whether enabled or
// not. Null when neither the object nor an ancestor has one.
GameObject* RootCanvasObject(const GameObject& object) {
  GameObject* root = nullptr;
  for (Transform* t = const_cast<Transform*>(&object.transform()); t; t = t->parent())
    if (t->gameObject()->GetComponent<Canvas>()) root = t->gameObject();
  return root;
}

namespace {

// The layout of `t` below the canvas object `root` (null: the screen), outermost parent first.
// Recursive rather than a list of the chain: it runs every frame for on-screen markers.
NodeLayout LayoutBelow(const GameObject* root, const Transform* t, Vec2 screenSize) {
  if (t && t->gameObject() != root) return ChildLayout(LayoutBelow(root, t->parent(), screenSize), *t->gameObject());
  if (root) return RootLayout(*root->GetComponent<Canvas>(), screenSize);
  // Outside any canvas: the parent space is the screen itself, one unit per pixel.
  NodeLayout layout;
  layout.rect = {0, 0, screenSize.x, screenSize.y};
  layout.toScreen.y = {0, -1};
  layout.toScreen.origin = {0, screenSize.y};
  layout.screenSize = screenSize;
  return layout;
}

}  // namespace

// Recomputes the whole chain on each call, with the same steps that Frame uses, so both agree for
// the same screen size.
NodeLayout LayoutOf(const GameObject& object, Vec2 screenSize) {
  return LayoutBelow(RootCanvasObject(object), &object.transform(), screenSize);
}

Rect ScreenBounds(const NodeLayout& layout) {
  const Rect& r = layout.rect;
  Vec2 corners[4] = {layout.toScreen.Apply(r.min()), layout.toScreen.Apply({r.x + r.width, r.y}),
                     layout.toScreen.Apply(r.max()), layout.toScreen.Apply({r.x, r.y + r.height})};
  // All four corners are needed, because the y flip and any rotation change which corner is the
  // lowest or highest.
  Vec2 lo = corners[0], hi = corners[0];
  for (Vec2 c : corners) {
    lo = glm::min(lo, c);
    hi = glm::max(hi, c);
  }
  return Rect::MinMax(lo, hi);
}

Vec2 CurrentScreen() { return {float(Screen::width()), float(Screen::height())}; }

}  // namespace engine::uirt

// ---------------------------------------------------------------------------------------------
// [SECTION] RectTransform and Canvas

namespace engine {

using uirt::CurrentScreen;

// Moves the lower-left edges and keeps the upper-right ones, which must be read before sizeDelta
// changes. With offsets 0 and 100 and pivot 0.5, a new minimum of 20 gives size 80 and position
// 60, so the maximum stays at 100.
void RectTransform::SetOffsetMin(Vec2 value) {
  Vec2 keptMax = offsetMax();
  sizeDelta = keptMax - value;
  anchoredPosition = value + sizeDelta * pivot;
}

// The mirror case: the lower-left offset is read first and held.
void RectTransform::SetOffsetMax(Vec2 value) {
  Vec2 keptMin = offsetMin();
  sizeDelta = value - keptMin;
  anchoredPosition = keptMin + sizeDelta * pivot;
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  SetOffsetMin({left, bottom});
  // Insets count inwards while the upper offset counts outwards, hence the minus signs. Insets of
  // 10 in a parent 200 wide give edges at 10 and 190, and a sizeDelta.x of -20.
  SetOffsetMax({-right, -top});
}

// In canvas units around the pivot, so x and y are usually not 0; ScreenRect gives pixels.
Rect RectTransform::rect() const { return uirt::LayoutOf(*gameObject(), CurrentScreen()).rect; }

Rect RectTransform::ScreenRect() const { return uirt::ScreenBounds(uirt::LayoutOf(*gameObject(), CurrentScreen())); }

Vec2 RectTransform::ScreenToLocalPoint(Vec2 screenPixel) const {
  return uirt::LayoutOf(*gameObject(), CurrentScreen()).toScreen.Inverse().Apply(screenPixel);
}

Vec2 RectTransform::LocalToScreenPoint(Vec2 localPoint) const {
  return uirt::LayoutOf(*gameObject(), CurrentScreen()).toScreen.Apply(localPoint);
}

bool Canvas::isRootCanvas() const { return uirt::RootCanvasObject(*gameObject()) == gameObject(); }

float Canvas::scaleFactor() const {
  GameObject* root = uirt::RootCanvasObject(*gameObject());
  // The root is never null here, since the search starts at this canvas's own object.
  const Canvas& top = *root->GetComponent<Canvas>();
  return ScaleFor(CurrentScreen(), top.referenceResolution, top.matchWidthOrHeight);
}

Rect SafeArea::FreeRect(Vec2 screenSize) {
  Rect screen{0, 0, screenSize.x, screenSize.y};
  const std::vector<Rect>& covers = covered();
  if (covers.empty() || screenSize.x <= 0 || screenSize.y <= 0) return screen;
  // A largest free rectangle has each side on the screen's edge or on a cover's edge.
  std::vector<float> xs{0, screenSize.x}, ys{0, screenSize.y};
  for (const Rect& c : covers) {
    xs.push_back(glm::clamp(c.x, 0.0f, screenSize.x));
    xs.push_back(glm::clamp(c.x + c.width, 0.0f, screenSize.x));
    ys.push_back(glm::clamp(c.y, 0.0f, screenSize.y));
    ys.push_back(glm::clamp(c.y + c.height, 0.0f, screenSize.y));
  }
  auto overlaps = [](const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
  };
  Rect best{};
  float bestFit = -1, bestArea = -1;
  for (float x0 : xs)
    for (float x1 : xs)
      for (float y0 : ys)
        for (float y1 : ys) {
          if (x1 <= x0 || y1 <= y0) continue;
          Rect r = Rect::MinMax({x0, y0}, {x1, y1});
          if (std::any_of(covers.begin(), covers.end(), [&](const Rect& c) { return c.width > 0 && c.height > 0 && overlaps(r, c); }))
            continue;
          float fit = std::min(r.width / screenSize.x, r.height / screenSize.y), area = r.width * r.height;
          if (fit > bestFit + 1e-6f || (fit > bestFit - 1e-6f && area > bestArea)) {
            best = r;
            bestFit = fit;
            bestArea = area;
          }
        }
  return bestFit < 0 ? screen : best;
}

float Canvas::ScaleFor(Vec2 screenSize, Vec2 referenceResolution, float matchWidthOrHeight) {
  // Sizes of zero or less have no usable logarithm, so the scale falls back to 1.
  if (screenSize.x <= 0 || screenSize.y <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  float t = glm::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  float logWidth = std::log2(screenSize.x / referenceResolution.x);
  float logHeight = std::log2(screenSize.y / referenceResolution.y);
  // Blending the logarithms treats doubling and halving as equal and opposite: ratios of 2 and 0.5
  // at a match of 0.5 give 1, where a plain average would give 1.25.
  return std::exp2(logWidth + (logHeight - logWidth) * t);
}

}  // namespace engine
