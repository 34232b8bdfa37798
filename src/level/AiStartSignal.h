// The start of an opponent level: the opponent panel stays up for `panelSeconds`, then a 3-2-1
// countdown runs on its label and "GO!" switches the opponent car on.
#pragma once

#include "platform/engine.h"

class AiStartSignal : public engine::ComponentOf<AiStartSignal> {
 public:
  float panelSeconds = 2.0f;
  float stepSeconds = 1.0f;
  engine::ObjectHandle countdown;  // text label of the countdown, hidden between starts

  void Start() override;

 private:
  void Show(const char* text);
  int left_ = 3;
  void Tick();
};
