// The local services' cost to a frame: one analytics event checked and written to the event log
// (a real file), the first write of a run (it opens the log, a longer one too), and the notification
// service's look at the clock each frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench_support.h"
#include "sdk/event_log.h"
#include "sdk/local_analytics.h"
#include "sdk/local_notifications.h"

namespace {

void BM_FirebaseEventLogged(benchmark::State& state) {
  BenchDir dir;
  auto log = std::make_shared<sdk::EventLog>(dir.path / "events.db");
  sdk::LocalAnalyticsSdk sdk(log, {});
  sdk.LogEvent("warm_up", nullptr);  // the first write opens the log: timed below
  const std::vector<engine::FirebaseParameter> memory{{"lowMemory", "less than 500"}};
  Latencies latencies;
  for (auto _ : state) latencies.Time([&] { sdk.LogEvent("MemoryInfo", &memory); });
  latencies.Report(state);
}
BENCHMARK(BM_FirebaseEventLogged)->MinTime(2.0);

void BM_EngineEventLogged(benchmark::State& state) {
  BenchDir dir;
  auto log = std::make_shared<sdk::EventLog>(dir.path / "events.db");
  sdk::LocalAnalyticsService service(log, {});
  const engine::AnalyticsParameters parameters{{"levelnum", 141}, {"SnowMode", 0}};
  service.CustomEvent("warm_up", nullptr);
  Latencies latencies;
  for (auto _ : state) latencies.Time([&] { service.CustomEvent("level_complete_", &parameters); });
  latencies.Report(state);
}
BENCHMARK(BM_EngineEventLogged)->MinTime(2.0);

// The first event of a run, on a log that already holds range(0) events from earlier runs.
void BM_FirstWriteOpensTheLog(benchmark::State& state) {
  BenchDir dir;
  std::filesystem::path file = dir.path / "events.db";
  {
    sdk::EventLog earlier(file);
    for (int64_t i = 0; i < state.range(0); ++i)
      earlier.Write(sdk::Network::Firebase, "level_start_1_classic_mode", std::nullopt, "");
  }
  Latencies latencies;
  for (auto _ : state) {
    sdk::EventLog log(file);
    latencies.Time([&] { log.Write(sdk::Network::Firebase, "level_start_2_classic_mode", std::nullopt, ""); });
  }
  latencies.Report(state);
}
BENCHMARK(BM_FirstWriteOpensTheLog)->Arg(0)->Arg(10000)->Arg(100000)->Iterations(50);

// What the service costs a frame while nothing is due: three reminders hours ahead.
void BM_NotificationPollNothingDue(benchmark::State& state) {
  auto service = sdk::LocalNotificationService::InMemory();
  service->RegisterChannel({"game_channel0", "Game Alerts", "Game notifications"});
  for (int hours : {6, 24, 24})
    service->Schedule({"Reminder", "Come back", "game_channel0", engine::WallClock::Now() + std::chrono::hours(hours)});
  for (auto _ : state) service->PollEvents();
}
BENCHMARK(BM_NotificationPollNothingDue);

}  // namespace
