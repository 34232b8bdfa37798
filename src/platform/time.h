// Game and real clocks of the running engine. The engine never reads the wall clock: a runner feeds
// frame times, so every run is reproducible.
#pragma once

namespace engine {

struct Time {
  // Fixed physics step, seconds of game time.
  static constexpr float fixedDeltaTime = 0.02f;
  // Longest frame the engine accepts; longer frames are clamped.
  static constexpr float maximumDeltaTime = 1.0f / 3.0f;

  // Seconds of game (scaled) time since the engine started; during fixed steps, the fixed-step time.
  static double time();
  // Scaled duration of this frame (fixedDeltaTime inside fixed-update).
  static float deltaTime();
  // Seconds of real (unscaled, fed) time since the engine started.
  static double realtimeSinceStartup();
  static float unscaledDeltaTime();
  static float timeScale();
  // 0 stops game time, fixed steps and game-clock delays; real-clock delays go on.
  static void setTimeScale(float scale);
  static long long frameCount();
};

}  // namespace engine
