/*
 * Clears the displayed notifications, registers the channel, then sends one notification due in 10
 * seconds and repeating every 20. The channel is registered first because the notification is sent
 * to its id.
 */
#include "notifications/MyMobileNotification.h"

#include "platform/notifications.h"

void MyMobileNotification::Start() {
  engine::Notifications::CancelAllDisplayed();
  engine::NotificationChannel channel{"channel_id", "Notification Channel", "Generic notifications"};
  channel.importance = engine::NotificationImportance::Default;
  channel.canBypassDnd = false;
  channel.canShowBadge = false;
  channel.enableLights = false;
  channel.enableVibration = false;
  channel.lockScreenVisibility = engine::LockScreenVisibility::Private;
  engine::Notifications::RegisterChannel(channel);

  engine::LocalNotification notification;
  notification.title = "My Title";
  notification.body = "lets play";
  notification.deliveryTime = engine::WallClock::Now() + std::chrono::seconds(10);
  notification.repeatInterval = std::chrono::seconds(20);
  engine::NotificationId id = engine::Notifications::Send(notification, channel.id);
  // CancelAll also removes the copy just sent, so the second Send leaves one pending, not two; it
  // keeps the delivery time computed above.
  if (engine::Notifications::Status(id) == engine::NotificationStatus::Scheduled) {
    engine::Notifications::CancelAll();
    engine::Notifications::Send(notification, channel.id);
  }
}
