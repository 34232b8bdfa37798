// The on-screen steering wheel: the wheel turns under the finger that holds it (the angle the
// finger sweeps around the wheel's centre) up to a full lock either way, and springs back to the
// centre once let go. steering() reads −1 (full left) .. +1 (full right).
#pragma once

#include "platform/engine.h"
#include "platform/ui.h"

class SteeringWheelInput : public engine::ComponentOf<SteeringWheelInput>,
                           public engine::IPointerDownHandler,
                           public engine::IPointerUpHandler,
                           public engine::IDragHandler {
 public:
  float maximumSteeringAngle = 270;  // degrees of wheel turn at full lock
  float releaseSpeed = 720;          // degrees per second back to the centre once let go

  float steering() const { return wheelAngle_ / maximumSteeringAngle; }
  float wheelAngle() const { return wheelAngle_; }  // degrees, clockwise on screen positive
  bool held() const { return held_; }

  void OnPointerDown(const engine::PointerEventData& data) override;
  void OnDrag(const engine::PointerEventData& data) override;
  void OnPointerUp(const engine::PointerEventData& data) override;
  void OnDisable() override;
  void Update() override;

 private:
  // Degrees of the pointer around the wheel's centre on screen, clockwise positive.
  float PointerAngle(engine::Vec2 screenPixel) const;
  void Turn(engine::Vec2 screenPixel);
  void ShowAngle();

  float wheelAngle_ = 0;
  float lastPointerAngle_ = 0;
  bool held_ = false;
  int pointerId_ = -1;
};
