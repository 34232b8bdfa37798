// The interface layer: rect layout in canvases, group opacity, pointer events, graphics and the
// mesh-modifier hook. Widgets (images, texts, buttons, sliders, triggers) are in platform/ui_widgets.h,
// builder conveniences in platform/ui_build.h.
//
// Spaces. Layout works in canvas units: a root canvas is the screen scaled down to its reference
// resolution (1920×1080 by default), origin at the bottom-left corner, y up, so anchor (0, 0) is the
// bottom-left of the parent and (1, 1) its top-right. Pointers (PointerEventData) are drawable pixels,
// origin top-left, y down, like every pointer and draw coordinate of platform/input.h and ui_draw.h.
//
// Draw order: root canvases by sortingOrder, then by hierarchy (children over their parent, later
// siblings over earlier ones). A nested canvas with overrideSorting draws as its own layer with its
// own sortingOrder. Pointer events go to the top-most raycast target under the pointer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/image.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/object.h"

namespace engine {

// A member that deep copies do not carry: a copy starts from the default value. For runtime state
// (held pointers, caches) of components that are otherwise copied field by field.
template <class T>
struct NotCopied {
  T value{};
  NotCopied() = default;
  NotCopied(const NotCopied&) {}
  NotCopied& operator=(const NotCopied&) { return *this; }
};

// An axis-aligned rectangle: (x, y) is the minimum corner.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 size() const { return {width, height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  static Rect MinMax(Vec2 lo, Vec2 hi) { return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// -- Handler lists --------------------------------------------------------------------------------

// The handler list of a widget event (a button's click, a slider's change). Invoking walks a snapshot,
// so handlers may add or remove handlers; a handler that throws is logged and the others still run.
// Deep copies carry the handlers (handles they captured are re-pointed into the copy).
template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;
  using Token = unsigned;

  Token AddListener(Listener listener) { return Add({}, std::move(listener), false); }
  // A handler that belongs to `owner`: skipped once the owner is destroyed.
  Token AddListener(const Component* owner, Listener listener) {
    return Add(Handle<Component>(const_cast<Component*>(owner)), std::move(listener), true);
  }
  void RemoveListener(Token token) {
    std::erase_if(entries_, [&](const Entry& e) { return e.token == token; });
  }
  void RemoveAllListeners() { entries_.clear(); }
  int listenerCount() const { return int(entries_.size()); }

  void Invoke(Args... args) const {
    const std::vector<Entry> snapshot = entries_;
    for (const Entry& e : snapshot) {
      if (e.owned && !e.owner) continue;
      try {
        e.listener(args...);
      } catch (const std::exception& error) {
        log::Error("interface handler failed: {}", error.what());
      } catch (...) {
        log::Error("interface handler failed");
      }
    }
  }

 private:
  struct Entry {
    Token token;
    Handle<Component> owner;
    bool owned;
    Listener listener;
  };
  Token Add(Handle<Component> owner, Listener listener, bool owned) {
    Token token = ++lastToken_;
    entries_.push_back({token, owner, owned, std::move(listener)});
    return token;
  }
  std::vector<Entry> entries_;
  Token lastToken_ = 0;
};

// -- Layout ---------------------------------------------------------------------------------------

