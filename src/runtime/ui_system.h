// The interface's runtime: takes pointer events before the 3D view (platform/input.h), dispatches
// them to the handlers of the elements under the pointers, each pointer tracked on its own, and
// builds the draw list for the renderer (platform/ui_draw.h). Works the same without a window.
//
//   engine::UiSystem ui;
//   ui.Install();                       // becomes the InputRouter handler and the UiDraw provider
//   ...
//   ui.ClickByName("PauseBtn");         // scripted input: the same path as a real click
#pragma once

#include <map>
#include <optional>
#include <string_view>

#include "platform/input.h"
#include "platform/ui_draw.h"
#include "platform/ui_widgets.h"

namespace engine {

enum class ClickResult { Clicked, NotFound, NoHandler, NotInteractable };

class UiSystem {
 public:
  UiSystem() = default;
  ~UiSystem();
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  // Installs this system as the process's pointer handler and draw-list provider; the destructor
  // (or Uninstall) removes it again.
  void Install();
  void Uninstall();
  // The installed system (for scripted input and tools), or null.
  static UiSystem* Installed();

  // A pointer event in drawable pixels. Down: whether the interface takes the pointer (it hit a
  // raycast target; Shared when the element shares pointers with the 3D view). Move, Up and Cancel
  // are handled for pointers taken before; for others the answer is None.
  PointerCapture HandlePointer(const PointerEvent& event);
  // Cancels every pointer held (focus lost): ups and end-drags without clicks.
  void CancelAllPointers();
  // Pointers the interface holds now.
  int heldPointerCount() const { return int(pointers_.size()); }

  // Back to front, for a screen of that size.
  UiDrawList BuildDrawList(Vec2 screenSize) const;
  // The object of the top-most raycast target at that pixel of the current screen, or null.
  GameObject* Raycast(Vec2 screenPixel) const;

  // A finger's tap at that pixel: down and up through the pointer path, so it reaches the top-most
  // thing that takes touches there (a banner, a full-screen ad, a panel's cover, a button). Returns
  // what it reached (Reached), or null when the interface took nothing (the touch is the 3D view's).
  GameObject* Tap(Vec2 screenPixel);
  // The object a touch on `hit` lands on, as scripts name it: the nearest object from `hit` upward
  // that handles presses or clicks, else `hit` itself.
  static GameObject* Reached(GameObject* hit);
  // What a finger at the centre of the active object with that name (chosen as for a click) would
  // reach instead of that object; null when it reaches it or one of its children, or nothing is named.
  GameObject* CoveringObject(std::string_view name) const;
  // The centre on screen of the active object with that name (chosen as for a click).
  std::optional<Vec2> CentreOf(std::string_view name) const;

  // Scripted input on the active object with that name (of several, the first that a finger on its
  // centre would reach: not one under a panel): down, up and click on its handlers, exactly as a
  // pointer that went down and up over it (a button that is not interactable does not fire; that
  // is NotInteractable).
  ClickResult ClickByName(std::string_view name);
  // Holds (a pedal) or lets go of the active object with that name (chosen as for a click); false
  // when not found or (for a release) not held.
  bool PressByName(std::string_view name);
  bool ReleaseByName(std::string_view name);
  // A drag from the centre of the named object's rectangle, by `movement` pixels in `steps` moves,
  // through the real pointer path (what lies on top takes it). False when the object is not found or
  // the pointer did not land on it or inside it.
  bool DragByName(std::string_view name, Vec2 movement, int steps = 5);

  // Pixels a pointer moves from where it went down before a drag begins.
  float dragThreshold = 10;

 private:
  GameObject* ScriptTarget(std::string_view name) const;

  struct Pointer {
    Vec2 position{0, 0};
    Vec2 pressPosition{0, 0};
    ObjectHandle hit;    // the raycast target it went down on
    ObjectHandle press;  // took the down (or the click, when nothing took the down)
    ObjectHandle drag;   // handles drags, when anything above the hit does
    bool dragging = false;
    bool eligibleForClick = true;
  };

  PointerEventData DataFor(int id, const Pointer& p, Vec2 delta) const;
  PointerCapture Down(int id, Vec2 position, GameObject* hit);
  void Move(int id, Pointer& p, Vec2 position);
  void Release(int id, Pointer& p, Vec2 position, bool cancelled, GameObject* over);
  void Forget(int id);
  Vec2 ScreenSize() const;
  int ScriptPointerId(std::string_view name);

  std::map<int, Pointer> pointers_;
  std::map<std::string, int, std::less<>> scriptPointers_;
  bool installed_ = false;
};

}  // namespace engine
