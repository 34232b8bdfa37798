/*
 * Turns a wall-clock time into UTC text, splitting it into whole seconds for the calendar fields
 * and a millisecond remainder.
 */
#include "sdk/utc_time.h"

#include <fmt/format.h>

#include <ctime>

namespace sdk {

std::string UtcText(engine::WallTime time, bool milliseconds) {
  using namespace std::chrono;
  auto ms = floor<std::chrono::milliseconds>(time.time_since_epoch()).count();
  // Rounds down before 1970 too: -1 ms gives second -1 and remainder 999.
  std::time_t seconds = std::time_t(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  if (!milliseconds) return fmt::format("{}Z", text);
  return fmt::format("{}.{:03}Z", text, ms - std::int64_t(seconds) * 1000);
}

}  // namespace sdk
