// The way to the spot: while the parking spot is off the screen (or behind the camera), an arrow at
// the screen's edge points toward it. Sits on a full-screen holder of the HUD; child 0 is the arrow
// (pointing right when unturned), shown only while it is needed; headless it is shown or hidden
// but not placed.
#pragma once

#include "platform/engine.h"

class SpotPointer : public engine::ComponentOf<SpotPointer> {
 public:
  // Where the arrow goes for a point the camera sees at `screenPoint` (pixels from the top-left, z
  // the distance in front of the camera, negative behind) on a screen of `screen` pixels, kept
  // `margin` pixels inside the edge: shown or not, its place (pixels) and its turn (degrees, 0 points
  // right, positive toward the top of the screen).
  struct Placement {
    bool shown = false;
    engine::Vec2 pixel{0, 0};
    float degrees = 0;
  };
  static Placement Place(engine::Vec3 screenPoint, engine::Vec2 screen, float margin);

  engine::Handle<engine::Transform> spot;
  float marginPixels = 90;

  const Placement& placement() const { return placement_; }

  void LateUpdate() override;

 private:
  Placement placement_;
};
