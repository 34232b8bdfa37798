// The current calendar time, from one replaceable source (tests and the daily reward set it).
#pragma once

#include <chrono>
#include <functional>

namespace engine {

using WallTime = std::chrono::system_clock::time_point;

struct WallClock {
  static WallTime Now();
  // An empty source restores the system clock.
  static void SetSource(std::function<WallTime()> source);
};

}  // namespace engine
