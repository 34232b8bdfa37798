/*
 * Has the wiring check go over each entry of the page list.
 */
#include "state/LevelInfo.h"

#include "platform/wiring.h"

void LevelInfo::CheckWiring(engine::Wiring& wiring) const {
  wiring.NeedEach(levels, "levels");
}
