// The input state behind platform/input.h. Events are queued (by the window, or by a test or a
// script in headless runs) and applied at the start of the next tick, so a frame reads one
// consistent state. The last InputSystem created is the one the Input statics read.
#pragma once

#include <map>
#include <set>
#include <variant>
#include <vector>

#include "platform/input.h"
#include "runtime/engine.h"

namespace engine {

class InputSystem : public EngineSystem {
 public:
  InputSystem();
  ~InputSystem() override;
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;
  static InputSystem* Current();

  // -- Queue, applied at the next PollEvents. Positions in drawable pixels, origin top-left.
  // Mouse button 0 is also touch 0.
  void QueueMouseButton(int button, bool down, Vec2 position);
  // The mouse moved to `position` (drags touch 0 while button 0 is held; moves the pointer axes).
  void QueueMouseMove(Vec2 position);
  // A finger (id ≥ 1; 0 is the mouse) went down (Began), moved, or was lifted (Ended/Canceled).
  void QueueTouch(int fingerId, TouchPhase phase, Vec2 position);
  void QueueKey(KeyCode key, bool down);
  // The phone's back button (Escape also counts).
  void QueueBack();
  // Drops held keys, buttons and fingers, as when the window loses focus mid-press.
  void QueueReleaseAll();

  // Applies last frame's edges and this frame's queue. A window calls it after queueing its events.
  void PollEvents() override;

  // -- State read by the Input statics.
  const std::vector<Touch>& touches() const { return touches_; }
  float axis(int which) const { return axes_[which]; }  // 0 "Mouse X", 1 "Mouse Y"
  bool key(KeyCode k) const { return held_.contains(k); }
  bool keyDown(KeyCode k) const { return down_.contains(k); }
  bool keyUp(KeyCode k) const { return up_.contains(k); }
  bool mouse(int b) const { return mouseHeld_.contains(b); }
  bool mouseDown(int b) const { return mouseDown_.contains(b); }
  bool mouseUp(int b) const { return mouseUp_.contains(b); }
  Vec2 mousePosition() const { return mousePos_; }  // interface space (top-left)
  static Vec2 GamePoint(Vec2 uiPoint);
  bool back() const { return back_; }

 private:
  struct MouseButton {
    int button;
    bool down;
    Vec2 position;
  };
  struct MouseMove {
    Vec2 position;
  };
  struct TouchEvent {
    int id;
    TouchPhase phase;
    Vec2 position;
  };
  struct Key {
    KeyCode key;
    bool down;
  };
  struct Back {};
  struct ReleaseAll {};
  using Event = std::variant<MouseButton, MouseMove, TouchEvent, Key, Back, ReleaseAll>;

  void BeginFrame();
  void Apply(const Event& e);
  void PointerDown(int id, Vec2 pos);
  void PointerMove(int id, Vec2 pos);
  void PointerUp(int id, Vec2 pos, bool canceled);
  Touch* FindTouch(int id);
  void AddAxis(Vec2 deltaPixels);

  std::vector<Event> queue_;
  std::vector<Touch> touches_;
  std::map<int, PointerCapture> capture_;  // pointers that are down, and who holds them
  std::map<int, Vec2> lastPosition_;
  std::set<KeyCode> held_, down_, up_;
  std::set<int> mouseHeld_, mouseDown_, mouseUp_;
  Vec2 mousePos_{0, 0};
  bool mouseKnown_ = false;
  float axes_[2] = {0, 0};
  bool back_ = false;
  InputSystem* previous_ = nullptr;
};

}  // namespace engine
