// The simple follow camera: stays `distance` behind the car's pivot along its smoothed heading and
// `height` above it, looking at it. Finds the pivot 0.25 s after its scene starts.
#pragma once

#include <vector>

#include "platform/engine.h"

class SmoothFollow : public engine::ComponentOf<SmoothFollow> {
 public:
  std::vector<engine::Handle<engine::Transform>> targets;
  bool isStore = false;
  engine::Handle<engine::Transform> target;
  float distance = 10;
  float height = 2;  // the drag orbit rewrites it every frame while it is active
  float rotationDamping = 0;
  float heightDamping = 0;
  float rotateSpeed = 0;

  // The follow camera created last.
  static engine::Handle<SmoothFollow> sf;

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  // target ← the first object tagged "pivot" (the pivot point on the player's car).
  void find_target();
  void ChangeCameraAngle(int cameraIndex);
};
