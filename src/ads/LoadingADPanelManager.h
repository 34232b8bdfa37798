// A short loading panel: it clears the small and large banners and closes itself 3 s of real time
// after each showing.
#pragma once

#include "platform/engine.h"

class LoadingADPanelManager : public engine::ComponentOf<LoadingADPanelManager> {
 public:
  static constexpr float kCloseAfter = 3;
  void OnEnable() override;
  void OnDisable() override;
};
