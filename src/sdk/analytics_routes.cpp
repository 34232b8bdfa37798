// Routes the game's analytics calls to the installed backend.
#include <atomic>

#include "platform/analytics.h"

namespace engine {

namespace {
std::atomic<std::shared_ptr<AnalyticsBackend>> g_backend;
}

void SetAnalyticsBackend(std::shared_ptr<AnalyticsBackend> backend) { g_backend.store(std::move(backend)); }

void Analytics::CustomEvent(std::string_view name, const AnalyticsParameters& parameters) {
  if (auto b = g_backend.load()) b->CustomEvent(name, parameters);
}

void FirebaseAnalytics::LogEvent(std::string_view name) {
  if (auto b = g_backend.load()) b->LogEvent(name);
}

}  // namespace engine
