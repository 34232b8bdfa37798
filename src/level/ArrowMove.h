// Scrolls the texture of a guide-arrow material with the game clock, so the arrows seem to flow.
#pragma once

#include "platform/engine.h"
#include "platform/render.h"

class ArrowMove : public engine::ComponentOf<ArrowMove> {
 public:
  engine::MaterialPtr arrowMat;
  engine::Vec2 TileOffset{0, 0};  // x follows the clock; y stays as set
  float scrollSpeed = 1;          // texture units per second

  void FixedUpdate() override;
};
