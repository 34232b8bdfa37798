// On each menu panel that has a way back: the panel the menu's back operation returns to.
#pragma once

#include "platform/engine.h"

class PanelInfo : public engine::ComponentOf<PanelInfo> {
 public:
  engine::Handle<engine::GameObject> PreviousPanel;
};
