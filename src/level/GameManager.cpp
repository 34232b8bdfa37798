#include "level/GameManager.h"

#include <initializer_list>

#include "ads/AdsManager_AdmobMediation.h"
#include "analytics/FirebaseAnalyticsManager.h"
#include "camera/AutoCam.h"
#include "camera/CustomCamOrbit.h"
#include "level/GamePanelManager.h"
#include "level/HudManager.h"
#include "level/LevelEvents.h"
#include "level/LevelRules.h"
#include "menu/MainMenuManager.h"
#include "platform/analytics.h"
#include "platform/cross_promotion.h"
#include "platform/physics.h"
#include "settings/SoundsManager.h"
#include "state/GlobalManager.h"
#include "state/MyTime.h"
#include "state/PrefKeys.h"

using engine::GameObject;
using engine::PlayerPrefs;

namespace {

bool InScene(int buildIndex) { return engine::SceneManager::GetActiveScene().buildIndex == buildIndex; }

void Show(const engine::ObjectHandle& h, bool shown) {
  if (GameObject* o = h.get()) o->SetActive(shown);
}

// Shows and hides children of a panel by index; a panel without such a child is a scene fault,
// logged and skipped.
void LayOut(GameObject* panel, std::initializer_list<int> shown, std::initializer_list<int> hidden) {
  if (!panel) return;
  auto set = [&](int i, bool on) {
    if (i < panel->transform().childCount()) {
      panel->transform().GetChild(i)->gameObject()->SetActive(on);
    } else {
      engine::log::Warning("panel '{}' has no child {}", panel->name(), i);
    }
  };
  for (int i : shown) set(i, true);
  for (int i : hidden) set(i, false);
}

SoundsManager* Sounds() { return SoundsManager::instance.get(); }

void Announce(LevelEvent::Kind kind, int penalty = 0, int crashNumber = 0) {
  LevelEvents::Announce({kind, penalty, PlayerPrefs::GetInt(PrefKeys::Coins), crashNumber});
}

}  // namespace

void GameManager::Awake() { gm = this; }

void GameManager::Start() {
  if (auto* ads = AdsManager_AdmobMediation::Instance())
    if (!ads->IsInterstitialLoaded(InterstitialType::interstitial)) ads->LoadInterstitial(InterstitialType::interstitial);
  StartTime = float(engine::Time::time());
  MainMenuManager::InMenu = false;

  LevelNo = LevelRules::TemplateIndex(MainMenuManager::currentLevel);
  GameObject* level = LevelNo >= 0 && LevelNo < int(levelsTemplate.size()) ? levelsTemplate[size_t(LevelNo)].get() : nullptr;
  if (!level || level->transform().childCount() == 0) {
    engine::log::Error("level {} has no layout in scene {}", MainMenuManager::currentLevel,
                       engine::SceneManager::GetActiveScene().buildIndex);
    return;
  }
  StartPos = level->transform().GetChild(0);
  Levels = engine::Instantiate(level, level->transform().position(), level->transform().rotation());

  GameObject* car = GlobalManager::Player.get();
  if (!car) {
    engine::log::Error("no car chosen for the level");
  } else {
    // The copy goes straight to the start point: its body joins the world there, not at the
    // template's own pose first.
    GameObject* copy = engine::Instantiate(car, StartPos->position(), StartPos->rotation());
    Player = copy;
    copy->SetActive(true);
    PlayerController = copy->GetComponent<CarController>();
    if (CarController* controller = PlayerController.get())
      controller->maxEngineSoundVolume = PlayerPrefs::GetFloat(PrefKeys::Sfx, PrefKeys::VolumeDefault);
  }

  EnviromentChanging();
  if (InScene(LevelRules::kTimeAttackScene)) SetUpTimeAttackClock();
  if (PlayerPrefs::GetInt(PrefKeys::Tutorial) == 0 && MainMenuManager::currentLevel == 1) {
    if (HudManager* hud = HudManager::hud.get(); hud && hud->GasBtn && hud->GasBtn->transform().childCount() > 2)
      hud->GasBtn->transform().GetChild(2)->gameObject()->SetActive(true);
    PlayerPrefs::SetInt(PrefKeys::Tutorial, 1);
  }
  Invoke("latebannercall", 0.7f, [this] { latebannercall(); });
}

