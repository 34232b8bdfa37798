/*
 * Carries out the presses on the in-level panels: resuming, leaving for another scene, reviving,
 * skipping and doubling the reward. It works on the current level through GameManager::gm and
 * keeps little state of its own. What the next scene should run travels in statics such as
 * currentLevel, CurrentBet and Aiplaying, which are written before LoadScene. The ad-backed
 * buttons go through OfferRewarded, which runs the same handlers once the reward is earned.
 */
#include "level/GamePanelManager.h"

#include <initializer_list>
#include <string>

#include "ads/AdsManager_AdmobMediation.h"
#include "analytics/FirebaseAnalyticsManager.h"
#include "level/AiManager.h"
#include "level/GameManager.h"
#include "level/HudManager.h"
#include "level/LevelEvents.h"
#include "menu/MainMenuManager.h"
#include "platform/audio.h"
#include "platform/object_helpers.h"
#include "platform/physics.h"
#include "platform/ui_widgets.h"
#include "settings/SoundsManager.h"
#include "state/LevelRules.h"
#include "state/PrefKeys.h"
#include "state/RunState.h"
#include "state/Wallet.h"

using engine::GameObject;
using engine::PlayerPrefs;

bool GamePanelManager::Aiplaying = false;
namespace {
const RunStateReset kGamePanelManagerReset(GamePanelManager::Aiplaying);
}  // namespace

namespace {

AdsManager_AdmobMediation* Ads() { return AdsManager_AdmobMediation::Instance(); }

using engine::Show;

// Undoes both halves of a pause. They are engine-wide rather than part of the scene, so leaving a
// paused level has to reset them as well.
void ResumeGameClockAndAudio() {
  engine::AudioListener::SetPause(false);
  engine::Time::setTimeScale(1);
}

void LoadScene(int buildIndex) { engine::SceneManager::LoadScene(buildIndex); }

int ActiveScene() { return engine::SceneManager::GetActiveScene().buildIndex; }

using engine::SetLabel;

// Credits the level as CompleteLevel does, under the same key for the mode, but pays no reward.
void RaiseProgressForCurrentLevel() {
  std::string key = PrefKeys::ModeLevels(PlayerPrefs::GetString(PrefKeys::Mode));
  PlayerPrefs::SetInt(key, LevelRules::RaisedProgress(PlayerPrefs::GetInt(key), MainMenuManager::currentLevel));
}

}  // namespace

// -- Pause ----------------------------------------------------------------------------------------

void GamePanelManager::Awake() {
  // Needs no captured object because Aiplaying is static; the token still has to be returned in
  // OnDestroy to end the subscription.
  levelEventsToken_ = LevelEvents::Subscribe([](const LevelEvent& event) {
    if (event.kind == LevelEvent::Kind::AiFail) Aiplaying = false;
  });
}

void GamePanelManager::OnDestroy() { LevelEvents::Unsubscribe(levelEventsToken_); }

void GamePanelManager::theResumegame() {
  auto* ads = Ads();
  if (ads && !ads->IsInterstitialLoaded(InterstitialType::interstitial)) ads->LoadInterstitial(InterstitialType::interstitial);
  if (HudManager* hud = HudManager::hud.get()) hud->SetPauseClickable(true);
  // Must come before the Invoke below: its delay counts game time, which stands still while the
  // time scale is 0.
  ResumeGameClockAndAudio();
  if (ads) {
    ads->HideLargeBanner(false);
    ads->ShowBanner(BannerType::SmallBannerType, AdPosition::TopRight);
  }
  if (GameManager* gm = GameManager::gm.get()) {
    Show(gm->PausePanel, false);
    Show(gm->HudPanel, true);
    // Gives the car back to the physics so that it can be driven again.
    if (GameObject* car = gm->Player.get())
      if (auto* body = car->GetComponent<engine::Rigidbody>()) body->SetIsKinematic(false);
  }
  // The car moves at once, but the time-attack clock stays held for one more second.
  Invoke("StartTimer", kClockRestartDelay, [this] { StartTimer(); });
}

void GamePanelManager::StartTimer() {
  // Looks the controller up when the delay ends, so a level left in the meantime is not touched.
  // In other scenes GameManager::Update does not run the clock.
  if (GameManager* gm = GameManager::gm.get()) gm->timeCheck = false;
}

// -- Leaving the level ----------------------------------------------------------------------------

void GamePanelManager::RestartLevel() {
  ResumeGameClockAndAudio();
  LoadScene(ActiveScene());
  if (auto* ads = Ads()) ads->HideLargeBanner(false);
}

