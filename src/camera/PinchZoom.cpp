/*
 * Once per frame, checks that the rays of both fingers run clear of colliders, then takes the
 * previous frame's finger spacing minus the present one as the zoom amount.
 */
#include "camera/PinchZoom.h"

#include <glm/geometric.hpp>

#include "platform/screen.h"

namespace {
constexpr float kPinchRayLength = 0.1f;
}

void PinchZoom::Update() {
  if (engine::Input::touchCount() != 2) {
    touchWhell = 0;
    return;
  }
  uptouch = engine::Input::GetTouch(0);
  uptouch2 = engine::Input::GetTouch(1);
  if (!isValidTouch(uptouch) || !isValidTouch(uptouch2)) return;
  // Last frame's spots are rebuilt from the deltas, so no position has to be kept between frames:
  // a spacing of 300 px before and 280 px now gives 20.
  engine::Vec2 before = uptouch.position - uptouch.deltaPosition;
  engine::Vec2 before2 = uptouch2.position - uptouch2.deltaPosition;
  upmagnitude = glm::length(before - before2);
  upmagnitude2 = glm::length(uptouch.position - uptouch2.position);
  touchWhell = upmagnitude - upmagnitude2;
}

bool PinchZoom::isValidTouch(const engine::Touch& drag) {
  engine::Camera* camera = nGuiCam.get();
  if (!camera) return true;
  camera->ScreenPointToRay(drag.position, {float(engine::Screen::width()), float(engine::Screen::height())},
                           isray.origin, isray.direction);
  ishitInfo = {};
  return !engine::Physics::Raycast(isray.origin, isray.direction, kPinchRayLength, &ishitInfo);
}
