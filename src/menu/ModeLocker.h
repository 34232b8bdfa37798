// On a lockable mode button: opens the mode's level panel when the mode is unlocked, otherwise an
// offer panel that sells the mode for coins or for a rewarded ad.
#pragma once

#include <string>

#include "platform/engine.h"

class ModeLocker : public engine::ComponentOf<ModeLocker> {
 public:
  void CheckWiring(engine::Wiring& wiring) const override;
  engine::ObjectHandle NotiPanel;   // the offer panel
  engine::ObjectHandle LevelPanel;  // the mode's level panel
  engine::ObjectHandle priceBtn;    // its child text label shows the price
  engine::ObjectHandle Note;        // the offer text
  int ModePrice = 0;
  std::string mode;  // the mode name, as in the offer text

  // Bound to the mode button, after the button's GetMyName has written "Mode".
  void CheckStatus();
  void BuyMode();
  void WatchAdForAllCars();
  // Reward callback of the rewarded ad.
  void GetModefree();
  void UnLockit();
};
