// On the player's car: colours the rear lights for braking and switches the reversing light.
#pragma once

#include "platform/engine.h"
#include "platform/render.h"

class Backlights : public engine::ComponentOf<Backlights> {
 public:
  // The car created last.
  static engine::Handle<Backlights> instance;

  // -- Set by the car's builder. The material is shared by both rear lamps.
  engine::MaterialPtr BackLights;
  engine::Color DimColor{0.55f, 0.04f, 0.04f, 1};
  engine::Color BrightColor{1.0f, 0.12f, 0.08f, 1};
  engine::ObjectHandle ReverseLight;

  void Awake() override;

  void BrightLights();
  void DimLights();
  void ReverseOn();
  void ReverseOff();
};
