// Hides other objects while its own object is shown and puts them back as they were when it is
// hidden: the garage panel takes the place of the menu's 3D show room and of the first-run dimming.
#pragma once

#include <vector>

#include "platform/engine.h"

class HideWhileShown : public engine::ComponentOf<HideWhileShown> {
 public:
  std::vector<engine::ObjectHandle> others;

  void CheckWiring(engine::Wiring& wiring) const override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::vector<engine::ObjectHandle> hidden_;
};
