// Hooks for the main menu's buttons, kept for analytics to come: none of them sends an event yet.
#pragma once

#include <string_view>

#include "platform/engine.h"

class MainMenuAnalyticsManager : public engine::ComponentOf<MainMenuAnalyticsManager> {
 public:
  void mainmenuStartbtn() {}
  void mainmenuGaragebtn() {}
  void mainmenuPrimitiveparkingbtn() {}
  void mainmenuClassicmodebtn() {}
  void mainmenuModernmodebtn() {}
  void mainmenuMissionmodebtn() {}
  void mainmenuTimermodebtn() {}
  void mainmenuSnowmodebtn() {}
  void mainmenuChallengemodebtn() {}
  void mainmenuQuickmodebtn() {}
  void ClassiLevelSelect() {}
  void SelectMultiPlayer() {}
  void SelectPrimitiveParking() {}
  void CustomeEventsOnReward(std::string_view /*SegmentName*/) {}
};
