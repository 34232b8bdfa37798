// Keeps its object's forward axis on a target point, the world's up kept up.
#pragma once

#include "platform/engine.h"

class LookAt : public engine::ComponentOf<LookAt> {
 public:
  engine::Handle<engine::Transform> target;
  engine::ObjectHandle PricePlate;  // kept for scenes; not read

  void LateUpdate() override;
};
