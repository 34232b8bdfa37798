// On each mode button: records the button's mode when pressed.
#pragma once

#include "platform/engine.h"

class GetMyName : public engine::ComponentOf<GetMyName> {
 public:
  // The mode button that woke last.
  static inline engine::Handle<GetMyName> instance;
};
