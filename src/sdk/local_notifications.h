// The local notification service: what a phone's notification system does for the game, kept in an
// SQLite file (notifications.db in the data folder) so that a schedule survives the process as it
// would on a phone. Channels and notifications are kept until cancelled or dismissed; a notification
// comes due at its time and is then on display (delivered) until dismissed; a repeating one is also
// scheduled again for its next time (at least a minute apart, as phones allow). What came due while
// the game was not running is delivered quietly when the service opens; while it runs (as an engine
// system) each delivery is announced to the game. A damaged file is moved aside like the save store.
// Main thread only; another process (the command line) may use the file at the same time.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/notifications.h"
#include "runtime/engine.h"
#include "runtime/sqlite_file.h"

namespace sdk {

class LocalNotificationService : public engine::NotificationService, public engine::EngineSystem {
 public:
  static constexpr std::chrono::seconds kMinimumRepeat{60};

  // The service of that file, created when missing; null with `error` set when it cannot be used.
  // Opened for reading, nothing is created or moved and every change fails (a listing of a file
  // that cannot be written).
  static std::shared_ptr<LocalNotificationService> Open(
      const std::filesystem::path& file, std::string& error,
      engine::sqlite::Access access = engine::sqlite::Access::ReadWrite);
  // A service that keeps its schedule in memory only (tests, or a data folder that cannot be used).
  static std::shared_ptr<LocalNotificationService> InMemory();
  ~LocalNotificationService() override;

  void RegisterChannel(const engine::NotificationChannel& channel) override;
  engine::NotificationId Schedule(const engine::LocalNotification& notification) override;
  engine::NotificationStatus Status(engine::NotificationId id) override;
  void SetReschedule(engine::NotificationId id, bool reschedule) override;
  void CancelAllScheduled() override;
  void DismissAllDisplayed() override;
  std::vector<engine::NotificationRecord> List() override;
  std::vector<engine::NotificationChannel> Channels();

  // How many changes the file refused so far (each also logged, once per run of failures).
  int failedChanges() const { return failedChanges_; }

  // Each frame: delivers what is due by the wall clock and announces it.
  void PollEvents() override;

 private:
  LocalNotificationService(std::filesystem::path file, sqlite3* db);
  // Puts every notification due at `now` on display.
  void DeliverDue(engine::WallTime now, bool announce);
  void RefreshNextDue();
  // The rows of a query as records; stored values out of range are clamped, with one warning.
  std::vector<engine::NotificationRecord> ReadRecords(const char* sql, const std::function<void(sqlite3_stmt*)>& bind);
  // Runs one change; a failure is reported once per run of failures.
  bool Change(const char* sql, const std::function<void(sqlite3_stmt*)>& bind = {});

  std::filesystem::path file_;
  sqlite3* db_;
  std::optional<engine::WallTime> nextDue_;
  bool failing_ = false;
  int failedChanges_ = 0;
  bool toldClamped_ = false;  // a stored time or interval out of range was reported
};

}  // namespace sdk
