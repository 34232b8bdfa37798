// Glides an object of the garage view toward one of four prepared view points (the paint and decal
// view, the rims view, the sensors view, the default view) over about a second. The garage moves the
// point its orbit camera circles with it, never the camera itself, so the two never fight over one
// object.
#pragma once

#include "platform/engine.h"

class CameraPosition : public engine::ComponentOf<CameraPosition> {
 public:
  // The view-point controller of the current garage; set when its scene starts.
  static engine::Handle<CameraPosition> cmp;
  // True while a glide is under way. The garage's tab bar starts glides by setting it (it reaches
  // this flag as ClickedStateCustomization::moving).
  static bool moving;

  // The view point aimed at now: one of the four below.
  engine::Handle<engine::Transform> cameraloaclposition;
  engine::Handle<engine::Transform> vinyalNpaints, rims, sensors, reset;
  // Fraction of the way covered per second of game time (times the frame time, at most all of it).
  float speed_transition = 3;

  void Start() override;
  void LateUpdate() override;

  // Cancels the pending end of the glide, so a glide started now runs a full second.
  void movingcancelinvoke();
  // Ends the glide.
  void movingfalse();
};
