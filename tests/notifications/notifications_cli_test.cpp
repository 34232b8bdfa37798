// `curbside notifications list` and `cancel-all` on a schedule that another process wrote; the
// schedule a run of the game leaves for the next one.
#include <gtest/gtest.h>

#include <fstream>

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

TEST(NotificationsCli, QuittingLeavesTheThankYouNoteAndTheNextStartReplacesTheSchedule) {
  TempDir dir;
  std::string data = (dir / "data").string(), script = (dir / "quit.txt").string();
  std::ofstream(script) << "4 press QuitBtn\n5 press YesBtn\n";
  auto Pending = [&] {
    std::vector<std::string> titles;
    std::istringstream in(RunBinary({"notifications", "list", "--data-dir", data}).out);
    for (std::string line; std::getline(in, line);) {
      // "DUE CHANNEL STATUS TITLE — BODY": the channel and the title.
      std::istringstream words(line);
      std::string due, channel, status;
      words >> due >> channel >> status;
      std::string rest;
      std::getline(words, rest);
      titles.push_back(channel + rest.substr(0, rest.find(" \u2014")));
    }
    return titles;
  };
  ASSERT_EQ(RunBinary({"run", "--headless", "--offline", "--input", script, "--data-dir", data}).exitCode, 0);
  std::vector<std::string> first = Pending();
  ASSERT_EQ(first.size(), 4u);
  // Due ten seconds after quitting (on display already, should the listing come later than that).
  EXPECT_EQ(first[0], "game_channel0 Thanks for playing!");

  ASSERT_EQ(RunBinary({"run", "--headless", "--offline", "--run-for", "5", "--data-dir", data}).exitCode, 0);
  std::vector<std::string> second = Pending();
  ASSERT_EQ(second.size(), 3u) << "three reminders, not six, and no note";
  for (const std::string& line : second) EXPECT_EQ(line.find("Thanks"), std::string::npos) << line;
}
