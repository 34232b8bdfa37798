/*
 * Listens for deliveries only while enabled: OnEnable stores the listener id that OnDisable needs
 * to remove it, and each delivery goes to Show.
 */
#include "notifications/NotificationToast.h"

void NotificationToast::OnEnable() {
  // The callback holds a handle instead of a raw pointer, so a delivery after this component is
  // gone does nothing.
  engine::Handle<NotificationToast> self(this);
  listener_ = engine::Notifications::AddDeliveryListener([self](const engine::NotificationRecord& record) {
    if (NotificationToast* toast = self.get()) toast->Show(record);
  });
}

void NotificationToast::OnDisable() { engine::Notifications::RemoveDeliveryListener(listener_); }

void NotificationToast::Show(const engine::NotificationRecord& record) {
  // The texts are set before the notice appears, and a missing text is skipped without stopping
  // the rest.
  if (engine::Text* t = title.get()) t->text = record.notification.title;
  if (engine::Text* b = body.get()) b->text = record.notification.body;
  engine::GameObject* shown = notice.get();
  if (!shown) return;
  // Shown afresh, so that its countdown starts again for this notification.
  shown->SetActive(false);
  shown->SetActive(true);
}
