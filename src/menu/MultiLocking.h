// On the opponent-mode lock: the opponent mode opens once any single-player mode has ten levels done.
// Once it is open the lock (with its padlock) is not shown any more, so the card reads as open.
#pragma once

#include "platform/engine.h"

class MultiLocking : public engine::ComponentOf<MultiLocking> {
 public:
  engine::ObjectHandle NotiPanel;     // tells the player the mode is still closed
  engine::ObjectHandle AiLevelPanle;  // the opponent-mode level panel

  void CheckWiring(engine::Wiring& wiring) const override;
  void OnEnable() override;
  // Bound to the opponent-mode button.
  void chekLock();

 private:
  static bool Open();
};
