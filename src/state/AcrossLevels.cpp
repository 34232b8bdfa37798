/*
 * Defines the shared record and registers it for the run-state reset.
 */
#include "state/AcrossLevels.h"

#include "state/RunState.h"

AcrossLevels AcrossLevels::memory;

namespace {
const RunStateReset kAcrossLevelsReset(AcrossLevels::memory);
}  // namespace
