/*
 * Runs the main menu: panels and the back button, launching a level, ads around these steps, and
 * the quit dialog. A launch stores the mode and level, then a delayed LoadLevel picks the car, may
 * show an interstitial and loads the scene found through LevelRules. The level, bet and open panel
 * are static and are handed to RunStateReset together with the instance. Ads are reached through
 * menu::Ads(), which is tested for null before each use, so the menu also works without them.
 */
#include "menu/MainMenuManager.h"

#include <exception>

#include "analytics/FirebaseAnalyticsManager.h"
#include "menu/MenuCalls.h"
#include "platform/audio.h"
#include "platform/cross_promotion.h"
#include "platform/input.h"
#include "platform/quit_plugin.h"
#include "platform/wiring.h"
#include "settings/SoundsManager.h"
#include "state/GlobalManager.h"
#include "state/LevelRules.h"
#include "state/PanelInfo.h"
#include "state/PrefKeys.h"
#include "state/RunState.h"
#include "state/Wallet.h"

using engine::GameObject;
using engine::PlayerPrefs;

engine::Handle<MainMenuManager> MainMenuManager::instance;
int MainMenuManager::currentLevel = 0;
int MainMenuManager::CurrentBet = 0;
bool MainMenuManager::InMenu = false;
engine::Handle<engine::GameObject> MainMenuManager::CurrentPanel;
namespace {
const RunStateReset kMainMenuManagerReset(MainMenuManager::instance, MainMenuManager::currentLevel, MainMenuManager::CurrentBet,
                              MainMenuManager::InMenu, MainMenuManager::CurrentPanel);
}  // namespace

namespace {

constexpr float kLoadLevelDelay = 0.1f;
constexpr float kAiLoadLevelDelay = 2.5f;
constexpr float kLoadInterstitialDelay = 0.2f;
constexpr float kShowInterstitialDelay = 0.4f;
constexpr int kOneGBMemoryMB = 1024;

bool Tutorial1() { return PlayerPrefs::GetInt(PrefKeys::Tutorial) == 1; }

}  // namespace

void MainMenuManager::Awake() {
  // A second menu doesn't replace one that is still alive.
  if (!instance) instance = this;
}

void MainMenuManager::Start() {
  chekcforLocks();
  if (Tutorial1()) {
    menu::SetDrawOrderOverride(startBtn, false);
    menu::SetDrawOrderOverride(garrageBtn, false);
  }
  StartMenuMusic();
  // Car 0 is marked as bought at every start; it is also the car LoadLevel falls back to.
  PlayerPrefs::SetInt(PrefKeys::CarBought(0), 1);
  ShowCoins();
  // Lifts an audio pause that may still be in force, which would otherwise mute the menu music
  // just started.
  engine::AudioListener::SetPause(false);
  OneGBRamEvent();
  LessThan1GBRamEvent();
  InMenu = true;
  ShowTutorial();
  if (PlayerPrefs::GetInt(PrefKeys::Tutorial) != 0)
    if (auto* ads = menu::Ads()) ads->LoadInterstitial(InterstitialType::interstitial_withoutFB);
  if (auto* ads = menu::Ads()) ads->ShowBanner(BannerType::SmallBannerType, AdPosition::Top);
}

void MainMenuManager::StartMenuMusic() {
  SoundsManager* sounds = SoundsManager::instance.get();
  // Without a SoundsManager the menu simply runs without starting music.
  if (!sounds) return;
  if (engine::AudioSource* single = sounds->SingleShotSource.get())
    single->volume = PlayerPrefs::GetFloat(PrefKeys::Sfx, PrefKeys::VolumeDefault);
  if (engine::AudioSource* loop = sounds->LoopableSource.get()) {
    loop->volume = PlayerPrefs::GetFloat(PrefKeys::Music, PrefKeys::VolumeDefault);
    loop->Play();
  }
}

void MainMenuManager::Update() {
  if (engine::Input::backButtonDown()) AndroidBackButton();
}

void MainMenuManager::OnDisable() {
  // No reward callback of the menu may outlive its scene.
  if (auto* ads = menu::Ads()) ads->SetNull();
}

void MainMenuManager::ShowCoins() {
  std::string coins = std::to_string(Wallet::Coins());
  engine::SetLabel(MainCashText, coins);
  engine::SetLabel(MainCashTextAi, coins);
}

