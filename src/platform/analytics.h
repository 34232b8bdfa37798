// The two analytics networks the game sends to, and the engine's online services:
// - the engine's analytics service: custom events by name, alone or with a map of parameters whose
//   values arrive as they are (Analytics, OnlineServices);
// - the Firebase analytics SDK: a dependency check answered on the main thread, a collection switch,
//   user properties, a session time-out, and events by name, alone or with text parameters
//   (FirebaseAnalytics).
// Each network is one replaceable backend (the local services of sdk/, or a test's); without one,
// calls are dropped and the dependency check never answers. The game calls these on the main thread;
// the backends accept calls from any thread.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// -- The engine's analytics service ---------------------------------------------------------------

// A parameter value of the engine's service: a flag, a whole number, a real number or a text.
using AnalyticsValue = std::variant<bool, int, double, std::string>;
// The parameter map of one engine event, in the order it was filled.
using AnalyticsParameters = std::vector<std::pair<std::string, AnalyticsValue>>;

// The state of the engine's online services, as their start-up reports it.
enum class ServicesState { Uninitialized, Initializing, Initialized };
std::string_view ServicesStateName(ServicesState state);

// How starting the online services ended: the state reached, or the error that stopped it.
struct ServicesOutcome {
  ServicesState state = ServicesState::Uninitialized;
  std::string error;  // empty when the start succeeded
};

class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;
  // `parameters` null: the event by name alone.
  virtual void CustomEvent(std::string_view name, const AnalyticsParameters* parameters) = 0;
  // Starts the online services in the background; `done` runs on the main thread.
  virtual void InitializeServices(std::function<void(const ServicesOutcome&)> done) = 0;
};

// Installs the engine's service; null drops its events again.
void SetAnalyticsService(std::shared_ptr<AnalyticsService> service);

struct Analytics {
  static void CustomEvent(std::string_view name);
  static void CustomEvent(std::string_view name, const AnalyticsParameters& parameters);
};

struct OnlineServices {
  // `done` runs on the main thread once the start ended; never without a service installed.
  static void InitializeAsync(std::function<void(const ServicesOutcome&)> done);
};

// -- The Firebase analytics SDK -------------------------------------------------------------------

// The SDK's answer to its dependency check. `Unavailable` is the catch-all for every other failure.
enum class DependencyStatus { Available, Missing, Outdated, Disabled, Unavailable };
std::string_view DependencyStatusName(DependencyStatus status);

// One parameter of a Firebase event: a name and the text form of its value.
struct FirebaseParameter {
  std::string name;
  std::string value;
  friend bool operator==(const FirebaseParameter&, const FirebaseParameter&) = default;
};

class AnalyticsSdk {
 public:
  virtual ~AnalyticsSdk() = default;
  // Checks (and where it can, fixes) what the SDK needs; `answer` runs on the main thread.
  virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> answer) = 0;
  virtual void SetCollectionEnabled(bool enabled) = 0;
  virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;
  virtual void SetSessionTimeout(std::chrono::seconds timeout) = 0;
  // `parameters` null: the event by name alone.
  virtual void LogEvent(std::string_view name, const std::vector<FirebaseParameter>* parameters) = 0;
};

// Installs the SDK; null drops its calls again.
void SetAnalyticsSdk(std::shared_ptr<AnalyticsSdk> sdk);

struct FirebaseAnalytics {
  // The SDK's standard user property for how the player signed up.
  static constexpr std::string_view kUserPropertySignUpMethod = "sign_up_method";

  static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> answer);
  static void SetAnalyticsCollectionEnabled(bool enabled);
  static void SetUserProperty(std::string_view name, std::string_view value);
  static void SetSessionTimeoutDuration(std::chrono::seconds timeout);
  static void LogEvent(std::string_view name);
  static void LogEvent(std::string_view name, const std::vector<FirebaseParameter>& parameters);
};

}  // namespace engine
