/*
 * Runs one level from set-up to its result. Start copies the level layout and the chosen car into
 * the scene and arms the clock in the time-attack scene; Update counts that clock down while
 * timeCheck is false. Crashes come in through CheckCrashCount, which charges coins, offers a
 * revive or fails the level, while congrats leads to CompleteLevel after a pause. Each ending
 * stops the sounds, hides car and level, fills its panel and announces a LevelEvent. The fail
 * panel is written from failCause, so code with a particular cause sets it before the fail method
 * runs.
 */
#include "level/GameManager.h"

#include <algorithm>
#include <initializer_list>
#include <limits>

#include "ads/AdsManager_AdmobMediation.h"
#include "analytics/FirebaseAnalyticsManager.h"
#include "camera/AutoCam.h"
#include "camera/CustomCamOrbit.h"
#include "level/Backlights.h"
#include "level/CoinCountUp.h"
#include "level/LevelEvents.h"
#include "menu/MainMenuManager.h"
#include "platform/analytics.h"
#include "platform/audio.h"
#include "platform/cross_promotion.h"
#include "platform/object_helpers.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/ui_widgets.h"
#include "platform/wiring.h"
#include "settings/Settings.h"
#include "settings/SoundsManager.h"
#include "state/GlobalManager.h"
#include "state/LevelRules.h"
#include "state/MyTime.h"
#include "state/PrefKeys.h"
#include "state/RunState.h"
#include "state/Wallet.h"

using engine::GameObject;
using engine::PlayerPrefs;

engine::Handle<GameManager> GameManager::gm;
// Static, so it outlives the controller that set it: LevelFailAi raises it and CompleteLevel
// lowers it again.
bool GameManager::Aifailed = false;
engine::HandlerList<GameManager::HudRequest> GameManager::hudRequests;
namespace {
const RunStateReset kGameManagerReset(GameManager::gm, GameManager::Aifailed, GameManager::hudRequests);
}  // namespace

namespace {

bool InScene(int buildIndex) { return engine::SceneManager::GetActiveScene().buildIndex == buildIndex; }

using engine::Show;

// Shows and hides children of a panel by index.
void LayOut(GameObject* panel, std::initializer_list<int> shown, std::initializer_list<int> hidden) {
  for (int i : shown) engine::SetChildShown(panel, i, true);
  for (int i : hidden) engine::SetChildShown(panel, i, false);
}

SoundsManager* Sounds() { return SoundsManager::instance.get(); }

// Reads the balance at the moment of the call, so callers change the wallet first: a Crash event
// with a penalty carries the coins left after the deduction.
void Announce(LevelEvent::Kind kind, int penalty = 0, int crashNumber = 0) {
  LevelEvents::Announce({kind, penalty, Wallet::Coins(), crashNumber});
}

}  // namespace

void GameManager::Awake() {
  gm = this;
  // The handler holds a Handle rather than a bare this, and looks the car up on every change,
  // because PlayerController stays empty until Start has made the car. Other kinds of settings
  // change are ignored here. The token is kept so that OnDestroy can take the handler off the
  // shared list.
  settingsToken_ = Settings::changed.Add([self = engine::Handle<GameManager>(this)](const Settings::Change& change) {
    GameManager* level = self.get();
    CarController* car = level ? level->PlayerController.get() : nullptr;
    if (car && change.kind == Settings::Change::Kind::EffectsVolume) car->maxEngineSoundVolume = change.volume;
  });
}

void GameManager::OnDestroy() { Settings::changed.Remove(settingsToken_); }

