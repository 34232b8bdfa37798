/*
 * Start asks the SDK for its dependency check, and the answer travels through OnDependencies to
 * Initialize, which sets firebaseInitialized. Until that flag is set, the event methods send
 * nothing to the SDK, and the events are not queued for later. The SDK calls run inside Guarded,
 * which turns a thrown error into a debug line and a false result.
 */
#include "analytics/FirebaseAnalyticsManager.h"

#include <string>

#include "state/RunState.h"

bool FirebaseAnalyticsManager::isdataThrough = false;
engine::Handle<FirebaseAnalyticsManager> FirebaseAnalyticsManager::recorded_;
const RunStateReset FirebaseAnalyticsManager::runStateReset_(recorded_, isdataThrough);

namespace {

// Errors raised by the SDK are dropped: analytics never stops the game.
template <class Call>
bool Guarded(Call call) {
  try {
    call();
    return true;
  } catch (const std::exception& e) {
    engine::log::Debug("analytics SDK call failed: {}", e.what());
  } catch (...) {
    // Reached for thrown values not derived from std::exception, which offer no what() text to
    // log.
    engine::log::Debug("analytics SDK call failed");
  }
  return false;
}

}  // namespace

FirebaseAnalyticsManager* FirebaseAnalyticsManager::instance() {
  if (FirebaseAnalyticsManager* live = recorded_.get()) return live;
  FirebaseAnalyticsManager* found = engine::FindObjectOfType<FirebaseAnalyticsManager>();
  if (found) {
    engine::DontDestroyOnLoad(found->gameObject());
    recorded_ = found;
  }
  return found;
}

void FirebaseAnalyticsManager::Awake() { recorded_ = this; }

void FirebaseAnalyticsManager::Start() {
  isdataThrough = false;
  // The answer may come after this component is gone, so the callback holds a handle and looks the
  // manager up instead of keeping a raw `this`.
  engine::Handle<FirebaseAnalyticsManager> self(this);
  Guarded([&] {
    engine::FirebaseAnalytics::CheckAndFixDependenciesAsync([self](engine::DependencyStatus status) {
      if (FirebaseAnalyticsManager* manager = self.get()) manager->OnDependencies(status);
    });
  });
}

void FirebaseAnalyticsManager::OnDependencies(engine::DependencyStatus status) {
  dependencyStatus = status;
  if (status == engine::DependencyStatus::Available) {
    Initialize();
  } else {
    engine::log::Error("Could not resolve all Firebase dependencies: {}", engine::DependencyStatusName(status));
  }
}

void FirebaseAnalyticsManager::Initialize() {
  // The three calls count as one step: the first to throw skips the rest and leaves the flag
  // false.
  firebaseInitialized = Guarded([] {
    engine::FirebaseAnalytics::SetAnalyticsCollectionEnabled(true);
    engine::FirebaseAnalytics::SetUserProperty(engine::FirebaseAnalytics::kUserPropertySignUpMethod, "Google");
    engine::FirebaseAnalytics::SetSessionTimeoutDuration(std::chrono::minutes(30));
  });
}

void FirebaseAnalyticsManager::NonParameterEvent(std::string_view eventName) {
  if (firebaseInitialized) Guarded([&] { engine::FirebaseAnalytics::LogEvent(eventName); });
  engine::log::Debug("{}", eventName);
}

void FirebaseAnalyticsManager::ParameterEvent(std::string_view eventName, int parameter) {
  // The number becomes part of the event's name: "level" with 3 is logged as "level3".
  std::string name = std::string(eventName) + std::to_string(parameter);
  if (firebaseInitialized) Guarded([&] { engine::FirebaseAnalytics::LogEvent(name); });
  engine::log::Debug("{}", name);
}

void FirebaseAnalyticsManager::ParameterEvent(std::string_view eventName,
                                              const std::vector<engine::FirebaseParameter>& parametersList) {
  if (firebaseInitialized) Guarded([&] { engine::FirebaseAnalytics::LogEvent(eventName, parametersList); });
}
