/*
 * Resolves the data folder once, builds both analytics services around one shared event log, and
 * installs them together with the notification service, which also joins the engine's systems.
 * Without a usable folder both the log and the notifications live in memory; a notifications file
 * that fails to open moves only the notifications there. The destructor goes back through the
 * engine it was given, so that engine must outlive this object.
 */
#include "app/services_setup.h"

#include <cstdlib>
#include <filesystem>

#include "app/data_dir.h"
#include "platform/log.h"
#include "sdk/event_log.h"
#include "sdk/local_analytics.h"
#include "sdk/local_notifications.h"

namespace cli {

namespace fs = std::filesystem;

namespace {

engine::DependencyStatus DependencyAnswer() {
  const char* text = std::getenv("CURBSIDE_ANALYTICS_DEPENDENCIES");
  // A string_view must not be built from a null pointer, so an unset variable becomes empty text.
  std::string_view value = text ? text : "";
  if (value.empty() || value == "available") return engine::DependencyStatus::Available;
  if (value == "missing") return engine::DependencyStatus::Missing;
  if (value == "outdated") return engine::DependencyStatus::Outdated;
  if (value == "disabled") return engine::DependencyStatus::Disabled;
  if (value == "unavailable") return engine::DependencyStatus::Unavailable;
  engine::log::Error(
      "CURBSIDE_ANALYTICS_DEPENDENCIES: '{}' is not available, missing, outdated, disabled or unavailable; "
      "using available",
      value);
  return engine::DependencyStatus::Available;
}

// The data folder when it can hold files; empty otherwise.
fs::path UsableDataDir(const std::string& option) {
  std::string error;
  fs::path dir = ResolveDataDir(option, error);
  std::error_code ec;
  // create_directories also returns false when the folder already exists; is_directory tells that
  // case from a failure.
  if (dir.empty() || (!fs::create_directories(dir, ec) && !fs::is_directory(dir, ec))) return {};
  return dir;
}

}  // namespace

GameServices::GameServices(engine::Engine& engine, const std::string& dataDirOption) : engine_(engine) {
  fs::path dir = UsableDataDir(dataDirOption);
  auto events = dir.empty() ? sdk::EventLog::InMemory() : std::make_shared<sdk::EventLog>(EventLogFile(dir));
  engine::SetAnalyticsSdk(
      std::make_shared<sdk::LocalAnalyticsSdk>(events, sdk::LocalAnalyticsSdk::Options{DependencyAnswer()}));
  engine::SetAnalyticsService(
      std::make_shared<sdk::LocalAnalyticsService>(events, sdk::LocalAnalyticsService::Options{}));

  if (!dir.empty()) {
    std::string error;
    notifications_ = sdk::LocalNotificationService::Open(NotificationsFile(dir), error);
    if (!notifications_) engine::log::Error("{}; notifications are kept for this run only", error);
  }
  if (!notifications_) notifications_ = sdk::LocalNotificationService::InMemory();
  engine::SetNotificationService(notifications_);
  engine_.AddSystem(notifications_.get());
}

GameServices::~GameServices() {
  // The engine was handed a bare pointer, so it must let go while notifications_ still holds the
  // service.
  engine_.RemoveSystem(notifications_.get());
  engine::SetNotificationService(nullptr);
  engine::SetAnalyticsSdk(nullptr);
  engine::SetAnalyticsService(nullptr);
}

}  // namespace cli
