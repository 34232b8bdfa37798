// The opponent-mode lock image driven by the unlock key of earlier releases.
#pragma once

#include "platform/engine.h"

class CheckMultiplayerUnlock : public engine::ComponentOf<CheckMultiplayerUnlock> {
 public:
  engine::ObjectHandle MultiplayerLock;

  void CheckWiring(engine::Wiring& wiring) const override;
  void OnEnable() override;
};
