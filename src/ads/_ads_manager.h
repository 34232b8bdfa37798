// The ads set-up object: kept for the whole run; on a device with 1 GB of memory or less it drops
// the rendering quality to the lowest level.
#pragma once

#include "platform/engine.h"

class RunStateReset;

class _ads_manager : public engine::ComponentOf<_ads_manager> {
 public:
  int orgScreenTimeOutStatus = 0;
  static bool isLowEndDevice;

  static constexpr int kLowEndMemoryMB = 1024;

  // The set-up object; when none is recorded, the first one among the loaded scenes.
  static _ads_manager* Instance();

  void Awake() override;
  void Start() override;

 private:
  engine::Routine StartUp();
  static engine::Handle<_ads_manager> _instance;
  static const RunStateReset runStateReset_;
};
