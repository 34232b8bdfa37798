// Runs an engine in real time in a window: each frame's measured duration is fed to Engine::Tick
// (the engine clamps long frames), with an optional frame-rate cap for displays without vsync.
#pragma once

#include "runtime/engine.h"
#include "runtime/game_window.h"

namespace engine {

class WindowedRunner {
 public:
  WindowedRunner(Engine& engine, GameWindow& window) : engine_(engine), window_(window) {}

  int maxFramesPerSecond = 60;  // 0: as fast as the display allows
  // Runs until the engine is asked to quit (window closed, game quit) or `maxSeconds` of real
  // time pass (0: no limit). Returns the number of frames run.
  long long Run(double maxSeconds = 0);

 private:
  Engine& engine_;
  GameWindow& window_;
};

}  // namespace engine