// -- Panels ----------------------------------------------------------------------------------------

void MainMenuManager::TurnOnPanel(GameObject* panel) {
  // The old panel is closed before the new one opens, so passing the panel that is already current
  // leaves it open.
  if (GameObject* current = CurrentPanel.get()) current->SetActive(false);
  CurrentPanel = panel;
  if (panel) panel->SetActive(true);
}

void MainMenuManager::Back() {
  GameObject* current = CurrentPanel.get();
  if (!current) return;
  // CurrentPanel goes on naming the closed panel. AndroidBackButton therefore also tests
  // activeInHierarchy, and a further press leads to the quit dialog instead of closing the same
  // panel twice.
  current->SetActive(false);
  if (auto* info = current->GetComponent<PanelInfo>()) engine::Show(info->PreviousPanel, true);
}

void MainMenuManager::AndroidBackButton() {
  // One press does one thing, in this order: close the quit dialog, close the first open overlay
  // in list order, go back from a panel that has a predecessor, or open the quit dialog.
  if (engine::IsShown(quitPanel)) {
    noArkamkiGamechalnydo();
    return;
  }
  for (const engine::ObjectHandle& overlay : backClosesFirst) {
    if (engine::IsShown(overlay)) {
      overlay->SetActive(false);
      return;
    }
  }
  GameObject* current = CurrentPanel.get();
  auto* info = current && current->activeInHierarchy() ? current->GetComponent<PanelInfo>() : nullptr;
  if (info && info->PreviousPanel) {
    BackButtonAdCalling();
    Back();
  } else {
    Quitbtn();
  }
}

void MainMenuManager::OverlayProperties(bool tapdown) {
  GameObject* overlay = MainOverlay.get();
  if (auto* group = overlay ? overlay->GetComponent<engine::CanvasGroup>() : nullptr) {
    // Hidden means see-through and untouchable, so the drags reach the camera behind it.
    group->alpha = tapdown ? 0.0f : 1.0f;
    group->interactable = !tapdown;
    group->blocksRaycasts = !tapdown;
  }
  // Set even when the overlay or its CanvasGroup is absent, so camera movement doesn't depend on
  // them.
  MoveCamera = tapdown;
}

void MainMenuManager::chekcforLocks() {
  // Only a stored value of exactly 1 hides the lock; a missing key leaves it showing.
  engine::Show(SnowModelockimg, PlayerPrefs::GetInt(PrefKeys::ModeUnlocked(ModeNames::SnowMode)) != 1);
  engine::Show(TimerModelockimg, PlayerPrefs::GetInt(PrefKeys::ModeUnlocked(ModeNames::TimeAttackMode)) != 1);
}

void MainMenuManager::ShowTutorial() {
  if (PlayerPrefs::GetInt(PrefKeys::Tutorial) == 0) engine::Show(TutorialPanel, true);
}

void MainMenuManager::OneGBRamEvent() {
  // Matches exactly 1024 MB, while the next method takes anything below. Both write 1 only while
  // the stored value is 0, so they act as flags and don't count starts.
  if (engine::device().SystemMemorySize() == kOneGBMemoryMB && PlayerPrefs::GetInt(PrefKeys::OneGBDeviceCount) == 0)
    PlayerPrefs::SetInt(PrefKeys::OneGBDeviceCount, 1);
}

void MainMenuManager::LessThan1GBRamEvent() {
  if (engine::device().SystemMemorySize() < kOneGBMemoryMB && PlayerPrefs::GetInt(PrefKeys::LowEndDeviceCount) == 0)
    PlayerPrefs::SetInt(PrefKeys::LowEndDeviceCount, 1);
}

// -- Level launch ----------------------------------------------------------------------------------

void MainMenuManager::level_selection(int n) {
  // Copied now because LoadLevel runs later: a change of the stored mode during the delay doesn't
  // affect this launch.
  mode = PlayerPrefs::GetString(PrefKeys::Mode);
  currentLevel = n;
  Invoke("LoadLevel", kLoadLevelDelay, [this] { LoadLevel(); });
  if (auto* ads = menu::Ads()) {
    ads->DestroyBannerAndReload(BannerType::SmallBannerType);
    ads->DestroyBannerAndReload(BannerType::LargeBannerType);
  }
}

