// The phone's local notifications as the game reaches them: channels, notifications scheduled for
// a time (once or repeating), their status, cancelling the scheduled ones and dismissing the ones on
// display. The service behind it (sdk/'s local one, or a test's) keeps the schedule across runs and
// delivers by itself; while the game runs, each delivery is also announced to the game's delivery
// listeners on the main thread. The game calls everything here on the main thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/wall_clock.h"

namespace engine {

enum class NotificationImportance { None, Low, Default, High };
enum class LockScreenVisibility { Secret, Private, Public };

// A channel groups notifications; the player can silence one in the phone's settings. The defaults
// are the service's: a badge, vibration, no lights, normal priority, pop-up style, public on the lock
// screen, no vibration pattern of its own.
struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  NotificationImportance importance = NotificationImportance::Default;
  bool canBypassDnd = false;
  bool canShowBadge = true;
  bool enableLights = false;
  bool enableVibration = true;
  bool highPriority = false;
  bool popUp = true;
  LockScreenVisibility lockScreenVisibility = LockScreenVisibility::Public;
  std::vector<int> vibrationPattern;  // milliseconds; empty: the phone's own
};

struct LocalNotification {
  std::string title;
  std::string body;
  std::string group;  // the channel it is posted on
  WallTime deliveryTime{};
  std::string smallIcon;  // names of icon images packaged with the app
  std::string largeIcon;
  std::optional<int> badgeNumber;
  std::optional<std::chrono::seconds> repeatInterval;  // none: delivered once
};

using NotificationId = int64_t;  // 0: no notification

enum class NotificationStatus { Unknown, Scheduled, Delivered };

// One notification the service holds: scheduled (due set), on display (shown set), or both for a
// repeating one that was delivered and comes again.
struct NotificationRecord {
  NotificationId id = 0;
  LocalNotification notification;
  std::optional<WallTime> due;
  std::optional<WallTime> shown;
  bool reschedule = false;  // scheduled again after the phone restarts
};

class NotificationService {
 public:
  virtual ~NotificationService() = default;
  virtual void RegisterChannel(const NotificationChannel& channel) = 0;
  // Schedules the notification on its channel; 0 when it was refused (no such channel).
  virtual NotificationId Schedule(const LocalNotification& notification) = 0;
  virtual NotificationStatus Status(NotificationId id) = 0;
  virtual void SetReschedule(NotificationId id, bool reschedule) = 0;
  virtual void CancelAllScheduled() = 0;
  virtual void DismissAllDisplayed() = 0;
  // Everything held, soonest first.
  virtual std::vector<NotificationRecord> List() = 0;
};

// Installs the service; null leaves the game without notifications.
void SetNotificationService(std::shared_ptr<NotificationService> service);

// The game's access to the installed service. Without one: nothing is scheduled (Send gives 0),
// every status is Unknown.
struct Notifications {
  static bool Available();
  static void RegisterChannel(const NotificationChannel& channel);
  // Posts `notification` on `channelId` (replacing its group).
  static NotificationId Send(LocalNotification notification, std::string_view channelId);
  static NotificationStatus Status(NotificationId id);
  static void CancelAllScheduled();
  static void CancelAllDisplayed();
  // Scheduled and displayed.
  static void CancelAll();

  using DeliveryListener = std::function<void(const NotificationRecord&)>;
  // Called on the main thread for each notification the service delivers while the game runs.
  static int AddDeliveryListener(DeliveryListener listener);
  static void RemoveDeliveryListener(int token);
  // For services: tells the listeners (main thread).
  static void AnnounceDelivery(const NotificationRecord& record);
};

// A pending notification as the notification package hands it back: its re-schedule flag can be set.
class PendingNotification {
 public:
  explicit PendingNotification(NotificationId id) : id_(id) {}
  NotificationId id() const { return id_; }
  bool reschedule() const { return reschedule_; }
  void SetReschedule(bool reschedule);

 private:
  NotificationId id_;
  bool reschedule_ = false;
};

// The notification package's manager component: initialised with the game's channels, it makes
// notification objects, schedules them and clears the app's notifications.
class LocalNotifier : public ComponentOf<LocalNotifier> {
 public:
  // Registers the channels; false when no service is there.
  bool Initialize(const std::vector<NotificationChannel>& channels);
  bool initialized() const { return initialized_; }
  // A blank notification to fill; none while the manager is not initialised or no service is there.
  std::optional<LocalNotification> CreateNotification() const;
  // Schedules on the notification's group; none when the service refused it.
  std::optional<PendingNotification> ScheduleNotification(const LocalNotification& notification);
  void CancelAllNotifications();
  void DismissAllNotifications();

 private:
  bool initialized_ = false;
};

}  // namespace engine
