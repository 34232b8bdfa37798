#include "analytics/FirebaseAnalyticsManager.h"

#include "platform/analytics.h"
#include "state/RunState.h"

engine::Handle<FirebaseAnalyticsManager> FirebaseAnalyticsManager::recorded_;
const RunStateReset FirebaseAnalyticsManager::runStateReset_(recorded_);

FirebaseAnalyticsManager* FirebaseAnalyticsManager::instance() {
  if (FirebaseAnalyticsManager* live = recorded_.get()) return live;
  FirebaseAnalyticsManager* found = engine::FindObjectOfType<FirebaseAnalyticsManager>();
  if (found) {
    engine::DontDestroyOnLoad(found->gameObject());
    recorded_ = found;
  }
  return found;
}

void FirebaseAnalyticsManager::NonParameterEvent(std::string_view name) { engine::FirebaseAnalytics::LogEvent(name); }
