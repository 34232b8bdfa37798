// The garage's interstitial: each time the garage comes up, the static interstitial if one is ready.
#pragma once

#include "platform/engine.h"

class GarrageAdManger : public engine::ComponentOf<GarrageAdManger> {
 public:
  void OnEnable() override;
};
