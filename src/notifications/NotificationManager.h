// Registers the game's notification channels and, each time its scene starts, replaces every pending
// notification with the three reminders: come back tomorrow (1 day), a reward waiting (24 h) and a
// short one (6 h), each with a title and body drawn at random from its own lists.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"
#include "platform/notifications.h"

class NotificationManager : public engine::ComponentOf<NotificationManager> {
 public:
  static constexpr std::string_view ChannelId = "game_channel0";
  static constexpr std::string_view ReminderChannelId = "reminder_channel1";
  static constexpr std::string_view NewsChannelId = "news_channel2";

  std::string smallIconName = "icon_0";
  std::string largeIconName = "icon_1";
  double shortDelay = 10;  // seconds
  // Titles and bodies: the body at position i belongs to the title at position i.
  std::vector<std::string> rewardTitlesArray, rewardBodiesArray;
  std::vector<std::string> hourlyTitlesArray, hourlyBodiesArray;
  std::string retentionIconName = "icon_0";
  std::string retentionLargeIconName = "icon_1";
  std::vector<std::string> retentionTitlesArray, retentionBodiesArray;
  std::string eventIconName = "alarm";
  std::string eventLargeIconName = "icon_1";

  // Takes the notification package's manager on the same object.
  void Awake() override;
  // Channels, then a fresh schedule: everything pending is cancelled, the three reminders are put
  // in place counted from now, and what is on display is dismissed.
  void Start() override;

  // Schedules one notification; skipped silently when the package yields no notification. An empty
  // channel routes it to ChannelId.
  void SendNotification(const std::string& title, const std::string& body, engine::WallTime deliveryTime,
                        std::optional<int> badgeNumber, bool reschedule, std::string_view channelId,
                        const std::string& smallIcon, const std::string& largeIcon);
  // A thank-you note shortDelay seconds from now.
  void ShortNote();
  void RewardReminder(float hours);
  void HourlyReminder(float hours);
  void RetentionReminder(int days);

  // Test notifications; nothing in the game calls them.
  void EventAlarmTest(int minutesOnTheHour);
  // Today at the current local hour, at that minute, second 0 (may lie earlier in the hour than now).
  engine::WallTime GetNextEvent(int minutesOnTheHour) const;
  void RetentionReminderTest(int seconds);

 private:
  void ScheduleCurrentNotifications();
  // The second form of the reminders, for a store whose "1DaysSinceInstalled" is not 0.
  bool secondForm() const;

  engine::Handle<engine::LocalNotifier> manager;
};
