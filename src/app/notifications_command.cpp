#include "app/notifications_command.h"

#include <fmt/format.h>

#include <algorithm>

#include "app/data_dir.h"
#include "sdk/local_notifications.h"
#include "sdk/utc_time.h"

namespace cli {

namespace {

// Runs `body` on the notification service of the data folder; its exit code is 1 when a change
// could not be saved. A listing creates nothing: a missing schedule lists nothing (and says so),
// and one that cannot be written is listed as it stands.
template <class Body>
int WithService(const CommonOptions& common, bool listing, Body body) {
  std::string error;
  std::filesystem::path dir = ResolveDataDir(common.dataDir, error);
  if (dir.empty()) {
    PrintError(error);
    return kExitFailed;
  }
  std::filesystem::path file = NotificationsFile(dir);
  if (listing && AbsentForListing(file)) {
    PrintError(fmt::format("no notification schedule {}: nothing to list", file.string()));
    return kExitOk;
  }
  // A listing reads the file where it is first: a damaged one is reported, and left for the game to
  // move aside.
  std::shared_ptr<sdk::LocalNotificationService> service;
  if (listing) service = sdk::LocalNotificationService::Open(file, error, engine::sqlite::Access::ReadOnly);
  // Opening for writing delivers what came due meanwhile, as the phone would have.
  if (!listing || service) {
    std::string writeError;
    if (auto writable = sdk::LocalNotificationService::Open(file, writeError)) {
      service = writable;
    } else if (!listing) {
      error = writeError;
    }
  }
  if (!service) {
    PrintError(error);
    return kExitFailed;
  }
  int failedBefore = service->failedChanges();
  body(*service);
  // The service has said why in its error line.
  return !listing && service->failedChanges() > failedBefore ? kExitFailed : kExitOk;
}

// "DUE CHANNEL STATUS TITLE — BODY", soonest first; a repeating notification on display that comes
// again has a line for each.
int ListNotifications(const CommonOptions& common) {
  return WithService(common, /*listing=*/true, [](sdk::LocalNotificationService& service) {
    std::vector<std::pair<engine::WallTime, std::string>> lines;
    for (const engine::NotificationRecord& r : service.List()) {
      auto line = [&](engine::WallTime when, std::string_view status) {
        lines.emplace_back(
            when, fmt::format("{} {} {} {} \u2014 {}", sdk::UtcText(when), Printable(r.notification.group), status,
                              Printable(r.notification.title), Printable(r.notification.body)));
      };
      if (r.shown) line(*r.shown, "delivered");
      if (r.due) line(*r.due, "pending");
    }
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [when, text] : lines) fmt::print("{}\n", text);
  });
}

int CancelAll(const CommonOptions& common) {
  return WithService(common, /*listing=*/false, [](sdk::LocalNotificationService& service) {
    service.CancelAllScheduled();
    service.DismissAllDisplayed();
  });
}

}  // namespace

void AddNotificationsCommand(CLI::App& app, const CommonOptions& common, Action& action) {
  CLI::App* notifications = app.add_subcommand(
      "notifications",
      "The game's local notifications, as the local notification service keeps them (notifications.db)");
  notifications->require_subcommand(1);
  CLI::App* list = notifications->add_subcommand(
      "list", "Print pending and delivered notifications, soonest first: 'DUE CHANNEL STATUS TITLE \u2014 BODY' (UTC)");
  list->callback([&] { action = [&common] { return ListNotifications(common); }; });
  CLI::App* cancel =
      notifications->add_subcommand("cancel-all", "Cancel every pending notification and dismiss the delivered ones");
  cancel->callback([&] { action = [&common] { return CancelAll(common); }; });
}

}  // namespace cli