void GameManager::OnDisable() {
  if (auto* ads = AdsManager_AdmobMediation::Instance()) ads->SetNull();
}

void GameManager::SetUpTimeAttackClock() {
  GameObject* level = Levels.get();
  MyTime* limit = level ? level->GetComponent<MyTime>() : nullptr;
  if (!limit) {
    engine::log::Error("timed level {} carries no time limit", MainMenuManager::currentLevel);
    return;
  }
  LvlTime = limit->levelTime;
  timeCheck = true;
}

void GameManager::SetPlayerKinematic(bool kinematic) {
  if (GameObject* car = Player.get())
    if (auto* body = car->GetComponent<engine::Rigidbody>()) body->SetIsKinematic(kinematic);
}

void GameManager::HidePlayerAndLevel() {
  Show(Player, false);
  Show(Levels, false);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Crash rule

void GameManager::CheckCrashCount() {
  ++Crashcount;
  int n = Crashcount;
  int coins = PlayerPrefs::GetInt(PrefKeys::Coins);
  LevelRules::CrashDecision d = LevelRules::DecideCrash(n, coins, crasheAllowed);
  switch (d.outcome) {
    case LevelRules::CrashOutcome::Deduct:
      PlayerPrefs::SetInt(PrefKeys::Coins, coins - d.penalty);
      // The popup hides itself at the end of its animation; showing it again restarts it.
      if (GameObject* popup = collisiondeductiontext.get()) {
        popup->SetActive(false);
        popup->SetActive(true);
      }
      Announce(LevelEvent::Kind::Crash, d.penalty, n);
      return;
    case LevelRules::CrashOutcome::Fail:
      Announce(LevelEvent::Kind::Crash, 0, n);
      if (InScene(LevelRules::kOpponentScene)) {
        LevelFailAi();
      } else {
        LevelFail();
      }
      break;
    case LevelRules::CrashOutcome::Revive:
      Announce(LevelEvent::Kind::Crash, 0, n);
      Crashcount = 0;
      Show(RevivePanel, true);
      SetPlayerKinematic(false);
      Announce(LevelEvent::Kind::ReviveOffer);
      break;
  }
  if (InScene(LevelRules::kTimeAttackScene)) timeCheck = true;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Completion

void GameManager::congrats() {
  Show(CongratsPanel, true);
  timeCheck = true;
  Invoke("CompleteLevel", 1.5f, [this] { CompleteLevel(); });
}

void GameManager::CompleteLevel() {
  EndTime = float(engine::Time::time());
  TotalTime = EndTime - StartTime;
  PlayerPrefs::SetFloat(PrefKeys::Playtime, TotalTime);
  auto* ads = AdsManager_AdmobMediation::Instance();
  if (ads) ads->HideSmallBanner(false);

  Show(CongratsPanel, false);
  if (GameObject* panel = CompletePanel.get(); panel && !panel->activeSelf()) panel->SetActive(true);
  HidePlayerAndLevel();
  if (SoundsManager* s = Sounds()) s->PlayByName("complete appear");

  LayOut(CompletePanel.get(), {0, 2}, {1});
  PlayerPrefs::SetInt(PrefKeys::Coins, PlayerPrefs::GetInt(PrefKeys::Coins) + LevelRules::kCompletionReward);

  std::string mode = PlayerPrefs::GetString(PrefKeys::Mode);
  int level = MainMenuManager::currentLevel;
  std::string progressKey = PrefKeys::ModeLevels(mode);
  PlayerPrefs::SetInt(progressKey, LevelRules::RaisedProgress(PlayerPrefs::GetInt(progressKey), level));

  bannerCall();
  if (const ModeEntry* entry = LevelRules::FindMode(mode)) {
    engine::Analytics::CustomEvent(entry->completeEvent,
                                   {{"levelnum", level + entry->levelnumOffset}, {std::string(entry->name), 0}});
    std::string levelEnd = LevelRules::LevelEndEvent(*entry, level);
    if (!entry->levelEndThroughWrapper) {
      engine::FirebaseAnalytics::LogEvent(levelEnd);
    } else if (FirebaseAnalyticsManager* fa = FirebaseAnalyticsManager::instance(); fa && fa->firebaseInitialized) {
      fa->NonParameterEvent(levelEnd);
    }
  }
  Aifailed = false;
  Announce(LevelEvent::Kind::Complete);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Failures and their ads

void GameManager::LevelFail() {
  if (auto* ads = AdsManager_AdmobMediation::Instance()) ads->HideSmallBanner(false);
  Show(FailPanel, true);
  bannerCall();
  if (SoundsManager* s = Sounds()) s->PlayByName("complete appear");
  HidePlayerAndLevel();
  LayOut(FailPanel.get(), {0, 2}, {1});
  Invoke("failAdsCalling", 0.8f, [this] { failAdsCalling(); });
  Announce(LevelEvent::Kind::Fail);
}

void GameManager::LevelFailAi() {
  if (auto* ads = AdsManager_AdmobMediation::Instance()) ads->HideSmallBanner(false);
  bet = MainMenuManager::CurrentBet;
  Show(FailPanel, true);
  if (SoundsManager* s = Sounds()) s->PlayByName("complete appear");
  HidePlayerAndLevel();
  LayOut(FailPanel.get(), {0, 2}, {1});
  PlayerPrefs::SetInt(PrefKeys::Coins, PlayerPrefs::GetInt(PrefKeys::Coins) - bet);
  GamePanelManager::Aiplaying = false;
  Aifailed = true;
  bannerCall();
  ShowInterstitial();
  Announce(LevelEvent::Kind::AiFail);
}

void GameManager::failAdsCalling() {
  if (LevelRules::FailShowsCrossPromotion(MainMenuManager::currentLevel)) {
    Invoke("ShowVexaAD", 0.8f, [this] { ShowVexaAD(); });
  } else {
    ShowInterstitial();
  }
}

void GameManager::ShowVexaAD() {
  if (Vexa_Handler* vexa = Vexa_Handler::Instance(); vexa && vexa->IsInterstitualVexaLoaded()) vexa->ShowInterstitialVexa(1.0f);
}

void GameManager::ShowInterstitial() {
  auto* ads = AdsManager_AdmobMediation::Instance();
  if (ads && ads->IsInterstitialLoaded(InterstitialType::interstitial)) {
    ads->ShowInterstitial(InterstitialType::interstitial, 1.0f);
  } else if (Vexa_Handler* vexa = Vexa_Handler::Instance(); vexa && vexa->IsInterstitualVexaLoaded()) {
    vexa->ShowInterstitialVexa(1.0f);
  }
}

void GameManager::Ads() { bannerCall(); }

void GameManager::bannerCall() {
  if (auto* ads = AdsManager_AdmobMediation::Instance()) ads->ShowBanner(BannerType::LargeBannerType, AdPosition::TopRight);
}

void GameManager::latebannercall() {
  if (auto* ads = AdsManager_AdmobMediation::Instance()) ads->ShowBanner(BannerType::SmallBannerType, AdPosition::TopRight);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Gear, camera, environment

void GameManager::Gear_value(GameObject* D, GameObject* R) {
  bool wasReverse = isReverse;
  isReverse = !isReverse;
  CarController* controller = PlayerController.get();
  int gear = wasReverse ? CarController::kDrive : CarController::kReverse;
  if (controller) controller->StartGearChange(gear);
  if (D) D->SetActive(wasReverse);
  if (R) R->SetActive(!wasReverse);
}

void GameManager::Rotatit(bool rotate) { CustomCamOrbit::RotateIt = rotate; }

void GameManager::EnviromentChanging() {
  // The grey of a rainy level goes on the scene's light once the renderer provides lights.
  if (!AutoCam::rain) return;
}
