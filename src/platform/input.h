// Touches, pointer axes and keys as the game reads them, and the hook through which the interface
// layer sees pointers first.
//
// Pointers: every finger is a touch; on desktop the left mouse button is touch 0. When a pointer
// goes down, the interface layer's handler is asked first: if the interface keeps it, the 3D view
// never sees that pointer (it is not in the touch list and does not move the "Mouse X"/"Mouse Y"
// axes) until it is lifted. A control that must also let the pointer's movement through (the orbit
// control held while dragging, the menu background that turns the show car) answers Shared.
//
// Two coordinate spaces, both in drawable pixels: the interface's (PointerEvent, platform/ui_draw.h)
// has its origin at the top-left with y down; the game's (Touch, mousePosition) has its origin at
// the bottom-left with y up, as phones report touches, so a touch's upward movement and "Mouse Y"
// have the same sign.
//
// Values change only between frames: the window (or a test, through the runtime's InputSystem)
// queues events and they take effect at the start of the next tick, so every component of a frame
// reads the same input.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0, 0};       // drawable pixels, origin bottom-left, y up
  Vec2 deltaPosition{0, 0};  // movement since the last frame, pixels, y up
  TouchPhase phase = TouchPhase::Began;
  bool sharedWithUi = false;  // the interface also handles this pointer (answered Shared)
};

enum class KeyCode {
  None,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Space, Return, Escape, Backspace, Tab, LeftShift, RightShift, LeftControl, RightControl,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

struct Input {
  // Fingers on the screen that the 3D view sees, in the order they went down. A touch that ended
  // this frame is still listed with phase Ended; it is gone the frame after.
  static int touchCount();
  static Touch GetTouch(int index);  // a default touch when index is out of range
  static const std::vector<Touch>& touches();

  // "Mouse X", "Mouse Y": pointer movement of this frame, 0.1 per pixel of window size in points
  // (y up: moving up is positive), from the mouse or from the first touch the 3D view sees.
  // "Horizontal", "Vertical": −1, 0 or 1 from the arrow keys and A/D, W/S. Unknown names read 0.
  static float GetAxis(std::string_view name);

  // Desktop mouse; button 0 left, 1 right, 2 middle. mousePosition: drawable pixels, origin
  // bottom-left, y up.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vec2 mousePosition();

  // Held now; went down this frame; went up this frame.
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);

  // The phone's back button (Escape on desktop) was pressed this frame.
  static bool backButtonDown();
};

// -- The interface layer's first look at pointers ----------------------------------------------

enum class PointerPhase { Down, Move, Up, Cancel };

struct PointerEvent {
  int pointerId = 0;  // the touch's fingerId; 0 for the mouse
  PointerPhase phase = PointerPhase::Down;
  Vec2 position{0, 0};  // drawable pixels, origin top-left
  Vec2 delta{0, 0};     // movement since this pointer's previous event, pixels
};

enum class PointerCapture {
  None,    // not the interface's: the pointer belongs to the 3D view
  Ui,      // the interface keeps the pointer until it is lifted; the 3D view never sees it
  Shared,  // the interface handles it and the 3D view sees it too (touches, axes)
};

// Called with every Down; with Move, Up and Cancel only for pointers it captured (Ui or Shared).
// Its answer to Move/Up/Cancel is ignored.
using UiPointerHandler = std::function<PointerCapture(const PointerEvent&)>;

struct InputRouter {
  // One handler for the process; the interface layer installs it, an empty function removes it.
  static void SetUiHandler(UiPointerHandler handler) { Slot() = std::move(handler); }
  static PointerCapture OfferToUi(const PointerEvent& event) {
    return Slot() ? Slot()(event) : PointerCapture::None;
  }

 private:
  static UiPointerHandler& Slot() {
    static UiPointerHandler handler;
    return handler;
  }
};

}  // namespace engine
