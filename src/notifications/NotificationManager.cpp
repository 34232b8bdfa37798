/*
 * Builds local notifications and hands them to the engine's notifier: three reminders queued at
 * scene start, plus a short note and two test messages on request. Awake fetches the notifier from
 * the same object, and Start registers the channels, clears the queue and schedules again. Each
 * reminder works out its due time, draws a text pair and passes both to SendNotification, the
 * single place where a notification is filled in and scheduled. A stored preference read through
 * secondForm changes the text of one reminder and decides whether some are sent.
 */
#include "notifications/NotificationManager.h"

#include <ctime>

#include "state/PrefKeys.h"

namespace {

using namespace std::chrono;

struct Pick {
  std::string title;
  std::string body;
};

// One position drawn from 0 to the list's length − 1; the body at the same position. Lists that
// are empty (or bodies that fall short) give nothing, and that reminder is left out.
std::optional<Pick> PickPair(const std::vector<std::string>& titles, const std::vector<std::string>& bodies,
                             std::string_view kind) {
  // The shorter list sets the range, so 5 titles with 3 bodies draw only positions 0 to 2 and
  // neither lookup can run past its end.
  size_t count = std::min(titles.size(), bodies.size());
  if (count == 0) {
    engine::log::Warning("no texts for the {} reminder; it is not scheduled", kind);
    return std::nullopt;
  }
  size_t i = size_t(engine::Random::Range(0, int(count)));
  return Pick{titles[i], bodies[i]};
}

std::tm Utc(engine::WallTime t) {
  std::time_t seconds = system_clock::to_time_t(t);
  std::tm utc{};
  // gmtime_r fills the local struct, so the result does not depend on the shared static buffer
  // that plain gmtime uses.
  gmtime_r(&seconds, &utc);
  return utc;
}

// Going through double keeps fractions of an hour: 0.5 becomes 1800 seconds before the cast to
// clock ticks.
engine::WallTime HoursFromNow(float hours) {
  return engine::WallClock::Now() + duration_cast<system_clock::duration>(duration<double, std::ratio<3600>>(hours));
}

}  // namespace

void NotificationManager::Awake() { manager = GetComponent<engine::LocalNotifier>(); }

void NotificationManager::Start() {
  engine::LocalNotifier* notifier = manager.get();
  if (!notifier) {
    engine::log::Warning("NotificationManager: no notification manager on '{}'; no reminders", name());
    return;
  }
  notifier->Initialize({
      {std::string(ChannelId), "Game Alerts", "Game notifications"},
      {std::string(NewsChannelId), "News", "News and Events"},
      {std::string(ReminderChannelId), "Reminders", "Reminder notifications"},
  });
  // Must come before scheduling: cancelling afterwards would remove the new reminders, and not
  // cancelling would add another set at each start.
  notifier->CancelAllNotifications();
  ScheduleCurrentNotifications();
  notifier->DismissAllNotifications();
}

void NotificationManager::ScheduleCurrentNotifications() {
  // The argument here is in days, while the two calls below take hours.
  RetentionReminder(1);
  RewardReminder(24);
  HourlyReminder(6);
  // The flag is never set here: what would set it asks for a local hour of 24 or more.
}

bool NotificationManager::secondForm() const {
  return engine::PlayerPrefs::GetInt(PrefKeys::OneDaysSinceInstalled) != 0;
}

void NotificationManager::SendNotification(const std::string& title, const std::string& body,
                                           engine::WallTime deliveryTime, std::optional<int> badgeNumber,
                                           bool reschedule, std::string_view channelId, const std::string& smallIcon,
                                           const std::string& largeIcon) {
  engine::LocalNotifier* notifier = manager.get();
  std::optional<engine::LocalNotification> n = notifier ? notifier->CreateNotification() : std::nullopt;
  // Covers both a missing notifier and one that returned no notification.
  if (!n) return;
  n->title = title;
  n->body = body;
  n->group = channelId.empty() ? std::string(ChannelId) : std::string(channelId);
  n->deliveryTime = deliveryTime;
  n->smallIcon = smallIcon;
  n->largeIcon = largeIcon;
  // Without a badge number, the field keeps whatever CreateNotification put there.
  if (badgeNumber) n->badgeNumber = badgeNumber;
  // The reschedule flag belongs to the pending entry, so it can be set only once scheduling has
  // returned one.
  if (auto pending = notifier->ScheduleNotification(*n)) pending->SetReschedule(reschedule);
}

void NotificationManager::ShortNote() {
  SendNotification("Thanks for playing!", "Hope you had fun!",
                   engine::WallClock::Now() + duration_cast<system_clock::duration>(duration<double>(shortDelay)),
                   std::nullopt, false, ChannelId, smallIconName, largeIconName);
}

void NotificationManager::RetentionReminder(int days) {
  // A day counts as 24 elapsed hours, so the local clock time of delivery can shift when daylight
  // saving changes.
  engine::WallTime due = engine::WallClock::Now() + hours(24 * days);
  std::optional<Pick> pick = PickPair(retentionTitlesArray, retentionBodiesArray, "retention");
  if (!pick) return;
  if (secondForm()) {
    if (Utc(due).tm_mday < 2) return;
    // The count follows the body directly, with no space before it.
    pick->body += std::to_string(days) + " days";
  }
  SendNotification(pick->title, pick->body, due, std::nullopt, false, ReminderChannelId, retentionIconName,
                   retentionLargeIconName);
}

void NotificationManager::RewardReminder(float hoursAhead) {
  // The second form asks for a delivery hour above 24, which no time has.
  if (secondForm()) return;
  std::optional<Pick> pick = PickPair(rewardTitlesArray, rewardBodiesArray, "reward");
  if (!pick) return;
  SendNotification(pick->title, pick->body, HoursFromNow(hoursAhead), std::nullopt, false, ChannelId, smallIconName,
                   largeIconName);
}

void NotificationManager::HourlyReminder(float hoursAhead) {
  // Computed once, so the hour tested below is that of the actual delivery time: in the second
  // form, 06:59 UTC is dropped and 07:00 UTC is kept.
  engine::WallTime due = HoursFromNow(hoursAhead);
  if (secondForm() && Utc(due).tm_hour < 7) return;
  std::optional<Pick> pick = PickPair(hourlyTitlesArray, hourlyBodiesArray, "6-hour");
  if (!pick) return;
  SendNotification(pick->title, pick->body, due, std::nullopt, false, ChannelId, smallIconName, largeIconName);
}

engine::WallTime NotificationManager::GetNextEvent(int minutesOnTheHour) const {
  std::time_t now = system_clock::to_time_t(engine::WallClock::Now());
  std::tm local{};
  localtime_r(&now, &local);
  local.tm_min = minutesOnTheHour;
  local.tm_sec = 0;
  // mktime reads the fields as local time and normalises them: at 14:40, minute 50 gives 14:50 and
  // minute 75 gives 15:15.
  return system_clock::from_time_t(std::mktime(&local));
}

void NotificationManager::EventAlarmTest(int minutesOnTheHour) {
  SendNotification("Event is Starting!", "It's " + std::to_string(minutesOnTheHour) + " minutes after the hour",
                   GetNextEvent(minutesOnTheHour), std::nullopt, false, ChannelId, eventIconName, eventLargeIconName);
}

void NotificationManager::RetentionReminderTest(int seconds) {
  SendNotification("We miss you!", "You've been away for " + std::to_string(seconds) + " seconds",
                   engine::WallClock::Now() + std::chrono::seconds(seconds), std::nullopt, false, ReminderChannelId,
                   retentionIconName, retentionLargeIconName);
}