void MainMenuManager::AiLevel_selection(int n) {
  // Only checks that the bet can be paid; no coins are taken here. On failure mode and
  // currentLevel stay as they were and no load is scheduled.
  if (!Wallet::CanPay(CurrentBet)) {
    engine::Show(NoCoinAiPanel, true);
    return;
  }
  mode = PlayerPrefs::GetString(PrefKeys::Mode);
  currentLevel = n;
  engine::Show(AiloadingPanel, true);
  Invoke("LoadLevel", kAiLoadLevelDelay, [this] { LoadLevel(); });
  if (auto* ads = menu::Ads()) ads->HideSmallBanner(false);
}

void MainMenuManager::SelectLevelOfMode(std::string_view pageMode, int n) {
  // Written first because both launch methods read the mode back from the preferences.
  PlayerPrefs::SetString(PrefKeys::Mode, pageMode);
  if (pageMode == ModeNames::MultiPlayerParking) {
    AiLevel_selection(n);
  } else {
    level_selection(n);
  }
}

// Has to be set before AiLevel_selection, which compares it with the wallet. The value is static,
// so it outlasts this menu object.
void MainMenuManager::BetAmount(int coins) { CurrentBet = coins; }

void MainMenuManager::LoadLevel() {
  int selected = PlayerPrefs::GetInt(PrefKeys::SelectedCar);
  // With five cars a stored 7 becomes 0. An empty list also ends at 0, and the line that sets
  // Player then stores an empty handle instead of indexing the list.
  if (selected < 0 || selected >= int(Cars.size())) {
    // A stored car outside the scene's list drives the starting car.
    engine::log::Warning("stored car {} is not in the menu's car list; using car 0", selected);
    selected = 0;
  }
  GlobalManager::Player = Cars.empty() ? engine::ObjectHandle() : Cars[size_t(selected)];

  // Classic level 1 with a tutorial value of 0 starts without an interstitial; from a value of 1
  // on, the same level may show one.
  bool classicFirstBeforeTutorial =
      mode == ModeNames::ClassicMode && currentLevel == 1 && !(PlayerPrefs::GetInt(PrefKeys::Tutorial) > 0);
  if (!classicFirstBeforeTutorial) ShowInterstitialWithFallback();

  const ModeEntry* entry = LevelRules::FindMode(mode);
  // The entry is used below for both the scene and the event suffix, so an unknown mode ends here
  // with neither a load nor an event.
  if (!entry) {
    engine::log::Warning("no level scene for mode '{}'", mode);
    return;
  }
  int scene = LevelRules::SceneFor(*entry, currentLevel);
  // A negative scene number means the mode has no such level; the player then stays in the menu.
  if (scene >= 0) {
    engine::SceneManager::LoadScene(scene);
  } else {
    engine::log::Warning("{} has no level {}", mode, currentLevel);
  }
  // Level 3 is reported as "level_start_3" followed by the mode's suffix, and only once Firebase
  // is initialized.
  if (FirebaseAnalyticsManager* analytics = FirebaseAnalyticsManager::instance();
      analytics && analytics->firebaseInitialized)
    analytics->NonParameterEvent("level_start_" + std::to_string(currentLevel) + std::string(entry->suffix));
}

// -- Ads -------------------------------------------------------------------------------------------

void MainMenuManager::ShowInterstitialWithFallback() {
  auto* ads = menu::Ads();
  // The cross-promotion ad is tried only if no regular interstitial is loaded; with neither ready,
  // nothing is shown and the caller carries on.
  if (ads && ads->IsInterstitialLoaded(InterstitialType::interstitial)) {
    ads->ShowInterstitial(InterstitialType::interstitial, 1.0f);
  } else if (Vexa_Handler* promotion = Vexa_Handler::Instance(); promotion && promotion->IsInterstitualVexaLoaded()) {
    promotion->ShowInterstitialVexa(1.0f);
  }
}

void MainMenuManager::RequestCurrencyReward(int amount) {
  auto* ads = menu::Ads();
  if (!ads) return;
  // Drops callbacks left from an earlier request, so that one finished ad doesn't pay out twice.
  ads->SetNull();
  rewardMoney = amount;
  // Captures a handle rather than this, because the ad may finish after the menu is gone; the
  // callback then does nothing. The amount is read from rewardMoney at that moment, so it is
  // stored before the ad is called.
  AdsManager_AdmobMediation::GetRewards.Add([menu = engine::Handle<MainMenuManager>(this)] {
    if (MainMenuManager* m = menu.get()) m->GiveCurrencyReward();
  });
  ads->RewardedAdCall();
}

