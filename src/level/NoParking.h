// A no-parking zone: the first touch by the player's car shows the warning, then the zone is gone.
#pragma once

#include "platform/engine.h"
#include "platform/physics.h"

class NoParking : public engine::ComponentOf<NoParking> {
 public:
  void OnCollisionEnter(const engine::Collision& collision) override;
};
