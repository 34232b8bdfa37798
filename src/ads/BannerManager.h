// Sits where banners show; it has no behaviour of its own.
#pragma once

#include "platform/engine.h"

class BannerManager : public engine::ComponentOf<BannerManager> {
 public:
  void OnEnable() override {}
  void OnDisable() override {}
};
