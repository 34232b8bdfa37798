#include "runtime/headless_runner.h"

namespace engine {

void HeadlessRunner::Step(float dt) {
  engine_.Tick(dt);
  fed_ += dt;
}

void HeadlessRunner::RunFor(double seconds) {
  double end = fed_ + seconds;
  while (fed_ + 1e-9 < end && !engine_.quitRequested()) Step(float(std::min<double>(frame_, end - fed_)));
}

bool HeadlessRunner::RunUntil(const std::function<bool()>& done, double maxSeconds) {
  double end = fed_ + maxSeconds;
  while (!done()) {
    if (fed_ + 1e-9 >= end || engine_.quitRequested()) return false;
    Step();
  }
  return true;
}

}  // namespace engine
