// Steps an engine by hand: deterministic runs for tests, demos and the headless command line.
#pragma once

#include <functional>

#include "runtime/engine.h"

namespace engine {

class HeadlessRunner {
 public:
  explicit HeadlessRunner(Engine& engine, float frameSeconds = 1.0f / 60.0f) : engine_(engine), frame_(frameSeconds) {}

  // One frame of dt seconds (the runner's frame length when not given).
  void Step(float dt);
  void Step() { Step(frame_); }
  // Frames of the runner's length until `seconds` of real time have been fed (or a quit request).
  void RunFor(double seconds);
  // Frames until done() holds or `maxSeconds` of real time have been fed; true when done() held.
  bool RunUntil(const std::function<bool()>& done, double maxSeconds);
  double fedSeconds() const { return fed_; }

 private:
  Engine& engine_;
  float frame_;
  double fed_ = 0;
};

}  // namespace engine