void GameManager::Start() {
  // Asks for an interstitial early, so that ShowInterstitial has a chance of finding one loaded
  // when the level ends.
  if (auto* ads = AdsManager_AdmobMediation::Instance())
    if (!ads->IsInterstitialLoaded(InterstitialType::interstitial)) ads->LoadInterstitial(InterstitialType::interstitial);
  // The start mark for the play time: CompleteLevel subtracts it, so a level begun at 12 s and
  // completed at 72.5 s stores 60.5.
  StartTime = float(engine::Time::time());
  hudRequests.Invoke(HudRequest::PauseClickable);
  StartLevelSounds();
  MainMenuManager::InMenu = false;

  LevelNo = LevelRules::TemplateIndex(MainMenuManager::currentLevel);
  // The range check comes before the indexing, so a level number outside the list gives null and
  // ends in the error below. The layout also needs at least one child, since child 0 is the car's
  // start point.
  GameObject* level = LevelNo >= 0 && LevelNo < int(levelsTemplate.size()) ? levelsTemplate[size_t(LevelNo)].get() : nullptr;
  if (!level || level->transform().childCount() == 0) {
    engine::log::Error("level {} has no layout in scene {}", MainMenuManager::currentLevel,
                       engine::SceneManager::GetActiveScene().buildIndex);
    // Stops set-up here: no car, clock, tutorial hint or small banner follows. The sounds are
    // already playing and InMenu is already false by then.
    return;
  }
  // Points into the template, not into the copy made next. Both share one position and rotation,
  // so the car still lands on the copy's start, and hiding the copy at the end leaves this
  // transform alone.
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
    if (CarController* controller = PlayerController.get()) {
      // Sets the starting volume from the stored preference; later changes reach the car through
      // the handler added in Awake.
      controller->maxEngineSoundVolume = PlayerPrefs::GetFloat(PrefKeys::Sfx, PrefKeys::VolumeDefault);
      controller->tyreFrictionMultiplier = tyreFriction;
    }
  }

  EnviromentChanging();
  // Must come after Levels is filled, because the time limit is read from the copied layout.
  if (InScene(LevelRules::kTimeAttackScene)) SetUpTimeAttackClock();
  // The stored flag is set as soon as the hint has been requested, so replaying level 1 does not
  // bring it back.
  if (PlayerPrefs::GetInt(PrefKeys::Tutorial) == 0 && MainMenuManager::currentLevel == 1) {
    hudRequests.Invoke(HudRequest::FirstLevelHint);
    PlayerPrefs::SetInt(PrefKeys::Tutorial, 1);
  }
  Invoke("latebannercall", 0.7f, [this] { latebannercall(); });
}

void GameManager::OnDisable() {
  // Also the call OfferRewarded makes to drop an earlier reward handler, so a leftover offer from
  // this level does not stay registered after it.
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
  SetTimerText(TimerStartText(LvlTime));
  // Holds the clock at its full limit: RunTimeAttackClock returns at once while this is true.
  // GamePanelManager::StartTimer is one place that clears it and lets the time run.
  timeCheck = true;
}

// Kinematic true freezes the car out of the physics, false hands it back. Does nothing while there
// is no car or the car has no body.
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
  // Counted before the decision, so n includes this crash: the first crash is judged with n = 1.
  // DecideCrash only picks the outcome from the count, the coins and the allowance; the charging,
  // the panels and the events happen here.
  ++Crashcount;
  int n = Crashcount;
  LevelRules::CrashDecision d = LevelRules::DecideCrash(n, Wallet::Coins(), crasheAllowed);
  switch (d.outcome) {
    case LevelRules::CrashOutcome::Deduct:
      Wallet::Take(d.penalty);
      // The popup hides itself at the end of its animation; showing it again restarts it.
      if (GameObject* popup = collisiondeductiontext.get()) {
        engine::SetLabel(popup, {0}, "-" + std::to_string(d.penalty));
        popup->SetActive(false);
        popup->SetActive(true);
      }
      Announce(LevelEvent::Kind::Crash, d.penalty, n);
      // Returns instead of breaking, so the time-attack clock keeps running after a crash that was
      // paid for. The other two outcomes break and reach the line below the switch that holds it.
      return;
    case LevelRules::CrashOutcome::Fail:
      // Has to be set before either fail method: both end up in ShowFailCause, and LevelFailAi
      // keeps this cause instead of naming the opponent.
      failCause = fail_cause::Cause::NoCoins;
      // Multiplied as long long and then capped, so a very high crash count gives the largest int
      // rather than overflowing.
      unpaidPenalty = int(std::min<long long>((long long)LevelRules::kPenaltyStep * n, std::numeric_limits<int>::max()));
      // Announced before the fail method runs, so listeners hear of the crash first and of the
      // failed level second. The penalty is 0 because nothing was taken.
      Announce(LevelEvent::Kind::Crash, 0, n);
      if (InScene(LevelRules::kOpponentScene)) {
        LevelFailAi();
      } else {
        LevelFail();
      }
      break;
    case LevelRules::CrashOutcome::Revive:
      Announce(LevelEvent::Kind::Crash, 0, n);
      // Reset only after the Crash event has gone out with the real number. The revived car
      // therefore starts again with a full allowance, and RevivePlayer need not touch the count.
      Crashcount = 0;
      Show(RevivePanel, true);
      SetPlayerKinematic(false);
      if (SoundsManager* sounds = Sounds(); sounds && sounds->LoopableSource) sounds->LoopableSource->Stop();
      Announce(LevelEvent::Kind::ReviveOffer);
      break;
  }
  // Reached after a fail or a revive offer: the clock must not run out behind an open panel.
  if (InScene(LevelRules::kTimeAttackScene)) timeCheck = true;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Completion

