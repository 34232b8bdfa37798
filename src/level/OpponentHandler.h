// On the opponent's avatar of the opponent panel: shows the bet, and while an opponent level runs
// that was entered by retry or next level, shuffles the avatar and the name about every `delay`.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/image.h"

class OpponentHandler : public engine::ComponentOf<OpponentHandler> {
 public:
  float delay = 0.25f;  // seconds between shuffles
  float timeElapsed = 0;
  std::vector<std::shared_ptr<const engine::Image>> avatars;
  std::vector<std::string> Ainames;
  engine::ObjectHandle BettingText;  // text label

  void Start() override;
  void Update() override;
};
