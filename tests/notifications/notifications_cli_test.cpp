// `curbside notifications list` and `cancel-all` on a schedule that another process wrote.
#include <gtest/gtest.h>

#include "app/data_dir.h"
#include "sdk/local_notifications.h"
#include "sdk/utc_time.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

using testing_support::RunBinary;
using testing_support::TempDir;

TEST(NotificationsCli, ListsPendingAndDeliveredSoonestFirstThenCancelsAll) {
  TempDir dir;
  std::string data = (dir / "data").string();
  engine::WallTime later = std::chrono::floor<std::chrono::seconds>(engine::WallClock::Now()) + std::chrono::hours(6);
  {
    std::string error;
    auto service = sdk::LocalNotificationService::Open(cli::NotificationsFile(data), error);
    ASSERT_TRUE(service) << error;
    service->RegisterChannel({"game_channel0", "Game Alerts", "Game notifications"});
    engine::LocalNotification soon{"Time for a quick park?", "One level\ntakes a minute.", "game_channel0", later};
    engine::LocalNotification past{"Thanks for playing!", "Hope you had fun!", "game_channel0",
                                   engine::WallTime(std::chrono::seconds(1577836800))};  // 2020-01-01
    engine::LocalNotification nowhere{"Lost", "No such channel", "news_channel9", later};
    ASSERT_NE(service->Schedule(soon), 0);
    ASSERT_NE(service->Schedule(past), 0);
    EXPECT_EQ(service->Schedule(nowhere), 0) << "a channel that was never registered";
  }
  // The note due in 2020 was delivered while nothing ran: opening the schedule finds it on display.
  auto list = RunBinary({"notifications", "list", "--data-dir", data});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  EXPECT_EQ(list.out, "2020-01-01T00:00:00Z game_channel0 delivered Thanks for playing! \u2014 Hope you had fun!\n" +
                          sdk::UtcText(later) +
                          " game_channel0 pending Time for a quick park? \u2014 One level\\ntakes a minute.\n");

  ASSERT_EQ(RunBinary({"notifications", "cancel-all", "--data-dir", data}).exitCode, 0);
  EXPECT_EQ(RunBinary({"notifications", "list", "--data-dir", data}).out, "");
}
