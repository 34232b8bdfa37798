// Runs an engine in the browser: the page's animation frames drive Engine::Tick with each frame's
// measured length. The browser owns the loop, so Start returns at once and the runner, the engine
// and the window must live as long as the page.
#pragma once

#include <functional>

#include "runtime/engine.h"

namespace engine::browser {

class BrowserRunner {
 public:
  explicit BrowserRunner(Engine& engine) : engine_(engine) {}

  std::function<void()> beforeFrame;   // called before each tick (input scripts)
  std::function<void()> onQuit;        // called once when the game asks to quit; frames stop

  void Start();

  // The mean time Engine::Tick took over the last frames, in milliseconds (the game's own work
  // on the page's thread: logic, physics and handing the frame to WebGL).
  double meanTickMilliseconds() const;

 private:
  static void Frame(void* self);
  void RunFrame();

  Engine& engine_;
  double last_ = -1;
  static constexpr int kTickSamples = 120;
  double ticks_[kTickSamples] = {};
  int tickCount_ = 0;
};

}  // namespace engine::browser
