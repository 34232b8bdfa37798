// A generic channel and one repeating notification, set up when its scene starts. Sending it twice
// when the first one is reported scheduled clears every notification of the app first (the
// reminders too), so it belongs in a scene that comes before the reminders' scene.
#pragma once

#include "platform/engine.h"

class MyMobileNotification : public engine::ComponentOf<MyMobileNotification> {
 public:
  void Start() override;
};
