// On a level template's root: the ground its streets cover. The copy of the level builds its
// surroundings (buildings, trees, a field) round that ground as it wakes, so a level is dressed as
// part of being made, whenever and by whomever it is made.
#pragma once

#include "platform/engine.h"

class LevelScenery : public engine::ComponentOf<LevelScenery> {
 public:
  // The ground's box, relative to the level root's position (levels stand unturned).
  engine::Vec3 groundMin{0, 0, 0}, groundMax{0, 0, 0};

  void Awake() override;
};

namespace content {

// Lets a level template carry its surroundings: the copy made of it builds buildings, trees and a
// field round its ground-level roads as it wakes (LevelScenery). A level without roads gets none.
void AddLevelScenery(engine::GameObject& level);

}  // namespace content
