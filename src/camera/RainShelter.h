// Stops the rain carried by the chase camera from falling while the camera is under a roof (a car
// park's deck): the effect keeps its shown or hidden state, which the chase camera decides, but
// emits nothing while covered, and its last drops fall out. Sits on the rain effect's object.
#pragma once

#include "platform/engine.h"
#include "platform/render.h"

class AbstractTargetFollower;

class RainShelter : public engine::ComponentOf<RainShelter> {
 public:
  float roofSearch = 12.0f;  // m above the camera looked at for a roof

  void Start() override;
  void LateUpdate() override;
  bool covered() const { return covered_; }

 private:
  engine::Handle<engine::ParticleSystem> rain_;
  engine::Handle<AbstractTargetFollower> rig_;
  float rate_ = 0;  // the effect's own emission rate
  bool covered_ = false;
};
