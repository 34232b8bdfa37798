// The daily-reward strip of the main menu: marks the current day with a highlight border and, on a
// claim, moves the mark on and shows a clock on the next day. The day reached is "DayCounter".
#pragma once

#include <vector>

#include "platform/engine.h"

class DailyRewardHandler : public engine::ComponentOf<DailyRewardHandler> {
 public:
  engine::ObjectHandle rewardBtn;                   // the claim button, with an animation component
  engine::ObjectHandle Day;                         // its children are the day tiles, in day order
  std::vector<engine::ObjectHandle> YellowBorders;  // by day number from 0
  std::vector<engine::ObjectHandle> TimerClocks;    // by day number from 0

  void CheckWiring(engine::Wiring& wiring) const override;
  void OnEnable() override;
  // Bound to the claim button.
  void claimReward();

 private:
  std::vector<engine::ObjectHandle> Days;
};
