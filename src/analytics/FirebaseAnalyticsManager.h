// The analytics wrapper: one surviving object in front of the Firebase analytics SDK.
#pragma once

#include <string_view>

#include "platform/engine.h"

class RunStateReset;

class FirebaseAnalyticsManager : public engine::ComponentOf<FirebaseAnalyticsManager> {
 public:
  // The analytics wrapper. When none is recorded, the first one among the loaded scenes is recorded
  // and kept across scene changes; null when there is none.
  static FirebaseAnalyticsManager* instance();

  // Set once the SDK reported its dependencies as available.
  bool firebaseInitialized = false;
  // Logs an event without parameters through the SDK.
  void NonParameterEvent(std::string_view name);

 private:
  static engine::Handle<FirebaseAnalyticsManager> recorded_;
  static const RunStateReset runStateReset_;
};
