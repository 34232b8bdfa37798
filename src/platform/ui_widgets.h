// The interface widgets: images (solid colour or texture, rounded panels), texts, buttons (click,
// press and release, for pedals held down), sliders and the event-trigger list.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui.h"

namespace engine {

// -- Image ----------------------------------------------------------------------------------------

// A rectangle of solid colour or of a texture tinted by `color`. A corner radius makes a rounded
// panel with anti-aliased edges; preserveAspect fits the texture inside the rectangle, centred.
class UiImage : public ComponentOf<UiImage, Graphic> {
 public:
  std::shared_ptr<const Image> texture;
  Rect uvRect{0, 0, 1, 1};  // the part of the texture shown (texture coordinates, top-left origin)
  float cornerRadius = 0;   // canvas units; clamped to half the shorter side
  bool preserveAspect = false;

  void PopulateMesh(std::vector<UiMeshVertex>& out, const GraphicContext& context) override;
  std::shared_ptr<const Image> mainTexture() const override { return texture; }
};

// -- Text -----------------------------------------------------------------------------------------

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// A text in DejaVu Sans (bold: DejaVu Sans Bold), placed in its rectangle by `alignment`; `wrap`
// breaks lines at the rectangle's width, otherwise only at '\n' and the text may overflow. Rendered
// anti-aliased at the screen's resolution and cached until the text, size, style or scale changes.
// Without the font a text draws nothing and measures 0 (one warning in the log).
class Text : public ComponentOf<Text, Graphic> {
 public:
  std::string text;
  int fontSize = 14;  // canvas units
  bool bold = false;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = false;

  // Size of the unwrapped text in canvas units.
  Vec2 preferredSize() const;

  void PopulateMesh(std::vector<UiMeshVertex>& out, const GraphicContext& context) override;
  std::shared_ptr<const Image> mainTexture() const override { return cache_.value.image; }
  bool snapsToPixels() const override { return true; }

 private:
  struct Cache {
    std::string text;
    int pixelSize = 0;
    bool bold = false;
    int wrapWidth = 0;
    int align = 0;
    std::shared_ptr<Image> image;
    float pixelsPerUnit = 1;
  };
  NotCopied<Cache> cache_;
};

// -- Selectable and Button ------------------------------------------------------------------------

// Tints of a selectable's target graphic by state (multiplied into its colours).
struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.784f, 0.784f, 0.784f, 1};
  Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
  float colorMultiplier = 1;
};

enum class SelectionState { Normal, Pressed, Disabled };

// The pressable state shared by buttons and sliders: interactable flag, held pointers and the
// normal/pressed/disabled looks of the target graphic (colour tint, or texture swap on a UiImage).
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  enum class Transition { None, ColorTint, TextureSwap };

  bool interactable = true;
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  std::shared_ptr<const Image> pressedTexture;   // texture swap looks; null keeps the own texture
  std::shared_ptr<const Image> disabledTexture;
  // The graphic whose look follows the state; the graphic on the same object when not set.
  Handle<Graphic> targetGraphic;

  // The own flag and every canvas group above (up to one that ignores its parents).
  bool IsInteractable() const;
  // Some pointer went down on it and has not come up (or been cancelled) yet.
  bool isPressed() const { return !held_.value.empty(); }
  SelectionState currentState() const;
  Graphic* lookTarget() const;

  void OnPointerDown(const PointerEventData& data) override;
  void OnPointerUp(const PointerEventData& data) override;
  // A pointer that went down on it can no longer come up here (its object was hidden).
  void OnDisable() override;

 protected:
  // After a press was taken (interactable) and after its release.
  virtual void OnPress(const PointerEventData& /*data*/) {}
  virtual void OnRelease(const PointerEventData& /*data*/) {}

 private:
  NotCopied<std::vector<int>> held_;
};

