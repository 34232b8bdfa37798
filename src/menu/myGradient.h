// A vertical two-colour gradient over an interface graphic (text or image): the lowest point takes
// the bottom colour, the highest the top colour, every vertex between the colour at its height.
// The colour replaces the vertex colour outright.
#pragma once

#include "platform/ui.h"

class myGradient : public engine::ComponentOf<myGradient, engine::BaseMeshEffect> {
 public:
  engine::Rgba8 topColor{255, 255, 255, 255};
  engine::Rgba8 bottomColor{0, 0, 0, 255};

  // A graphic whose vertices all lie at one height takes the top colour.
  void ModifyMesh(engine::VertexHelper& helper) override;
};
