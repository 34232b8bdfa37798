/*
 * Runs the frame loop on a steady clock: each tick is given the measured length of the frame
 * before it, cap sleep included, so that game time keeps pace with real time.
 */
#include "runtime/windowed_runner.h"

#include <chrono>
#include <thread>

namespace engine {

long long WindowedRunner::Run(double maxSeconds) {
  using clock = std::chrono::steady_clock;
  auto start = clock::now(), last = start;
  long long frames = 0;
  float dt = 1.0f / 60.0f;  // the first frame has no measured length
  while (!engine_.quitRequested()) {
    auto frameStart = clock::now();
    engine_.Tick(dt);
    ++frames;
    if (maxFramesPerSecond > 0) {
      auto due = frameStart + std::chrono::duration<double>(1.0 / maxFramesPerSecond);
      std::this_thread::sleep_until(due);
    }
    auto now = clock::now();
    dt = std::chrono::duration<float>(now - last).count();
    last = now;
    // Tested after the tick, so even a tiny limit lets one frame run.
    if (maxSeconds > 0 && std::chrono::duration<double>(now - start).count() >= maxSeconds) break;
  }
  (void)window_;
  return frames;
}

}  // namespace engine
