// The opponent-search panel: flips through opponent pictures and names while the opponent level
// loads, and shows the coins at stake.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/ui_widgets.h"

class RandomAvatat : public engine::ComponentOf<RandomAvatat> {
 public:
  // The last picks.
  static int spriteNo;
  static int NameNo;

  std::vector<std::shared_ptr<const engine::Image>> avatars;
  std::vector<std::string> Ainames;
  engine::Handle<engine::Text> BettingText;
  float delay = 0.25f;

  void CheckWiring(engine::Wiring& wiring) const override;
  void Start() override;
  void Update() override;

 private:
  void PickOpponent();
  float timeElapsed = 0;
};
