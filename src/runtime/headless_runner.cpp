#include "runtime/headless_runner.h"

namespace engine {

void HeadlessRunner::Step(float dt) {
  engine_.Tick(dt);
  fed_ += dt;
}

void HeadlessRunner::RunFor(double seconds) {
  // A tolerance well above float rounding of the frame length, so RunFor(0.1) is exactly 5 frames of 0.02.
  double end = fed_ + seconds;
  while (end - fed_ > 1e-5 && !engine_.quitRequested()) Step(float(std::min<double>(frame_, end - fed_)));
}

bool HeadlessRunner::RunUntil(const std::function<bool()>& done, double maxSeconds) {
  double end = fed_ + maxSeconds;
  while (!done()) {
    if (end - fed_ <= 1e-5 || engine_.quitRequested()) return false;
    Step();
  }
  return true;
}

}  // namespace engine
