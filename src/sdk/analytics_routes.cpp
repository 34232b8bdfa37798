// Routes the game's analytics calls to the installed backends.
#include <atomic>

#include "platform/analytics.h"
#include "platform/atomic_shared_ptr.h"

namespace engine {

namespace {
// Two independent slots: Analytics and OnlineServices calls go to g_service, FirebaseAnalytics
// calls to g_sdk. While a slot is empty, calls to it do nothing.
engine::AtomicSharedPtr<AnalyticsService> g_service;
engine::AtomicSharedPtr<AnalyticsSdk> g_sdk;
}  // namespace

std::string_view ServicesStateName(ServicesState state) {
  switch (state) {
    case ServicesState::Uninitialized:
      return "Uninitialized";
    case ServicesState::Initializing:
      return "Initializing";
    case ServicesState::Initialized:
      return "Initialized";
  }
  return "?";
}

std::string_view DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::Missing:
      return "Missing";
    case DependencyStatus::Outdated:
      return "Outdated";
    case DependencyStatus::Disabled:
      return "Disabled";
    case DependencyStatus::Unavailable:
      return "Unavailable";
  }
  return "?";
}

// A call that has already loaded the previous service holds a shared pointer to it, so the old one
// lives at least until that call is over.
void SetAnalyticsService(std::shared_ptr<AnalyticsService> service) { g_service.store(std::move(service)); }
void SetAnalyticsSdk(std::shared_ptr<AnalyticsSdk> sdk) { g_sdk.store(std::move(sdk)); }

// The null pointer tells the service that the event was sent by name alone. The overload below
// passes an address even for an empty list, so the two cases stay distinct.
void Analytics::CustomEvent(std::string_view name) {
  if (auto s = g_service.load()) s->CustomEvent(name, nullptr);
}
void Analytics::CustomEvent(std::string_view name, const AnalyticsParameters& parameters) {
  if (auto s = g_service.load()) s->CustomEvent(name, &parameters);
}
// Without an installed service the callback is dropped uncalled, so progress must not depend on an
// answer.
void OnlineServices::InitializeAsync(std::function<void(const ServicesOutcome&)> done) {
  if (auto s = g_service.load()) s->InitializeServices(std::move(done));
}

// As with InitializeAsync, no SDK means no answer, not an answer of Unavailable.
void FirebaseAnalytics::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> answer) {
  if (auto s = g_sdk.load()) s->CheckAndFixDependencies(std::move(answer));
}
void FirebaseAnalytics::SetAnalyticsCollectionEnabled(bool enabled) {
  if (auto s = g_sdk.load()) s->SetCollectionEnabled(enabled);
}
void FirebaseAnalytics::SetUserProperty(std::string_view name, std::string_view value) {
  if (auto s = g_sdk.load()) s->SetUserProperty(name, value);
}
void FirebaseAnalytics::SetSessionTimeoutDuration(std::chrono::seconds timeout) {
  if (auto s = g_sdk.load()) s->SetSessionTimeout(timeout);
}
void FirebaseAnalytics::LogEvent(std::string_view name) {
  if (auto s = g_sdk.load()) s->LogEvent(name, nullptr);
}
// The backend receives the address of the caller's list, which may be gone once the call returns.
void FirebaseAnalytics::LogEvent(std::string_view name, const std::vector<FirebaseParameter>& parameters) {
  if (auto s = g_sdk.load()) s->LogEvent(name, &parameters);
}

}  // namespace engine