// A button: onClick on a click (down and up over it), onPressed when a pointer goes down on it,
// onReleased when that pointer comes up wherever it is (press-and-hold pedals read isPressed()).
// Nothing fires while it is not interactable, except the release of a press taken before.
class Button : public ComponentOf<Button, Selectable>, public IPointerClickHandler {
 public:
  UiEvent<> onClick;
  UiEvent<> onPressed;
  UiEvent<> onReleased;

  void OnPointerClick(const PointerEventData& data) override;

 protected:
  void OnPress(const PointerEventData& data) override;
  void OnRelease(const PointerEventData& data) override;
};

// -- Slider ---------------------------------------------------------------------------------------

// A horizontal slider, left to right: a press or a drag sets the value from the pointer's place
// along the slide area (the parent of handleRect, else of fillRect, else the slider itself). The
// fill's anchors span 0..value and the handle's anchors sit at value. onValueChanged fires when the
// value changes, whether from the pointer or from code.
class Slider : public ComponentOf<Slider, Selectable>, public IDragHandler {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  Handle<RectTransform> fillRect;
  Handle<RectTransform> handleRect;
  UiEvent<float> onValueChanged;

  float value() const { return value_; }
  void SetValue(float value) { Set(value, true); }
  void SetValueWithoutNotify(float value) { Set(value, false); }
  float normalizedValue() const;
  void SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * t); }

  void OnDrag(const PointerEventData& data) override;
  void OnEnable() override { UpdateVisuals(); }

 protected:
  void OnPress(const PointerEventData& data) override;

 private:
  void Set(float value, bool notify);
  void SetFromPointer(Vec2 screenPixel);
  void UpdateVisuals();
  float value_ = 0;
};

// -- Scroll rect ----------------------------------------------------------------------------------

// A scrolling list: drags on it (or on anything inside that does not take drags itself) move
// `content` along the allowed axes. When clamped, content larger than this rectangle cannot be pulled
// off its edges and smaller content stays at the start (left, top). Put a RectMask on this object (or
// on a viewport child holding the content) to clip what scrolls out.
class ScrollRect : public ComponentOf<ScrollRect>, public IDragHandler {
 public:
  Handle<RectTransform> content;
  bool horizontal = true;
  bool vertical = true;
  bool clamped = true;
  // The content's anchoredPosition after each move.
  UiEvent<Vec2> onValueChanged;

  void OnDrag(const PointerEventData& data) override;
  // Moves the content by canvas units (y up), then clamps.
  void ScrollBy(Vec2 units);

 private:
  Vec2 ClampCorrection() const;
};

// -- Event trigger --------------------------------------------------------------------------------

enum class EventTriggerType { PointerDown, PointerUp, PointerClick, BeginDrag, Drag, EndDrag };

// A list of (event kind, handlers) entries on an object: every entry of the event's kind runs.
class EventTrigger : public ComponentOf<EventTrigger>,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
 public:
  struct Entry {
    EventTriggerType eventID = EventTriggerType::PointerClick;
    UiEvent<const PointerEventData&> callback;
  };
  std::vector<Entry> triggers;

  // A new entry of that kind; the reference lasts until the list changes.
  Entry& Add(EventTriggerType eventID);

  void OnPointerDown(const PointerEventData& d) override { Run(EventTriggerType::PointerDown, d); }
  void OnPointerUp(const PointerEventData& d) override { Run(EventTriggerType::PointerUp, d); }
  void OnPointerClick(const PointerEventData& d) override { Run(EventTriggerType::PointerClick, d); }
  void OnBeginDrag(const PointerEventData& d) override { Run(EventTriggerType::BeginDrag, d); }
  void OnDrag(const PointerEventData& d) override { Run(EventTriggerType::Drag, d); }
  void OnEndDrag(const PointerEventData& d) override { Run(EventTriggerType::EndDrag, d); }

 private:
  void Run(EventTriggerType kind, const PointerEventData& data);
};

}  // namespace engine
