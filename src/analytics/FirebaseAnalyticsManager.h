// The analytics wrapper: starts the Firebase analytics SDK, waits for its dependency check, switches
// collection on and then logs the game's events. One surviving object holds it for the whole run.
#pragma once

#include <string_view>
#include <vector>

#include "platform/analytics.h"
#include "platform/engine.h"

class RunStateReset;

class FirebaseAnalyticsManager : public engine::ComponentOf<FirebaseAnalyticsManager> {
 public:
  // The recorded manager. When none is, or it went with its scene, the first one among the loaded
  // scenes is recorded and kept across scene changes; null when there is none.
  static FirebaseAnalyticsManager* instance();

  static bool isdataThrough;  // cleared at start; nothing depends on it
  // The catch-all unavailable status until the check answers.
  engine::DependencyStatus dependencyStatus = engine::DependencyStatus::Unavailable;
  // Set once initialisation succeeded; callers read it before sending.
  bool firebaseInitialized = false;

  // Every manager records itself when created; a later one replaces an earlier one.
  void Awake() override;
  // Asks the SDK for its dependency check; the answer arrives on the main thread.
  void Start() override;

  // Logs an event without parameters (when initialised); the name goes to the log in any case.
  void NonParameterEvent(std::string_view eventName);
  // Logs the event named `eventName` followed by the digits of `parameter`, without parameters.
  void ParameterEvent(std::string_view eventName, int parameter);
  // Logs an event with parameters, only when initialised.
  void ParameterEvent(std::string_view eventName, const std::vector<engine::FirebaseParameter>& parametersList);

 private:
  void OnDependencies(engine::DependencyStatus status);
  void Initialize();

  static engine::Handle<FirebaseAnalyticsManager> recorded_;
  static const RunStateReset runStateReset_;
};
