// The driving HUD: controls layout, pause and in-level settings.
#pragma once

#include "platform/engine.h"

class HudManager : public engine::ComponentOf<HudManager> {
 public:
  // The HUD of the current level scene; each new one replaces the last.
  static inline engine::Handle<HudManager> hud;

  engine::ObjectHandle offD, offR;  // drive and reverse indicators of the gear button
  engine::ObjectHandle GasBtn;      // gas pedal; child 2 is the first-level tutorial hint
  engine::ObjectHandle PauseBtn;
};
