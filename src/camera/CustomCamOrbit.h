// The drag orbit of the levels: while `RotateIt` is on (the player holds the orbit control), the
// pointer's movement turns this object and its pitch doubles as the follow camera's height.
#pragma once

#include "camera/SmoothFollow.h"
#include "platform/engine.h"

class CustomCamOrbit : public engine::ComponentOf<CustomCamOrbit> {
 public:
  float mouseX = 0, mouseY = 0;
  // Orbiting is on; shared by every orbit component and kept across scenes.
  static bool RotateIt;
  engine::Handle<SmoothFollow> smoothfollow;
  engine::Handle<engine::Transform> target;
  float distance = 10;
  float velocityX = 0;
  float xSpeed = 250;
  float ySpeed = 120;
  float yMinLimit = -20;
  float yMaxLimit = 80;
  bool FrwdDirection = true;
  // The orbit component created last.
  static engine::Handle<CustomCamOrbit> Co;

  static float ClampAngle(float angle, float min, float max);

  void Awake() override;
  void Start() override;
  void LateUpdate() override;

  float yaw() const { return x; }
  float pitch() const { return y; }
  float smoothedX() const { return xAxis; }
  float smoothedY() const { return yAxis; }

 private:
  float x = 0, y = 0;
  float xAxis = 0, yAxis = 0;
  bool started = false;  // false when no follow camera was found
};
