// The local analytics services installed over an in-memory event log, for the length of a test:
// what the game sent is read back from the log as the command line would show it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/analytics.h"
#include "sdk/event_log.h"
#include "sdk/local_analytics.h"

namespace testing_support {

class AnalyticsLog {
 public:
  // Declared first: the services are made with it.
  std::shared_ptr<sdk::EventLog> log = sdk::EventLog::InMemory();
  std::shared_ptr<sdk::LocalAnalyticsSdk> sdk;
  std::shared_ptr<sdk::LocalAnalyticsService> service;

  explicit AnalyticsLog(sdk::LocalAnalyticsSdk::Options sdkOptions = {},
                        sdk::LocalAnalyticsService::Options serviceOptions = {})
      : sdk(std::make_shared<sdk::LocalAnalyticsSdk>(log, sdkOptions)),
        service(std::make_shared<sdk::LocalAnalyticsService>(log, serviceOptions)) {
    engine::SetAnalyticsSdk(sdk);
    engine::SetAnalyticsService(service);
  }
  ~AnalyticsLog() {
    engine::SetAnalyticsSdk(nullptr);
    engine::SetAnalyticsService(nullptr);
  }
  AnalyticsLog(const AnalyticsLog&) = delete;
  AnalyticsLog& operator=(const AnalyticsLog&) = delete;

  std::vector<sdk::LoggedEvent> Events(const sdk::EventFilter& filter = {}) const {
    std::vector<sdk::LoggedEvent> out;
    std::string error;
    log->Read(
        filter, [&](const sdk::LoggedEvent& e) { out.push_back(e); }, error);
    return out;
  }
  // The names of the events the networks accepted, oldest first.
  std::vector<std::string> Names(const sdk::EventFilter& filter = {}) const {
    std::vector<std::string> out;
    for (const sdk::LoggedEvent& e : Events(filter))
      if (e.rejected.empty()) out.push_back(e.name);
    return out;
  }
  void Clear() {
    std::string error;
    log->Clear(error);
  }
};

}  // namespace testing_support
