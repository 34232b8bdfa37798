// The local stand-ins for the two analytics networks. Both check the network's rules as the real
// service would and write every event to the shared event log: accepted ones as they are, refused
// ones with the reason.
// - LocalAnalyticsSdk, for Firebase: its dependency check answers on the main thread at the next
//   frame (Available, or what it was told to answer); events are refused while the dependencies are
//   not available or collection is switched off (it is on until the game switches it off).
// - LocalAnalyticsService, the engine's service: custom events, and the start of the online services,
//   which completes on the main thread at the next frame (or fails with the error it was given).
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/analytics.h"
#include "sdk/event_log.h"

namespace sdk {

class LocalAnalyticsSdk : public engine::AnalyticsSdk {
 public:
  struct Options {
    engine::DependencyStatus dependencies = engine::DependencyStatus::Available;
    // Tests: dependency answers wait for ReleaseDependencyAnswers instead of the next frame.
    bool holdDependencyAnswers = false;
  };
  LocalAnalyticsSdk(std::shared_ptr<EventLog> log, Options options);

  // Hands the held answers to the main thread (they run at the next frame).
  void ReleaseDependencyAnswers();

  void CheckAndFixDependencies(std::function<void(engine::DependencyStatus)> answer) override;
  void SetCollectionEnabled(bool enabled) override;
  void SetUserProperty(std::string_view name, std::string_view value) override;
  void SetSessionTimeout(std::chrono::seconds timeout) override;
  void LogEvent(std::string_view name, const std::vector<engine::FirebaseParameter>* parameters) override;

  bool collectionEnabled() const;
  // The property's value; empty when not set.
  std::string userProperty(std::string_view name) const;
  std::chrono::seconds sessionTimeout() const;

 private:
  std::shared_ptr<EventLog> log_;
  const Options options_;
  mutable std::mutex mutex_;
  bool collection_ = true;
  std::map<std::string, std::string, std::less<>> properties_;
  std::chrono::seconds sessionTimeout_{30 * 60};  // the SDK's own default
  std::vector<std::function<void()>> heldAnswers_;
};

class LocalAnalyticsService : public engine::AnalyticsService {
 public:
  struct Options {
    std::string servicesError;  // not empty: starting the online services fails with this error
  };
  LocalAnalyticsService(std::shared_ptr<EventLog> log, Options options);

  void CustomEvent(std::string_view name, const engine::AnalyticsParameters* parameters) override;
  void InitializeServices(std::function<void(const engine::ServicesOutcome&)> done) override;

 private:
  std::shared_ptr<EventLog> log_;
  const Options options_;
};

// The parameters as the log keeps them: a JSON object of the values as they were given.
std::string ParametersJson(const engine::AnalyticsParameters& parameters);
std::string ParametersJson(const std::vector<engine::FirebaseParameter>& parameters);

}  // namespace sdk