void GameManager::congrats() {
  Show(CongratsPanel, true);
  // Stops the clock at once; otherwise it could expire during the 1.5 s before CompleteLevel and
  // fail a level already won.
  timeCheck = true;
  Invoke("CompleteLevel", 1.5f, [this] { CompleteLevel(); });
}

void GameManager::CompleteLevel() {
  EndTime = float(engine::Time::time());
  TotalTime = EndTime - StartTime;
  PlayerPrefs::SetFloat(PrefKeys::Playtime, TotalTime);
  StopLevelSounds();
  auto* ads = AdsManager_AdmobMediation::Instance();
  if (ads) ads->HideSmallBanner(false);

  Show(CongratsPanel, false);
  if (GameObject* panel = CompletePanel.get(); panel && !panel->activeSelf()) panel->SetActive(true);
  HidePlayerAndLevel();
  if (SoundsManager* s = Sounds()) s->PlayByName("complete appear");

  LayOut(CompletePanel.get(), {0, 2}, {1});
  // Read before the reward is added, because the panel shows the new total counting up from this
  // older balance.
  int coinsBefore = Wallet::Coins();
  Wallet::Add(LevelRules::kCompletionReward);
  WriteCompletePanelTexts(coinsBefore);

  std::string mode = PlayerPrefs::GetString(PrefKeys::Mode);
  int level = MainMenuManager::currentLevel;
  std::string progressKey = PrefKeys::ModeLevels(mode);
  // Progress is kept under a key for each mode. RaisedProgress gets both the stored value and this
  // level, so replaying an early level is weighed against what is already there.
  PlayerPrefs::SetInt(progressKey, LevelRules::RaisedProgress(PlayerPrefs::GetInt(progressKey), level));

  bannerCall();
  // A mode missing from the table sends no analytics, but the level still counts as completed. The
  // table also picks the route of the level-end event: direct, or through the wrapper, which drops
  // it until Firebase is initialised.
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
  StopLevelSounds();
  Show(FailPanel, true);
  bannerCall();
  if (SoundsManager* s = Sounds()) s->PlayByName("complete appear");
  HidePlayerAndLevel();
  LayOut(FailPanel.get(), {0, 2}, {1});
  ShowFailCause();
  // The ad waits 0.8 s behind the panel. If failAdsCalling then picks cross-promotion, a second
  // 0.8 s is added, so that ad comes about 1.6 s after the fail.
  Invoke("failAdsCalling", 0.8f, [this] { failAdsCalling(); });
  Announce(LevelEvent::Kind::Fail);
}

