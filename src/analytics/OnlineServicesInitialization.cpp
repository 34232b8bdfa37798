/*
 * Starts the services asynchronously; the callback captures nothing, so it does not need this
 * component to be alive, and an empty error text counts as success.
 */
#include "analytics/OnlineServicesInitialization.h"

#include "platform/analytics.h"

void OnlineServicesInitialization::Start() {
  engine::OnlineServices::InitializeAsync([](const engine::ServicesOutcome& outcome) {
    if (outcome.error.empty()) {
      engine::log::Debug("online services: {}", engine::ServicesStateName(outcome.state));
    } else {
      engine::log::Warning("online services did not start: {}", outcome.error);
    }
  });
}
