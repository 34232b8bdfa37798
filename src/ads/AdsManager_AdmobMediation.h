// The ad manager: one surviving object that owns every ad format and its guards.
#pragma once

#include "platform/engine.h"

class AdsManager_AdmobMediation : public engine::ComponentOf<AdsManager_AdmobMediation> {
 public:
  // The ad manager. When none is recorded, the first one among the loaded scenes is recorded and
  // kept across scene changes; null when there is none.
  static AdsManager_AdmobMediation* Instance();

 private:
  static inline engine::Handle<AdsManager_AdmobMediation> recorded_;
  friend void ResetSharedRunState();
};
