// Gives the level's buildings a random look at each level start, with a dimmed grey light for the
// night looks; snow levels always take the snow look and keep their light.
#pragma once

#include <vector>

#include "platform/engine.h"
#include "platform/render.h"

class ChangeEnviroment : public engine::ComponentOf<ChangeEnviroment> {
 public:
  engine::MaterialPtr BuildingRendrer;               // the buildings' material
  std::vector<engine::TexturePtr> BuildingTexrture;  // 0 the snow look; 2 and 4 are night looks
  engine::ObjectHandle SceneLight;                   // the object carrying the scene's light

  void Start() override;
  void Changebuildings();
};
