// The two analytics channels the game sends to: the engine's own analytics service (custom events
// with parameters) and the Firebase SDK's plain event log. Both go to one replaceable backend (the
// local event sink, or a test recorder); without one they are dropped.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

using AnalyticsValue = std::variant<int, double, std::string>;
using AnalyticsParameters = std::vector<std::pair<std::string, AnalyticsValue>>;

class AnalyticsBackend {
 public:
  virtual ~AnalyticsBackend() = default;
  virtual void CustomEvent(std::string_view name, const AnalyticsParameters& parameters) = 0;
  virtual void LogEvent(std::string_view name) = 0;
};

// Installs the backend; null drops events again.
void SetAnalyticsBackend(std::shared_ptr<AnalyticsBackend> backend);

struct Analytics {
  static void CustomEvent(std::string_view name, const AnalyticsParameters& parameters);
};

struct FirebaseAnalytics {
  static void LogEvent(std::string_view name);
};

}  // namespace engine
