// Puts the menu's top bar under the first-run tutorial overlay while the tutorial runs.
#pragma once

#include "platform/engine.h"

class Tutorialhandler : public engine::ComponentOf<Tutorialhandler> {
 public:
  engine::ObjectHandle tutorial;
  engine::ObjectHandle topbar;

  void CheckWiring(engine::Wiring& wiring) const override;
  void Start() override;
};
