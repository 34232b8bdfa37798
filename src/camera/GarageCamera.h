// The orbit camera of the garage: the player drags to turn the view around the shown car, the turn
// keeps some momentum and dies away, and the pitch stays within limits. It places its own object
// every frame, around a target point that the garage's view-point glide (CameraPosition) moves.
#pragma once

#include <functional>

#include "platform/engine.h"

class GarageCamera : public engine::ComponentOf<GarageCamera> {
 public:
  // The first garage camera enabled.
  static engine::Handle<GarageCamera> instance;

  // The point on the shown car that the camera circles; without one the camera stands still.
  engine::Handle<engine::Transform> target;
  // Automatic turning: kept for scenes, not read by the orbit.
  bool autoRotateOn = false;
  bool autoRotateReverse = false;
  float autoRotateSpeed = 1;
  float autoRotateSpeedFast = 5;
  float distance = 1.5f;       // orbit radius, metres
  float currentHeight = 1.5f;  // not read
  float xSpeed = 1, ySpeed = 1;  // drag sensitivity
  float yMinLimit = -20, yMaxLimit = 80;  // pitch bounds, degrees
  float distanceMin = 1, distanceMax = 3;  // not read
  float smoothTime = 2;  // decay rate of the angular speeds, per second
  float autoTimer = 5;   // not read
  float rotationYAxis = 0, rotationXAxis = 0;  // current yaw and pitch, degrees
  float velocityX = 0, velocityY = 0;          // current angular speeds, degrees per frame
  float currentRotationy = 0;                  // not read
  // The menu's camera-move flag: on while the player holds a finger on the menu background. The
  // scene that owns the flag connects it; unset reads as off.
  std::function<bool()> MoveCamera;

  void OnEnable() override;
  void Start() override;
  void LateUpdate() override;

  // The angle brought into [−360, 360] by one turn either way, then clamped to [min, max].
  static float ClampAngle(float angle, float min, float max);

 private:
  float originalAutoRotateSpeed = 1;
  float autoRotateValue = 1;
  bool faster = false;      // not read
  bool rkeyActive = false;  // not read
};