void GameManager::LevelFailAi() {
  if (auto* ads = AdsManager_AdmobMediation::Instance()) ads->HideSmallBanner(false);
  // The stake is copied first, since the panel text and the deduction below both use this field.
  bet = MainMenuManager::CurrentBet;
  StopLevelSounds();
  Show(FailPanel, true);
  if (SoundsManager* s = Sounds()) s->PlayByName("complete appear");
  HidePlayerAndLevel();
  LayOut(FailPanel.get(), {0, 2}, {1});
  // Written before the stake is taken: the text subtracts the bet itself, so passing the balance
  // after Wallet::Take would subtract it twice.
  WriteAiFailPanelTexts(Wallet::Coins());
  // Lost without a crash it could not pay for: the opponent was first.
  if (failCause != fail_cause::Cause::NoCoins) failCause = fail_cause::Cause::OpponentFirst;
  ShowFailCause();
  Wallet::Take(bet);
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

// Falls back to a loaded cross-promotion ad when the ad manager is absent or has nothing ready;
// with neither loaded, no ad shows and the level goes on.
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
  SoundsManager* sounds = Sounds();
  if (sounds && sounds->GearChangeSound) sounds->GearChangeSound->Play();
  // The old state drives everything below. On the first press wasReverse is false, so the car is
  // sent to kReverse, D hides, R shows and the reverse lights go on; the next press undoes all
  // four and also stops the reverse sound. The flag flips even when there is no car controller.
  bool wasReverse = isReverse;
  isReverse = !isReverse;
  CarController* controller = PlayerController.get();
  int gear = wasReverse ? CarController::kDrive : CarController::kReverse;
  if (controller) controller->StartGearChange(gear);
  if (D) D->SetActive(wasReverse);
  if (R) R->SetActive(!wasReverse);
  Backlights* lights = Backlights::instance.get();
  if (wasReverse) {
    if (sounds) sounds->StopReverseSound();
    if (lights) lights->ReverseOff();
  } else if (lights) {
    lights->ReverseOn();
  }
}

void GameManager::Rotatit(bool rotate) { CustomCamOrbit::RotateIt = rotate; }

