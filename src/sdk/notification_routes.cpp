// Routes the game's notification calls to the installed service, and the notification package's
// manager component.
#include <algorithm>

#include "platform/notifications.h"

namespace engine {

namespace {
// Null until SetNotificationService is called. The functions below test it on each call, so
// without a service they do nothing or return an empty result.
std::shared_ptr<NotificationService> g_notificationService;
std::vector<std::pair<int, Notifications::DeliveryListener>> g_listeners;
// Incremented before use, so the first token is 1 and a removed listener's token is not handed out
// again.
int g_lastToken = 0;
}  // namespace

void SetNotificationService(std::shared_ptr<NotificationService> service) { g_notificationService = std::move(service); }

bool Notifications::Available() { return g_notificationService != nullptr; }

void Notifications::RegisterChannel(const NotificationChannel& channel) {
  if (g_notificationService) g_notificationService->RegisterChannel(channel);
}

// Takes the notification by value so that the channel id can be written into its group, replacing
// what the caller had there. Returns 0 when there is no service, the same value the local service
// gives for a refusal.
NotificationId Notifications::Send(LocalNotification notification, std::string_view channelId) {
  if (!g_notificationService) return 0;
  notification.group = std::string(channelId);
  return g_notificationService->Schedule(notification);
}

NotificationStatus Notifications::Status(NotificationId id) {
  return g_notificationService ? g_notificationService->Status(id) : NotificationStatus::Unknown;
}

void Notifications::CancelAllScheduled() {
  if (g_notificationService) g_notificationService->CancelAllScheduled();
}

void Notifications::CancelAllDisplayed() {
  if (g_notificationService) g_notificationService->DismissAllDisplayed();
}

// Both halves are needed: cancelling leaves what is on display, and dismissing leaves what is
// still scheduled.
void Notifications::CancelAll() {
  CancelAllScheduled();
  CancelAllDisplayed();
}

int Notifications::AddDeliveryListener(DeliveryListener listener) {
  g_listeners.emplace_back(++g_lastToken, std::move(listener));
  return g_lastToken;
}

// A token that is unknown or already removed matches no entry and changes nothing.
void Notifications::RemoveDeliveryListener(int token) {
  std::erase_if(g_listeners, [&](const auto& entry) { return entry.first == token; });
}

void Notifications::AnnounceDelivery(const NotificationRecord& record) {
  // A listener may add or remove listeners.
  auto snapshot = g_listeners;
  // Because the copy is walked, a listener removed during this round is still called in it, and
  // one added is first called at the next delivery.
  for (const auto& [token, listener] : snapshot) listener(record);
}

void PendingNotification::SetReschedule(bool reschedule) {
  reschedule_ = reschedule;
  if (g_notificationService) g_notificationService->SetReschedule(id_, reschedule);
}

// Fails without a service and leaves initialized_ as it was, so the caller can try again once one
// is installed.
bool LocalNotifier::Initialize(const std::vector<NotificationChannel>& channels) {
  if (!g_notificationService) return false;
  for (const NotificationChannel& channel : channels) g_notificationService->RegisterChannel(channel);
  initialized_ = true;
  return true;
}

std::optional<LocalNotification> LocalNotifier::CreateNotification() const {
  if (!initialized_ || !g_notificationService) return std::nullopt;
  return LocalNotification{};
}

// Unlike Notifications::Send, this passes the notification on unchanged, so its group must already
// name a registered channel. The service's id 0 becomes an empty result, so a PendingNotification
// made here holds a nonzero id.
std::optional<PendingNotification> LocalNotifier::ScheduleNotification(const LocalNotification& notification) {
  if (!initialized_ || !g_notificationService) return std::nullopt;
  NotificationId id = g_notificationService->Schedule(notification);
  if (id == 0) return std::nullopt;
  return PendingNotification(id);
}

void LocalNotifier::CancelAllNotifications() {
  if (g_notificationService) g_notificationService->CancelAllScheduled();
}

void LocalNotifier::DismissAllNotifications() {
  if (g_notificationService) g_notificationService->DismissAllDisplayed();
}

}  // namespace engine
