// The driving HUD of a level: lays the on-screen controls out for the left- or right-hand layout,
// switches between the steering wheel and the arrow buttons, shows the level number, and serves
// the HUD buttons: pause (with its delayed panel and interstitial), settings, respawn, speed
// class, gear and brake lights.
#pragma once

#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/image.h"
#include "platform/ui.h"

class HudManager : public engine::ComponentOf<HudManager> {
 public:
  // The HUD of the current level scene; each new one replaces the last.
  static engine::Handle<HudManager> hud;

  // -- Set by the scene.
  engine::ObjectHandle offD, offR;     // drive and reverse indicators of the gear button
  engine::ObjectHandle SteeringWheel;  // steering-wheel input
  engine::ObjectHandle ArrowBtns;      // left/right arrow inputs
  engine::ObjectHandle PauseBtn;
  engine::ObjectHandle GasBtn;  // gas pedal; child 2 is the first-level tutorial hint
  engine::ObjectHandle BrakeBtn;
  engine::ObjectHandle GearBox;
  engine::ObjectHandle ControlSwitch;  // switches steering wheel and arrows
  engine::ObjectHandle SpeedButton;    // its image shows the speed class
  engine::ObjectHandle LevelPlate;     // text label: the level number
  engine::ObjectHandle LevelHintText;  // text label: a teaching level's hint, hidden otherwise
  engine::ObjectHandle ArrowImg, SteeringImg;  // control-switch icons: the scheme the switch leads to
  engine::ObjectHandle TimeClock;              // clock icon of the timed scene
  std::shared_ptr<const engine::Image> blue, green, red;  // speed-class images: slow, medium, fast

  // -- Set by code.
  engine::ObjectHandle PausePanel;
  engine::ObjectHandle SettingPanel;
  int speedcounter = 0;  // position in the speed-class cycle

  // The speed classes: the car controller's maximum speed and maximum engine torque.
  struct SpeedClass {
    float maxspeed;
    float maxEngineTorque;
  };
  static constexpr SpeedClass kSlow{30, 40}, kMedium{45, 60}, kFast{55, 80};

  // The anchor rectangle of each side-dependent element, in fractions of the screen.
  struct Anchors {
    engine::Vec2 min, max;
  };
  struct SideLayout {
    Anchors ControlSwitch, SteeringWheel, ArrowBtns, GasBtn, BrakeBtn, GearBox;
  };
  static const SideLayout kLeftLayout;   // Settings.isLeft: steering on the left, pedals on the right
  static const SideLayout kRightLayout;  // the mirror

  void CheckWiring(engine::Wiring& wiring) const override;
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;

  void ChangeSides();
  void ChangeControl();
  void InGameControlChange();
  void myPauseGame();
  void OpenPause();
  void calladsdelayed();
  void AiPauseGame();
  void OpenSettings();
  void RespawnCar();
  void ChangeSpeed();
  void ChangeGear();
  // The gear button as a finger presses it, for drivers other than the player's finger (scripts,
  // the autopilot): through the level's HUD when there is one, so it shows the gear.
  static void PressGear();
  void ApplyBrakeLights();
  void RemoveBrakeLights();
  // The camera button: no effect of its own.
  void ChangeCamera();

  // Whether the pause button takes presses (off from a pause until the resume).
  void SetPauseClickable(bool clickable);

  // Shows `text` over the road ahead for `seconds` of game time.
  void ShowLevelHint(const std::string& text, float seconds);

 private:
  void ApplySpeedClass(const SpeedClass& speedClass, const std::shared_ptr<const engine::Image>& image);
  void ShowPausePanelChildren(engine::GameObject& panel);
  void ShowFirstLevelHint();

  // The HUD follows the control choices of the settings and serves the level controller's requests.
  engine::HandlerToken settingsToken_ = 0;
  engine::HandlerToken requestsToken_ = 0;
};