void GamePanelManager::NextLevel() {
  engine::Time::setTimeScale(1);
  std::string mode = PlayerPrefs::GetString(PrefKeys::Mode);
  const ModeEntry* entry = LevelRules::FindMode(mode);
  if (entry) {
    int level = MainMenuManager::currentLevel;
    // Level 4 of 10 moves currentLevel to 5 and loads the scene for 5. Level 10 of 10 leaves
    // currentLevel alone and goes to the menu.
    if (level < entry->levels) {
      MainMenuManager::currentLevel = level + 1;
      if (entry->name == ModeNames::MultiPlayerParking) {
        Aiplaying = true;
        // The stake grows with each opponent level reached this way; it is the amount LevelFailAi
        // takes if the race is lost.
        MainMenuManager::CurrentBet = Wallet::Plus(MainMenuManager::CurrentBet, LevelRules::kBetRaise);
      }
      LoadScene(LevelRules::SceneFor(*entry, level + 1));
    } else {
      LoadScene(LevelRules::kMainMenuScene);
    }
    FirebaseAnalyticsManager* analytics = FirebaseAnalyticsManager::instance();
    // Runs after currentLevel has moved on, so going from level 4 to 5 logs "level_start_5" plus
    // the mode's suffix.
    if (analytics && analytics->firebaseInitialized)
      analytics->NonParameterEvent("level_start_" + std::to_string(MainMenuManager::currentLevel) + std::string(entry->suffix));
  }
  if (auto* ads = Ads()) ads->HideLargeBanner(false);
}

void GamePanelManager::BacktoLevels() {
  engine::Time::setTimeScale(1);
  if (SoundsManager* sounds = SoundsManager::instance.get()) sounds->PlayByName("multimedia_button_click_004");
  if (ActiveScene() == LevelRules::kOpponentScene) Aiplaying = false;
  LoadScene(LevelRules::kMainMenuScene);
  if (auto* ads = Ads()) ads->DestroyBannerAndReload(BannerType::LargeBannerType);
}

void GamePanelManager::AiRestartLevel() {
  // Checked before anything changes: a player who cannot cover the stake stays on the fail panel
  // with the no-coins notice over it.
  if (!Wallet::CanPay(MainMenuManager::CurrentBet)) {
    if (AiManager* ai = AiManager::Instance.get()) Show(ai->NoCoinPanel, true);
    return;
  }
  ResumeGameClockAndAudio();
  Aiplaying = true;
  LoadScene(ActiveScene());
  if (auto* ads = Ads()) ads->HideLargeBanner(false);
}

// -- Revive, skip, double cash --------------------------------------------------------------------

void GamePanelManager::RevivePlayer() {
  // Only closes the offer and respawns the car; CheckCrashCount already reset the crash count when
  // it made the offer.
  if (GameManager* gm = GameManager::gm.get()) Show(gm->RevivePanel, false);
  if (HudManager* hud = HudManager::hud.get()) hud->RespawnCar();
}

void GamePanelManager::ShowFail() {
  // Sets no cause, so turning down a revive is reported as GaveUp, the default, unless a cause was
  // set earlier.
  if (GameManager* gm = GameManager::gm.get()) gm->LevelFail();
}

void GamePanelManager::SkipLevel() {
  // Has to come before NextLevel, which moves currentLevel on: when level 4 is skipped, the
  // reverse order would credit level 5.
  RaiseProgressForCurrentLevel();
  NextLevel();
}

void GamePanelManager::DoubleCash() {
  GameManager* gm = GameManager::gm.get();
  GameObject* panel = gm ? gm->CompletePanel.get() : nullptr;
  // The reward row shows the doubled reward; the balance gains a second completion reward.
  std::string doubled = std::to_string(2 * LevelRules::kCompletionReward);
  // Both child 0 and child 1 of the panel carry a reward row, so each is rewritten and they agree
  // whichever is showing.
  SetLabel(panel, {0, 2, 0}, doubled);
  SetLabel(panel, {1, 2, 0}, doubled);
  // Must stay ahead of the next line, which does the paying: after Wallet::Add, this sum would
  // count the extra reward twice.
  SetLabel(panel, {0, 3, 0}, std::to_string(Wallet::Plus(Wallet::Coins(), LevelRules::kCompletionReward)));
  SetLabel(panel, {1, 3, 0}, std::to_string(Wallet::Add(LevelRules::kCompletionReward)));
}

void GamePanelManager::OfferRewarded(void (GamePanelManager::*reward)()) {
  AdsManager_AdmobMediation* ads = Ads();
  if (!ads) return;  // no ad manager in this run: nothing can pay
  // Clears first, so an offer whose ad never paid out cannot pay together with this one.
  ads->SetNull();
  // The reward may arrive after the scene has changed. The Handle then yields null and the handler
  // does nothing, where a bare this would dangle.
  engine::Handle<GamePanelManager> self(this);
  AdsManager_AdmobMediation::GetRewards.Add([self, reward] {
    if (GamePanelManager* panels = self.get()) (panels->*reward)();
  });
  ads->RewardedAdCall();
}

void GamePanelManager::WatchAdRevivePlayer() { OfferRewarded(&GamePanelManager::RevivePlayer); }
void GamePanelManager::WatchAdSkipLevel() { OfferRewarded(&GamePanelManager::SkipLevel); }
void GamePanelManager::WatchAdDoubleCash() { OfferRewarded(&GamePanelManager::DoubleCash); }

void GamePanelManager::GameplayBanner() {
  if (auto* ads = Ads()) ads->ShowBanner(BannerType::SmallBannerType, AdPosition::TopRight);
}
