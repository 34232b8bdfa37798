#include "runtime/browser_runner.h"

#include <emscripten.h>

#include <algorithm>

namespace engine::browser {

void BrowserRunner::Start() {
  // 0 frames per second: the browser's own animation frames, paused while the tab is hidden.
  emscripten_set_main_loop_arg(&BrowserRunner::Frame, this, 0, 0);
}

void BrowserRunner::Frame(void* self) { static_cast<BrowserRunner*>(self)->RunFrame(); }

void BrowserRunner::RunFrame() {
  double now = emscripten_get_now();
  // The first frame has no measured length; the engine clamps long ones (a tab back from hiding).
  float dt = last_ < 0 ? 1.0f / 60.0f : float((now - last_) / 1000.0);
  last_ = now;
  if (beforeFrame) beforeFrame();
  engine_.Tick(dt);
  ticks_[tickCount_++ % kTickSamples] = emscripten_get_now() - now;
  if (engine_.quitRequested()) {
    emscripten_cancel_main_loop();
    if (onQuit) onQuit();
  }
}

double BrowserRunner::meanTickMilliseconds() const {
  int n = std::min(tickCount_, kTickSamples);
  if (n == 0) return 0;
  double sum = 0;
  for (int i = 0; i < n; ++i) sum += ticks_[i];
  return sum / n;
}

}  // namespace engine::browser
