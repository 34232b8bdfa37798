// On each mode button (its object named exactly by the mode name): records the button's mode when
// pressed, and holds the scroll offset that brings the button into view.
#pragma once

#include <string>

#include "platform/engine.h"

class GetMyName : public engine::ComponentOf<GetMyName> {
 public:
  // The mode button that woke last.
  static engine::Handle<GetMyName> instance;

  std::string Name;
  float savedypos = 0;  // scroll offset of the mode list that shows this button

  void Awake() override;
  // Bound to the mode button before its other handlers: writes "Mode" = the object's name.
  void Myname();
};
