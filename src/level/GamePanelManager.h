// The button handlers of the in-level panels (pause, revive offer, complete, fail and the
// opponent's fail panel), and the one place a level is left: restart, next level by the
// level-scene table, back to the menu. Rewarded variants register their handler with the ad
// manager, which runs it only when a reward is earned.
#pragma once

#include "platform/engine.h"

class GamePanelManager : public engine::ComponentOf<GamePanelManager> {
 public:
  // True while an opponent level runs that was entered by restart or next level; a lost opponent
  // level (the level controller's AiFail event) ends it.
  static bool Aiplaying;

  static constexpr float kClockRestartDelay = 1.0f;  // seconds of game time after resume

  void Awake() override;
  void OnDestroy() override;

  void theResumegame();
  void RestartLevel();
  void NextLevel();
  void BacktoLevels();
  void RevivePlayer();
  void WatchAdRevivePlayer();
  void ShowFail();
  void SkipLevel();
  void WatchAdSkipLevel();
  void DoubleCash();
  void WatchAdDoubleCash();
  void GameplayBanner();
  void AiRestartLevel();

 private:
  void StartTimer();
  // The rewarded-offer sequence: drop any earlier handler, register `reward`, ask for the ad.
  void OfferRewarded(void (GamePanelManager::*reward)());

  int levelEventsToken_ = 0;
};
