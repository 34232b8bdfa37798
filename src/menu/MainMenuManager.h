// The controller of the main-menu scene: menu music and banner, coin balance, menu panels, the level
// choice and coin bet, the launch of the level scene, rewarded coins, the back-button interstitial
// cadence and the quit panel.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/ui_widgets.h"

class MainMenuManager : public engine::ComponentOf<MainMenuManager> {
 public:
  // The controller of the running (or last run) main menu; it records itself only if none is live.
  static engine::Handle<MainMenuManager> instance;
  // Level being played, 1 to 40 within its mode.
  static int currentLevel;
  // Coins staked on a level against the opponent.
  static int CurrentBet;
  // True while the main menu runs, false while a level runs.
  static bool InMenu;
  // The menu panel opened last.
  static engine::Handle<engine::GameObject> CurrentPanel;

  // -- Set by the scene.
  engine::ObjectHandle quitPanel;
  engine::ObjectHandle TutorialPanel;
  // Each carries a draw-order override that lifts it above the tutorial's dimming layer.
  engine::ObjectHandle startBtn, garrageBtn;
  engine::ObjectHandle AiloadingPanel;
  // The whole menu interface, with a canvas group.
  engine::ObjectHandle MainOverlay;
  // True while the menu interface is hidden for viewing the car.
  bool MoveCamera = false;
  engine::Handle<engine::Text> MainCashText, MainCashTextAi;
  // The seven car templates in car-number order.
  std::vector<engine::ObjectHandle> Cars;
  engine::ObjectHandle SnowModelockimg, TimerModelockimg;
  engine::ObjectHandle LessCoinsPopup;
  engine::ObjectHandle NoCoinAiPanel;
  // Overlays (popups, offer panels) that the back button closes first, top-most first.
  std::vector<engine::ObjectHandle> backClosesFirst;

  void CheckWiring(engine::Wiring& wiring) const override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

  void TurnOnPanel(engine::GameObject* panel);
  void Back();
  void BackButtonAdCalling();
  void level_selection(int n);
  void AiLevel_selection(int n);
  // A level button of a mode's page: level n of that page's mode (the opponent mode through its bet
  // test), whatever mode card was pressed last.
  void SelectLevelOfMode(std::string_view pageMode, int n);
  void BetAmount(int coins);
  void RequestCurrencyReward(int amount);
  void GiveCurrencyReward();
  void OverlayProperties(bool tapdown);
  void chekcforLocks();
  void ShowTutorial();
  void OneGBRamEvent();
  void LessThan1GBRamEvent();
  void Quitbtn();
  void noArkamkiGamechalnydo();
  void Endgame();
  void ShowBanner();
  void BannerInCenter();
  void HideBanner();
  void ShowIntrstitial();
  void LoadIntrstitial();

  // The phone's back button (Escape on desktop): closes the top-most overlay, else goes back one
  // panel with the interstitial cadence, else (at the top level) opens the quit panel.
  void AndroidBackButton();
  // Shows the stored coin balance on both coin labels.
  void ShowCoins();

 private:
  void LoadLevel();
  void StartMenuMusic();
  // The interstitial before a level or on the quit path, with the cross-promotion as fallback.
  static void ShowInterstitialWithFallback();

  std::string mode;
  int backcalled = 0;
  bool backAdshown = false;
  int rewardMoney = 0;
};
