// Gives the scene its own sky, ambient light and fog while the object is shown and puts the
// previous look back when it is hidden: the garage's showroom inside the menu scene.
#pragma once

#include "platform/engine.h"
#include "platform/render.h"

class SceneLookWhileShown : public engine::ComponentOf<SceneLookWhileShown> {
 public:
  engine::RenderSettings look;

  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::RenderSettings saved_;
};
