// The controller of one played level: set-up by mode and level number, the crash rule, the
// completion and failure sequences, follow-up ads, the gear toggle and the level's environment.
#pragma once

#include <string>
#include <vector>

#include "level/fail_cause.h"
#include "platform/engine.h"
#include "platform/vehicle.h"

class GameManager : public engine::ComponentOf<GameManager> {
 public:
  // The controller of the current level scene; each new one replaces the last.
  static engine::Handle<GameManager> gm;
  // True after a lost opponent level: the next one reuses the stored opponent car.
  static bool Aifailed;

  // What the level controller asks of the level's HUD. The HUD joins this list (it sits above the
  // controller and reaches it directly), so the controller never includes it.
  enum class HudRequest {
    PauseClickable,  // the pause button takes presses from the level's start
    FirstLevelHint,  // the first level before the tutorial: the gas pedal's hint shows
  };
  static engine::HandlerList<HudRequest> hudRequests;

  // -- Set by the scene.
  engine::ObjectHandle HudPanel;
  engine::ObjectHandle PausePanel;
  engine::ObjectHandle FailPanel;
  engine::ObjectHandle CompletePanel;
  engine::ObjectHandle SettingsPanel;
  engine::ObjectHandle RevivePanel;
  engine::ObjectHandle CongratsPanel;
  engine::ObjectHandle collisiondeductiontext;  // crash-penalty popup; child 0 carries the label
  engine::ObjectHandle Secondpoint;
  engine::ObjectHandle TimerNotification;
  engine::ObjectHandle noParkingArea;
  std::vector<engine::ObjectHandle> levelsTemplate;  // index = level number within the scene − 1
  engine::ObjectHandle Timer;                        // time-attack clock label
  int crasheAllowed = 3;
  // The fail panel's pictures of its cause: a crash (a cone) and the clock running out; either may
  // be absent.
  engine::ObjectHandle FailCrashPicture, FailClockPicture;

  // -- Set by code.
  engine::ObjectHandle Levels;
  engine::ObjectHandle Player;
  engine::Handle<CarController> PlayerController;
  float tyreFriction = 1;  // the road's grip in this scene (the level file's; below 1 on snow), set on the car
  engine::Handle<engine::Transform> StartPos;
  int LevelNo = 0;
  int bet = 0;
  float LvlTime = 0;
  bool timeCheck = false;
  bool isReverse = false;
  float StartTime = 0, EndTime = 0, TotalTime = 0;
  int Crashcount = 0;
  // What the car hit last ("a cone"), set by the car's collision rules before the crash rule runs.
  std::string crashedInto;
  // Why the level failed, and the penalty a crash could not pay; the fail panel says it.
  fail_cause::Cause failCause = fail_cause::Cause::GaveUp;
  int unpaidPenalty = 0;

  void CheckWiring(engine::Wiring& wiring) const override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  void CheckCrashCount();
  void congrats();
  void CompleteLevel();
  void LevelFail();
  void LevelFailAi();
  void failAdsCalling();
  void ShowInterstitial();
  void Ads();
  void latebannercall();
  // D and R are the HUD's drive and reverse indicators; either may be absent.
  void Gear_value(engine::GameObject* D, engine::GameObject* R);
  void Rotatit(bool rotate);
  void EnviromentChanging();

 private:
  void ShowVexaAD();
  void bannerCall();
  void SetUpTimeAttackClock();
  void HidePlayerAndLevel();
  void SetPlayerKinematic(bool kinematic);

  // The car's engine sound follows the effects volume set over the level.
  engine::HandlerToken settingsToken_ = 0;

  // -- [SECTION] Time-attack clock (the HUD's part of the level controller)
 public:
  // Seconds between the time-out notice and the fail.
  static constexpr float kTimeOutFailDelay = 1.0f;
  // The clock's label texts: the limit at set-up ("60"), the running clock ("59.5s"), time-out.
  static std::string TimerStartText(float seconds);
  static std::string TimerRunningText(float seconds);
  static constexpr const char* kTimerOutText = "00";

 private:
  void RunTimeAttackClock();
  void SetTimerText(const std::string& text);
  // Sound and panel parts of the level's sequences that the HUD side provides.
  void StartLevelSounds();
  void StopLevelSounds();
  void WriteCompletePanelTexts(int coinsBefore);
  void WriteAiFailPanelTexts(int coinsBefore);
  void ShowFailCause();
};
