// The please-wait countdown of a rewarded offer with no ad ready: asks for a rewarded video, parks
// the banners, counts 07 down to 00 on game time, then brings the banners back and closes; closing
// shows the rewarded ad if one has arrived meanwhile. Lives on a child of the ad manager.
#pragma once

#include "platform/engine.h"

class Timer : public engine::ComponentOf<Timer> {
 public:
  engine::ObjectHandle timerText;  // the label object showing "07"
  int timerValue = 10;
  bool isRunning = false;
  bool isLargeBannerexist = false;
  bool isSmallBannerexist = false;

  static constexpr int kCountdownSeconds = 7;

  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine Countdown();
  void ShowValue();
};
