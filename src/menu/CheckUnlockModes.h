// Lock images of the mode buttons driven by the unlock keys of earlier releases: when enabled, hides
// the image of the first such key that is set.
#pragma once

#include "platform/engine.h"

class CheckUnlockModes : public engine::ComponentOf<CheckUnlockModes> {
 public:
  engine::ObjectHandle ModernModeLock, MissionModeLock, TimerModeLock, SnowModeLock, ChallengeModeLock, QuickModeLock;

  void CheckWiring(engine::Wiring& wiring) const override;
  void OnEnable() override;
};
