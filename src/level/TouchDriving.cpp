/*
 * Update merges the on-screen controls and the keyboard into wanted_, then copies to the player's
 * car only the fields that differ from written_. ReadControls has to run before HandleKeys, which
 * raises or fills in the values it left. Disabling the component releases everything through the
 * same WriteChanges path.
 */
#include "level/TouchDriving.h"

#include <algorithm>

#include "level/GameManager.h"
#include "level/HudManager.h"
#include "platform/input.h"
#include "state/LevelRules.h"

namespace {

bool Held(const engine::Handle<engine::Button>& b) { return b && b->isPressed(); }

bool ActiveAndEnabled(const engine::Component* c) { return c && c->isActiveAndEnabled(); }

CarController* PlayerCar() {
  GameManager* gm = GameManager::gm.get();
  return gm ? gm->PlayerController.get() : nullptr;
}


// Never overshoots the target: with a rise of 5 per second and dt 0.02 the value climbs 0.1 a
// frame, so 0 to 1 takes about 0.2 s.
float Approach(float value, float target, float rise, float fall, float dt) {
  return value < target ? std::min(target, value + rise * dt) : std::max(target, value - fall * dt);
}

}  // namespace

void TouchDriving::Update() {
  float dt = engine::Time::deltaTime();
  ReadControls(dt);
  HandleKeys(dt);
  WriteChanges();
}

void TouchDriving::OnDisable() {
  // The HUD goes (parked, panels): let go of everything the controls were holding.
  wanted_ = {};
  WriteChanges();
}

void TouchDriving::ReadControls(float dt) {
  // Starts from last frame's merged throttle, so a throttle raised by the keys also falls no
  // faster than pedalFallRate once they let go.
  wanted_.throttle = Approach(wanted_.throttle, Held(gas) ? 1.0f : 0.0f, pedalRiseRate, pedalFallRate, dt);
  wanted_.brake = Held(brake) ? 1.0f : 0.0f;
  float steer = 0;
  // The wheel wins if both steering controls are active; with neither, the car steers straight.
  if (ActiveAndEnabled(wheel.get())) {
    steer = wheel->steering();
  } else if (ActiveAndEnabled(arrows.get())) {
    steer = arrows->steering();
  }
  wanted_.steering = steer;
  wanted_.handbrake = false;
}

void TouchDriving::HandleKeys(float dt) {
  KeyboardDriving::Result keys = keyboard_.Update(ReadDrivingKeys(), dt);
  // The stronger of touch and key wins for the pedals, so an idle keyboard cannot weaken a held
  // button.
  wanted_.throttle = std::max(wanted_.throttle, keys.input.throttle);
  wanted_.brake = std::max(wanted_.brake, keys.input.brake);
  // Keys steer only while the on-screen control reads exactly 0.
  if (wanted_.steering == 0) wanted_.steering = keys.input.steering;
  wanted_.handbrake = wanted_.handbrake || keys.input.handbrake;

  HudManager* hud = HudManager::hud.get();
  if (!hud) return;
  bool braking = keys.input.brake > 0;
  // Acts only when key braking starts or stops, not on every frame of a held key. Without a HUD
  // the method has already returned, so a change is still noticed when one appears.
  if (braking != keyBraking_) {
    keyBraking_ = braking;
    if (braking) {
      hud->ApplyBrakeLights();
    } else {
      hud->RemoveBrakeLights();
    }
  }
  if (keys.gearPressed) hud->ChangeGear();
  // Escape is the phone's back button: it pauses, as the pause button would.
  engine::GameObject* pause = hud->PauseBtn.get();
  auto* pauseButton = pause ? pause->GetComponent<engine::Button>() : nullptr;
  if (engine::Input::backButtonDown() && pauseButton && pause->activeInHierarchy() && pauseButton->IsInteractable())
    pauseButton->onClick.Invoke();
}

void TouchDriving::WriteChanges() {
  CarController* car = PlayerCar();
  // Leaves written_ untouched, so pending changes are still written once there is a car.
  if (!car) return;
  if (wanted_.throttle != written_.throttle) car->input.throttle = wanted_.throttle;
  if (wanted_.brake != written_.brake) car->input.brake = wanted_.brake;
  if (wanted_.steering != written_.steering) car->input.steering = wanted_.steering;
  if (wanted_.handbrake != written_.handbrake) car->input.handbrake = wanted_.handbrake;
  written_ = wanted_;
}

DrivingKeys ReadDrivingKeys() {
  using engine::Input;
  using engine::KeyCode;
  DrivingKeys k;
  k.up = Input::GetKey(KeyCode::UpArrow);
  k.down = Input::GetKey(KeyCode::DownArrow);
  k.left = Input::GetKey(KeyCode::LeftArrow);
  k.right = Input::GetKey(KeyCode::RightArrow);
  k.w = Input::GetKey(KeyCode::W);
  k.a = Input::GetKey(KeyCode::A);
  k.s = Input::GetKey(KeyCode::S);
  k.d = Input::GetKey(KeyCode::D);
  k.space = Input::GetKey(KeyCode::Space);
  k.r = Input::GetKey(KeyCode::R);
  return k;
}
