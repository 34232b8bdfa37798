// Counts app starts (kept in "SessionCount") and runs a play-time clock on game time. One shared
// instance survives scene changes; every instance counts the start it lives through.
#pragma once

#include "platform/engine.h"

class RunStateReset;

class CustomEventsManager : public engine::ComponentOf<CustomEventsManager> {
 public:
  // The shared instance; when none is, or it is gone, the first one among the loaded scenes becomes
  // it and is kept across scene changes. Null when there is none.
  static CustomEventsManager* _Instance();

  int interstialShownNumber = 0;
  int rewardedShownNumber = 0;
  int anyLevelStartNumber = 0;
  int anyLevelCompleteNumber = 0;
  int reOpenCounter = 0;
  bool isReOpenSwitchCounter = false;

  // Becomes the shared instance when there is none; resets the counters, reads the app-start count
  // and schedules the count (9 s) and the clock (20 s), both on game time.
  void Awake() override;
  // Stops the clock; showing the object again does not restart it.
  void OnDisable() override;

  // Adds this app start to "SessionCount".
  void SessionCountManager();
  // One tick of the play-time clock; schedules the next.
  void GamePlayTimeManager();

  void IfInterstialShown() { ++interstialShownNumber; }
  void IfRewardedShown() { ++rewardedShownNumber; }
  void AnyLevelStartEvent() { ++anyLevelStartNumber; }
  void AnyLevelCompleteEvent() { ++anyLevelCompleteNumber; }
  void ReOpenSwitchEvent() { ++reOpenCounter; }

  int sessionCount() const { return session_Count; }
  float playTimeSeconds() const { return playTime; }

 private:
  int session_Count = 0;
  float playTime = 20;
  int intervalEventTime = 20;
  int playTimeNumber = 0;

  static engine::Handle<CustomEventsManager> shared_;
  static const RunStateReset runStateReset_;
};
