// On a level-selection page group: the pages of level buttons that page-turning walks through.
#pragma once

#include <vector>

#include "platform/engine.h"

class LevelInfo : public engine::ComponentOf<LevelInfo> {
 public:
  void CheckWiring(engine::Wiring& wiring) const override;
  std::vector<engine::Handle<engine::GameObject>> levels;
};
