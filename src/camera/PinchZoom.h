// Measures the two-finger pinch of each frame and publishes it as one number, for whatever zoom a
// scene wires to it.
#pragma once

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/render.h"

class PinchZoom : public engine::ComponentOf<PinchZoom> {
 public:
  engine::Handle<engine::Camera> nGuiCam;
  // This frame's pinch in screen pixels: positive when the fingers move together, 0 unless exactly
  // two fingers are down.
  float touchWhell = 1;

  void Update() override;

 private:
  // Accepts a touch whose ray from nGuiCam hits nothing within 0.1 units.
  bool isValidTouch(const engine::Touch& drag);

  engine::Touch uptouch, uptouch2;
  float upmagnitude = 0, upmagnitude2 = 0;
  struct Ray {
    engine::Vec3 origin{0, 0, 0}, direction{0, 0, 1};
  } isray;
  engine::RaycastHit ishitInfo;
};
