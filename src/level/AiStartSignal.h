// The start of an opponent level: the opponent panel stays up for `panelSeconds`, then a 3-2-1
// countdown runs on its label and "GO!" switches the opponent car on.
#pragma once

#include <vector>

#include "platform/engine.h"

class AiStartSignal : public engine::ComponentOf<AiStartSignal> {
 public:
  float panelSeconds = 2.0f;
  float stepSeconds = 1.0f;
  engine::ObjectHandle countdown;  // text label of the countdown, hidden between starts
  // The start gantry's red lamps, lit one by one with the count, and its green ones, lit at "GO!"
  // while the reds go out.
  std::vector<engine::ObjectHandle> redLamps;
  engine::ObjectHandle greenLamps;

  void Start() override;

 private:
  void Show(const char* text);
  int left_ = 3;
  void Tick();
};
