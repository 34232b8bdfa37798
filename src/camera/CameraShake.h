// A short shake of the level camera when the car hits something: the rig's pivot jolts and settles
// within a third of a second. Sits on the chase rig's pivot; runs on the game clock (still while
// the game is paused).
#pragma once

#include "platform/engine.h"

class CameraShake : public engine::ComponentOf<CameraShake> {
 public:
  // The shake of the current level's camera; each new one replaces the last.
  static engine::Handle<CameraShake> ins;

  float seconds = 0.3f;      // how long a kick lasts
  float amplitude = 0.12f;   // m, at the kick's start for a full strength

  // Starts a shake; strength 0..1 scales it (a new kick never weakens a stronger one under way).
  void Kick(float strength = 1);
  // The pivot's offset from its rest place now.
  engine::Vec3 offset() const { return offset_; }

  void Awake() override;
  void LateUpdate() override;

 private:
  engine::Vec3 rest_{0, 0, 0};
  engine::Vec3 offset_{0, 0, 0};
  float left_ = 0, strength_ = 0, phase_ = 0;
};
