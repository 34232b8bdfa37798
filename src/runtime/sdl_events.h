// Turns SDL events into what the game sees: input (queued on an InputSystem), the quit request,
// and the app's focus and pause hooks. Kept apart from the window so it can be driven with made-up
// events in tests.
#pragma once

#include <map>

#include "runtime/engine.h"
#include "runtime/input_system.h"

union SDL_Event;

namespace engine {

class SdlEventTranslator {
 public:
  SdlEventTranslator(Engine& engine, InputSystem& input) : engine_(engine), input_(input) {}

  // Sizes used to turn window points into drawable pixels.
  void SetSizes(int windowW, int windowH, int drawableW, int drawableH);

  enum class WindowRequest { None, Resized, ToggleFullscreen };
  // Handles one event; tells the window when it must act itself.
  WindowRequest Handle(const SDL_Event& e);

  bool minimized() const { return minimized_; }

 private:
  Vec2 ToPixels(float x, float y) const;
  void SetMinimized(bool minimized);

  Engine& engine_;
  InputSystem& input_;
  int windowW_ = 1, windowH_ = 1, drawableW_ = 1, drawableH_ = 1;
  bool minimized_ = false;
  std::map<long long, int> fingers_;  // SDL finger id → our touch id (1, 2, ...)
};

}  // namespace engine
