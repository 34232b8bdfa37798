// Shows each notification that the phone delivers while the game runs as a toast over the game:
// its notice shows the title and body and hides itself (noti_destroyer on the notice).
#pragma once

#include "platform/engine.h"
#include "platform/notifications.h"
#include "platform/ui_widgets.h"

class NotificationToast : public engine::ComponentOf<NotificationToast> {
 public:
  engine::ObjectHandle notice;  // hidden until a notification comes
  engine::Handle<engine::Text> title;
  engine::Handle<engine::Text> body;

  void OnEnable() override;
  void OnDisable() override;
  void Show(const engine::NotificationRecord& record);

 private:
  int listener_ = 0;
};