void MainMenuManager::GiveCurrencyReward() {
  engine::SetLabel(MainCashText, std::to_string(Wallet::Add(rewardMoney)));
}

void MainMenuManager::BackButtonAdCalling() {
  int c = backcalled;
  backAdshown = false;
  backcalled = c + 1;
  // Every third call asks for an ad: backcalled runs 0, 1, 2, and the call that finds 2 schedules
  // one and starts again at 0. Leaving backAdshown set tells Quitbtn not to request another
  // straight away.
  if (c == 2) {
    Invoke("ShowIntrstitial", kShowInterstitialDelay, [this] { ShowIntrstitial(); });
    backAdshown = true;
    backcalled = 0;
  }
  // Runs on every call. When an ad is due as well, this comes at 0.2 s and the showing at 0.4 s,
  // so the load request goes out first.
  Invoke("LoadIntrstitial", kLoadInterstitialDelay, [this] { LoadIntrstitial(); });
}

void MainMenuManager::ShowIntrstitial() { ShowInterstitialWithFallback(); }

void MainMenuManager::LoadIntrstitial() {
  // Skips the request while an ad is still waiting, so repeated back presses don't load again.
  if (auto* ads = menu::Ads(); ads && !ads->IsInterstitialLoaded(InterstitialType::interstitial_withoutFB))
    ads->LoadInterstitial(InterstitialType::interstitial_withoutFB);
}

void MainMenuManager::ShowBanner() {
  if (auto* ads = menu::Ads()) ads->ShowBanner(BannerType::SmallBannerType, AdPosition::TopRight);
}

void MainMenuManager::BannerInCenter() {
  if (auto* ads = menu::Ads()) ads->ShowBanner(BannerType::SmallBannerType, AdPosition::Top);
}

void MainMenuManager::HideBanner() {
  if (auto* ads = menu::Ads()) ads->HideSmallBanner(false);
}

// -- Quit ------------------------------------------------------------------------------------------

void MainMenuManager::Quitbtn() {
  engine::Show(quitPanel, true);
  // The skip holds for one opening only: the flag is cleared below, and the next opening asks for
  // an ad again.
  if (!backAdshown) {
    Invoke("ShowIntrstitial", kShowInterstitialDelay, [this] { ShowIntrstitial(); });
  } else {
    // The back-button cadence has just asked for one.
    backAdshown = false;
  }
}

void MainMenuManager::noArkamkiGamechalnydo() {
  engine::Show(quitPanel, false);
  // Prepares an interstitial for a later opening, as this one may have used up the loaded ad.
  Invoke("LoadIntrstitial", kLoadInterstitialDelay, [this] { LoadIntrstitial(); });
}

void MainMenuManager::Endgame() {
  // Exceptions from the plug-in end here as warnings, so a failed quit leaves the menu running.
  // The second handler catches what doesn't derive from std::exception.
  try {
    if (AN_QuitHelper* plugin = AN_QuitHelper::Instance()) {
      plugin->AN_Exit();
    } else {
      engine::log::Warning("no quit plug-in on this platform");
    }
  } catch (const std::exception& error) {
    engine::log::Warning("quit plug-in failed: {}", error.what());
  } catch (...) {
    engine::log::Warning("quit plug-in failed");
  }
}

void MainMenuManager::CheckWiring(engine::Wiring& wiring) const {
  wiring.Need(quitPanel, "quitPanel");
  wiring.Need(TutorialPanel, "TutorialPanel");
  wiring.Need(startBtn, "startBtn");
  wiring.Need(garrageBtn, "garrageBtn");
  wiring.Need(AiloadingPanel, "AiloadingPanel");
  wiring.Need(MainOverlay, "MainOverlay");
  wiring.Need(MainCashText, "MainCashText");
  wiring.Need(MainCashTextAi, "MainCashTextAi");
  wiring.NeedEach(Cars, "Cars");
  wiring.Need(SnowModelockimg, "SnowModelockimg");
  wiring.Need(TimerModelockimg, "TimerModelockimg");
  wiring.Need(LessCoinsPopup, "LessCoinsPopup");
  wiring.Need(NoCoinAiPanel, "NoCoinAiPanel");
}
