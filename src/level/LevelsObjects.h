// Registry of a level's animated obstacles, doors, lifts, guide arrows and finish point, for level
// events to reach through the static `instance`.
#pragma once

#include <vector>

#include "platform/engine.h"

class LevelsObjects : public engine::ComponentOf<LevelsObjects> {
 public:
  static engine::Handle<LevelsObjects> instance;

  std::vector<engine::ObjectHandle> obstacles;
  std::vector<engine::ObjectHandle> doors;
  std::vector<engine::ObjectHandle> lifts;
  std::vector<engine::ObjectHandle> arrows;
  engine::ObjectHandle finishPoint;

  void Start() override;
};
