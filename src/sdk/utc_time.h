// Wall-clock times as the local services write them: UTC, ISO 8601 ("2025-01-31T12:00:00Z").
#pragma once

#include <string>

#include "platform/wall_clock.h"

namespace sdk {

// With `milliseconds`: "2025-01-31T12:00:00.250Z".
std::string UtcText(engine::WallTime time, bool milliseconds = false);

}  // namespace sdk