void GameManager::EnviromentChanging() {
  // Outside rain the scene keeps its own light. In rain one light found in the scene is set to a
  // mid grey, which replaces its colour rather than scaling it.
  if (!AutoCam::rain) return;
  if (auto* light = engine::FindObjectOfType<engine::Light>()) light->color = {0.5f, 0.5f, 0.5f, 1};
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Time-attack clock, level sounds and result texts (the HUD's part)

std::string GameManager::TimerStartText(float seconds) { return fmt::format("{}", seconds); }
// One decimal, rounded: with 0.04 s left the label already reads "0.0s" although the clock has not
// expired.
std::string GameManager::TimerRunningText(float seconds) { return fmt::format("{:.1f}s", seconds); }

void GameManager::Update() {
  if (InScene(LevelRules::kTimeAttackScene)) RunTimeAttackClock();
}

void GameManager::RunTimeAttackClock() {
  if (timeCheck) return;
  if (LvlTime > 0) {
    // The label shows the time left at the start of this frame.
    SetTimerText(TimerRunningText(LvlTime));
    // May go below zero: 0.01 s left and a 0.016 s frame give -0.006. The label still shows the
    // time before the subtraction, and the time-out branch runs on the next frame.
    LvlTime -= engine::Time::deltaTime();
    return;
  }
  SetTimerText(kTimerOutText);
  Show(TimerNotification, true);
  // Time is up: the car stops where it is, so it cannot still reach the spot before the fail.
  SetPlayerKinematic(true);
  failCause = fail_cause::Cause::OutOfTime;
  Invoke("LevelFail", kTimeOutFailDelay, [this] { LevelFail(); });
  // Latches the time-out. Without it the next frame would come through here again and queue
  // another LevelFail.
  timeCheck = true;
}

void GameManager::SetTimerText(const std::string& text) {
  GameObject* label = Timer.get();
  engine::Text* t = label ? label->GetComponent<engine::Text>() : nullptr;
  // Searches the children too, inactive ones included, so the scene may place the text on the
  // label object or beneath it.
  if (!t && label) t = label->GetComponentInChildren<engine::Text>(true);
  if (t) t->text = text;
}

void GameManager::StartLevelSounds() {
  SoundsManager* sounds = Sounds();
  if (!sounds) return;
  float music = PlayerPrefs::GetFloat(PrefKeys::Music, PrefKeys::VolumeDefault);
  float sfx = PlayerPrefs::GetFloat(PrefKeys::Sfx, PrefKeys::VolumeDefault);
  // Volumes are set before the loop starts, so it is not heard at an old level first. Engine loop
  // follows the music preference, one-shots and the reverse sound follow the effects one.
  if (sounds->LoopableSource) sounds->LoopableSource->volume = music;
  if (sounds->SingleShotSource) sounds->SingleShotSource->volume = sfx;
  if (sounds->ReverseSoundSource) sounds->ReverseSoundSource->volume = sfx;
  if (sounds->LoopableSource) sounds->LoopableSource->Play();
}

void GameManager::StopLevelSounds() {
  SoundsManager* sounds = Sounds();
  if (!sounds) return;
  if (sounds->LoopableSource) sounds->LoopableSource->Stop();
  sounds->StopReverseSound();
}

void GameManager::WriteCompletePanelTexts(int coinsBefore) {
  GameObject* panel = CompletePanel.get();
  engine::SetLabel(panel, {0, 2, 0}, std::to_string(LevelRules::kCompletionReward));
  engine::SetLabel(panel, {0, 3, 0}, std::to_string(Wallet::Plus(coinsBefore, LevelRules::kCompletionReward)));
  // Already includes the reward, because CompleteLevel adds it before calling here.
  engine::SetLabel(panel, {3, 0}, std::to_string(Wallet::Coins()));
  // The total then counts up from the coins before the reward, coin by coin.
  if (GameObject* total = engine::ChildAt(panel, {0, 3}))
    if (auto* count = total->GetComponent<CoinCountUp>()) count->Count(coinsBefore);
}

void GameManager::WriteAiFailPanelTexts(int coinsBefore) {
  GameObject* panel = FailPanel.get();
  engine::SetLabel(panel, {0, 2, 0}, std::to_string(bet));
  engine::SetLabel(panel, {0, 3, 0}, std::to_string(Wallet::Minus(coinsBefore, bet)));
}

void GameManager::ShowFailCause() {
  engine::SetLabel(FailPanel.get(), {0, 1}, fail_cause::Text(failCause, crashedInto, unpaidPenalty));
  // GaveUp is the field's default, so a fail that named no cause shows the crash picture as well.
  // A race lost to the opponent shows neither picture.
  Show(FailCrashPicture, failCause == fail_cause::Cause::NoCoins || failCause == fail_cause::Cause::GaveUp);
  Show(FailClockPicture, failCause == fail_cause::Cause::OutOfTime);
}

void GameManager::CheckWiring(engine::Wiring& wiring) const {
  wiring.Need(HudPanel, "HudPanel");
  wiring.Need(PausePanel, "PausePanel");
  wiring.Need(FailPanel, "FailPanel");
  wiring.Need(CompletePanel, "CompletePanel");
  wiring.Need(SettingsPanel, "SettingsPanel");
  wiring.Need(RevivePanel, "RevivePanel");
  wiring.Need(CongratsPanel, "CongratsPanel");
  wiring.Need(collisiondeductiontext, "collisiondeductiontext");
  wiring.Need(Secondpoint, "Secondpoint");
  wiring.Need(TimerNotification, "TimerNotification");
  wiring.Need(noParkingArea, "noParkingArea");
  wiring.Need(Timer, "Timer");
  // The opponent's fail panel tells of the lost race, not of a cause.
  if (engine::SceneManager::GetActiveScene().buildIndex != LevelRules::kOpponentScene) {
    wiring.Need(FailCrashPicture, "FailCrashPicture");
    wiring.Need(FailClockPicture, "FailClockPicture");
  }
  // Only the played level's slot holds a layout; the other slots stay empty.
  int played = LevelRules::TemplateIndex(MainMenuManager::currentLevel);
  // Uses the same bounds test as Start, and tests the bounds before indexing, so a bad level
  // number is reported as missing wiring instead of reading past the list.
  wiring.Need(played >= 0 && played < int(levelsTemplate.size()) && levelsTemplate[size_t(played)],
              "levelsTemplate (the played level)");
}
