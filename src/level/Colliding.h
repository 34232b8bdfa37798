// On the player's car: turns its contacts and trigger entries into game events (parking, crashes,
// lifts, checkpoints and the trigger-driven level effects), decided by the other object's tag.
#pragma once

#include <vector>

#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/render.h"

class Colliding : public engine::ComponentOf<Colliding> {
 public:
  // The player's car of the current level; set when the car is created.
  static engine::Handle<Colliding> instance;

  engine::MaterialPtr HitProps;               // put on a prop or car the player hits
  engine::ObjectHandle PartyPoppers;         // confetti template, placed twice on the spot
  engine::ObjectHandle Sparks;               // spark burst template, placed where the car hits
  engine::Handle<engine::Transform> lastpos;  // last checkpoint passed; empty until the first
  int flip = 0;                              // 1 once a flipping parking-point trigger was passed

  void Awake() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;

  // Seconds after parking at which the celebration starts the camera's circling (RotateEffect).
  static constexpr float kCirclingDelay = 0.5f;

  void RotateEffect();
  void CallCongrats();

 private:
  void Park(engine::GameObject& spot);
  void Crash(engine::GameObject& hit, engine::Vec3 point);
  void RideLift(engine::GameObject& platform, bool newLifter);
  // True when this collider already reached us in the current physics step: a car built of several
  // colliders touches a prop or a trigger once, not once per car collider.
  bool SeenThisStep(const engine::Collider* other);

  bool parked_ = false;
  bool congratulated_ = false;
  double seenStep_ = -1;
  std::vector<engine::Handle<engine::Collider>> seen_;
};
