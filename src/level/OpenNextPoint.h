// On the first of two parking points: touching it hides it and opens the second point.
#pragma once

#include "platform/engine.h"
#include "platform/physics.h"

class OpenNextPoint : public engine::ComponentOf<OpenNextPoint> {
 public:
  engine::ObjectHandle nextthing;  // shown when the point is reached

  void OnCollisionEnter(const engine::Collision& collision) override;
};
