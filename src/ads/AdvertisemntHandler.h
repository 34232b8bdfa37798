// Marks that a panel with a large banner is up: hasLargeBanner is on while an object carrying it is
// active.
#pragma once

#include "platform/engine.h"

class RunStateReset;

class AdvertisemntHandler : public engine::ComponentOf<AdvertisemntHandler> {
 public:
  static bool hasLargeBanner;
  void OnEnable() override { hasLargeBanner = true; }
  void OnDisable() override { hasLargeBanner = false; }

 private:
  static const RunStateReset runStateReset_;
};
