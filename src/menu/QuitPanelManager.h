// On the quit panel: the large banner replaces the small one while the panel is open.
#pragma once

#include "platform/engine.h"

class QuitPanelManager : public engine::ComponentOf<QuitPanelManager> {
 public:
  void OnEnable() override;
  void OnDisable() override;
};
