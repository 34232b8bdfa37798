// Ends the tutorial lift of one button once the tutorial is over, and shows the small banner.
#pragma once

#include "platform/engine.h"

class SortingManager : public engine::ComponentOf<SortingManager> {
 public:
  engine::ObjectHandle TheBtn;

  void CheckWiring(engine::Wiring& wiring) const override;
  void OnEnable() override;
};