// Where a UI object sits in its parent's rectangle. The rectangle is the anchor rectangle (anchors are
// fractions of the parent's rectangle) grown by the offsets; anchoredPosition and sizeDelta are the
// same offsets seen from the pivot: offsetMin = anchoredPosition − sizeDelta × pivot, offsetMax =
// anchoredPosition + sizeDelta × (1 − pivot). The object's Transform adds its local position (x, y, in
// canvas units), rotation (about the pivot) and scale (about the pivot) on top, so animations can move,
// turn and pulse an element without touching its layout.
class RectTransform : public ComponentOf<RectTransform> {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};
  Vec2 pivot{0.5f, 0.5f};

  Vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
  Vec2 offsetMax() const { return anchoredPosition + sizeDelta * (Vec2(1) - pivot); }
  // Each keeps the other corner where it is.
  void SetOffsetMin(Vec2 value);
  void SetOffsetMax(Vec2 value);
  void SetAnchors(Vec2 min, Vec2 max) {
    anchorMin = min;
    anchorMax = max;
  }
  // Fills the anchor rectangle exactly: offsets 0.
  void FillAnchors() {
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
  }
  // Anchors (0, 0)–(1, 1) with the given insets (left, bottom, right, top, canvas units).
  void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

  // The rest is computed for the current screen (platform/screen.h) and is valid until the layout
  // changes. Local space: canvas units, origin at the pivot, y up.
  Rect rect() const;
  // Bounding box on screen, drawable pixels, origin top-left.
  Rect ScreenRect() const;
  Vec2 ScreenToLocalPoint(Vec2 screenPixel) const;
  Vec2 LocalToScreenPoint(Vec2 localPoint) const;
  bool ContainsScreenPoint(Vec2 screenPixel) const { return rect().Contains(ScreenToLocalPoint(screenPixel)); }
};

// The root of an interface tree, scaled from a reference resolution to the screen: the scale is a
// blend, in log space, of width ratio and height ratio by matchWidthOrHeight (0 width, 1 height).
// On a nested object a canvas only matters for draw order: with overrideSorting it draws above or
// below the rest by its own sortingOrder (a highlighted button lifted over a dimming layer).
class Canvas : public ComponentOf<Canvas> {
 public:
  int sortingOrder = 0;
  bool overrideSorting = false;
  Vec2 referenceResolution{1920, 1080};
  float matchWidthOrHeight = 0.5f;

  bool isRootCanvas() const;
  // Screen pixels per canvas unit for the current screen (of the root canvas for a nested one).
  float scaleFactor() const;
  static float ScaleFor(Vec2 screenSize, Vec2 referenceResolution, float matchWidthOrHeight);
};

// Group opacity and input for a subtree: alphas multiply down the tree; interactable false makes
// every selectable below not interactable; blocksRaycasts false lets pointers pass through the whole
// subtree to what lies under it. ignoreParentGroups stops the groups above from counting.
// A disabled group has no effect.
class CanvasGroup : public ComponentOf<CanvasGroup> {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
};

// Clips the drawing of its descendants (and pointer hits on them) to its rectangle on screen.
class RectMask : public ComponentOf<RectMask> {};

// Pointers taken by this element or its descendants are also seen by the 3D view (touches and the
// "Mouse X"/"Mouse Y" axes): an orbit control held while dragging, a background that turns the car.
class SharesPointerWithView : public ComponentOf<SharesPointerWithView> {};

// Lays its object out in the screen's safe area: the screen minus the rectangles drawn over the
// game from outside it (the shown banners, which the ad layer sets with SetCovered), as phones keep
// controls clear of a notch. Three ways:
// - Stretch: the object's anchors and offsets are taken in the largest free rectangle instead of its
//   parent (a page's corners move to the free corners);
// - Fit: the object keeps its own rectangle (a panel's dimming cover) and its children's bounding
//   box moves the least way into the free rectangle, shrinking (never growing) to fit it (a card);
// - Shrink: as Fit, the object's own rectangle moving and shrinking with its children (a page whose
//   backdrop must leave room for what sits beside it);
// - Avoid: the object keeps its place unless a covered rectangle overlaps it, and then moves the
//   least way (down or up rather than sideways, on the screen) clear of every one (a HUD button).
class SafeArea : public ComponentOf<SafeArea> {
 public:
  enum class Mode { Stretch, Fit, Shrink, Avoid };
  Mode mode = Mode::Stretch;
  // Drawable pixels, origin top-left. Empty: nothing covers the screen.
  static void SetCovered(std::vector<Rect> pixels) { Covered() = std::move(pixels); }
  static const std::vector<Rect>& covered() { return Covered(); }
  // The free rectangle for a screen of that size: of the rectangles that touch no covered one, the
  // one a full-screen layout shrinks least to fit (the larger when two tie). The whole screen when
  // nothing covers it.
  static Rect FreeRect(Vec2 screenSize);

 private:
  static std::vector<Rect>& Covered() {
    static std::vector<Rect> rects;
    return rects;
  }
};

