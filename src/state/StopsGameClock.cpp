/*
 * Searches for an enabled stopper afresh on each call, keeping no count.
 */
#include "state/StopsGameClock.h"

bool StopsGameClock::AnyOpen() {
  for (StopsGameClock* stopper : engine::FindObjectsOfType<StopsGameClock>())
    if (stopper->enabled()) return true;
  return false;
}
