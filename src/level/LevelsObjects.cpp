/*
 * Points the shared handle at the registry that started last, replacing any earlier one.
 */
#include "level/LevelsObjects.h"

#include "state/RunState.h"

engine::Handle<LevelsObjects> LevelsObjects::instance;
namespace {
const RunStateReset kLevelsObjectsReset(LevelsObjects::instance);
}  // namespace

void LevelsObjects::Start() { instance = this; }
