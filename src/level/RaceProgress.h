// The opponent mode's race bar: both cars on a bar from the start to the parking spot, each marker
// as far along as its car has closed in on the spot; and the rival's card, which shows the face and
// the name the opponent panel settled on.
#pragma once

#include "platform/engine.h"

class RaceProgress : public engine::ComponentOf<RaceProgress> {
 public:
  engine::ObjectHandle you, rival;  // the markers, children of this bar
  float barWidth = 600;             // interface units from the start to the flag
  engine::ObjectHandle rivalFace, rivalName;  // the card's picture and label
  engine::ObjectHandle panelFace;             // the opponent panel's avatar (its child 0 the name)

  // How far a car at `at` has come from `start` towards `spot`: 0 at the start, 1 at the spot.
  static float Share(engine::Vec3 start, engine::Vec3 at, engine::Vec3 spot);

  void Update() override;

 private:
  bool started_ = false;
  engine::Vec3 youStart_{0}, rivalStart_{0};
};