// -- Pointer events -------------------------------------------------------------------------------

struct PointerEventData {
  int pointerId = 0;          // the touch's finger id; 0 for the mouse
  Vec2 position{0, 0};        // drawable pixels, origin top-left, y down
  Vec2 delta{0, 0};           // movement since this pointer's previous event, pixels, y down
  Vec2 pressPosition{0, 0};   // where the pointer went down
  bool dragging = false;
  ObjectHandle pointerPress;  // the object that took the press, when any
};

// Components implement these to receive pointer events. Down goes to the first object, from the
// top-most hit upward through its parents, that has a down handler; click, begin-drag, drag and
// end-drag likewise for theirs. Up and click go to the object that took the down; a click needs the
// pointer to come up over that same object, and is cancelled once a drag of another object begins.
struct IPointerDownHandler {
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& data) = 0;
};
struct IPointerUpHandler {
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& data) = 0;
};
struct IPointerClickHandler {
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& data) = 0;
};
struct IBeginDragHandler {
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData& data) = 0;
};
// A drag begins once the pointer has moved a few pixels from where it went down; every move after
// that is one OnDrag with that move's delta.
struct IDragHandler {
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData& data) = 0;
};
struct IEndDragHandler {
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(const PointerEventData& data) = 0;
};

// -- Graphics and the mesh-modifier hook ----------------------------------------------------------

// One vertex of a graphic's mesh: local position (canvas units, origin at the pivot, y up), colour of
// 8 bits per channel, texture coordinate (platform/image.h: (0, 0) top-left).
struct UiMeshVertex {
  Vec2 position{0, 0};
  Rgba8 color{};
  Vec2 uv{0, 0};
};

inline Rgba8 ToRgba8(Color c) {
  auto channel = [](float v) { return uint8_t(v <= 0 ? 0 : v >= 1 ? 255 : int(v * 255.0f + 0.5f)); };
  return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

// A graphic's mesh under construction: a triangle list (every three vertices make a triangle, a quad
// gives six).
class VertexHelper {
 public:
  explicit VertexHelper(std::vector<UiMeshVertex>& vertices) : vertices_(vertices) {}
  int currentVertCount() const { return int(vertices_.size()); }
  void PopulateUIVertex(UiMeshVertex& vertex, int i) const { vertex = vertices_.at(size_t(i)); }
  void SetUIVertex(const UiMeshVertex& vertex, int i) { vertices_.at(size_t(i)) = vertex; }
  // The triangle list as a copy.
  void GetUIVertexStream(std::vector<UiMeshVertex>& stream) const { stream = vertices_; }
  std::vector<UiMeshVertex>& vertices() { return vertices_; }

 private:
  std::vector<UiMeshVertex>& vertices_;
};

// What a graphic needs to know to build its mesh.
struct GraphicContext {
  Rect rect;                 // the element's local rectangle
  float pixelsPerUnit = 1;   // screen pixels per canvas unit (text renders at this resolution)
};

// Something drawn by the interface: a mesh in the element's rectangle, tinted by `color`, with one
// texture or none. Pressed and disabled looks of a selectable, and group opacity, multiply the
// colours after the mesh modifiers have run.
class Graphic : public Component {
 public:
  Color color{1, 1, 1, 1};
  // Pointers stop at this graphic (and go to its handlers); false lets them through.
  bool raycastTarget = true;

  // Fills `out` (given empty) with the mesh: vertex colours from `color`.
  virtual void PopulateMesh(std::vector<UiMeshVertex>& out, const GraphicContext& context) = 0;
  // The batch's texture; null draws plain colour.
  virtual std::shared_ptr<const Image> mainTexture() const { return nullptr; }
  // Whether the drawn mesh should be moved to whole screen pixels (text, for crispness).
  virtual bool snapsToPixels() const { return false; }
};

// Changes a graphic's mesh before it is drawn: every enabled modifier on the graphic's object, in
// component order, each time the mesh is built (every drawn frame).
class BaseMeshEffect : public Component {
 public:
  virtual void ModifyMesh(VertexHelper& vertices) = 0;
};

}  // namespace engine
