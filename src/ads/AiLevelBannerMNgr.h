// The small banner over the opponent mode's level screen.
#pragma once

#include "platform/engine.h"

class AiLevelBannerMNgr : public engine::ComponentOf<AiLevelBannerMNgr> {
 public:
  void OnEnable() override;
};
