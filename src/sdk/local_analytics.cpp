/*
 * Checks analytics events against each network's rules and writes them to a shared event log,
 * where an empty reason marks an accepted event. Parameters are turned into JSON before the write,
 * so refused events are logged with their data too. Start-up answers go through the main-thread
 * dispatcher instead of being called directly, so callers get them after their own call has
 * returned. The Firebase side keeps its switchable state under a mutex; the engine side has only
 * fixed options.
 */
#include "sdk/local_analytics.h"

#include <nlohmann/json.hpp>

#include "platform/dispatcher.h"
#include "platform/log.h"
#include "sdk/event_rules.h"

namespace sdk {

namespace {

using Json = nlohmann::ordered_json;

// Texts that are not valid UTF-8 are written with replacement characters rather than refused.
std::string Dump(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Hands an answer to the main thread, where it runs at the next frame.
void AnswerOnMainThread(std::function<void()> answer) { engine::MainThread()->Enqueue(std::move(answer)); }

}  // namespace

// Visiting the variant hands JSON the value in its own type, so numbers and flags are not turned
// into text. An empty set gives "{}".
std::string ParametersJson(const engine::AnalyticsParameters& parameters) {
  Json out = Json::object();
  for (const auto& entry : parameters) std::visit([&](const auto& v) { out[entry.first] = v; }, entry.second);
  return Dump(out);
}

std::string ParametersJson(const std::vector<engine::FirebaseParameter>& parameters) {
  Json out = Json::object();
  // Assigning by name means a repeated name keeps its first position but takes the last value:
  // a=1, b=2, a=3 is written as a=3, b=2.
  for (const engine::FirebaseParameter& p : parameters) out[p.name] = p.value;
  return Dump(out);
}

// -- Firebase ------------------------------------------------------------------------------------

LocalAnalyticsSdk::LocalAnalyticsSdk(std::shared_ptr<EventLog> log, Options options)
    : log_(std::move(log)), options_(options) {}

void LocalAnalyticsSdk::CheckAndFixDependencies(std::function<void(engine::DependencyStatus)> answer) {
  // The status is captured with the callback, so a held answer needs nothing more from this object
  // when it finally runs.
  std::function<void()> reply = [answer = std::move(answer), status = options_.dependencies] { answer(status); };
  if (!options_.holdDependencyAnswers) return AnswerOnMainThread(std::move(reply));
  std::lock_guard lock(mutex_);
  heldAnswers_.push_back(std::move(reply));
}

void LocalAnalyticsSdk::ReleaseDependencyAnswers() {
  std::vector<std::function<void()>> answers;
  {
    std::lock_guard lock(mutex_);
    // Swapping empties the held list under the lock, so each answer is released once and a second
    // call finds nothing to do. The answers are queued afterwards, outside the lock, in the order
    // they were asked for.
    answers.swap(heldAnswers_);
  }
  for (auto& answer : answers) AnswerOnMainThread(std::move(answer));
}

void LocalAnalyticsSdk::SetCollectionEnabled(bool enabled) {
  std::lock_guard lock(mutex_);
  collection_ = enabled;
}

void LocalAnalyticsSdk::SetUserProperty(std::string_view name, std::string_view value) {
  // A refused value leaves any earlier one in place. Neither the collection switch nor the
  // dependency state matters here.
  if (std::string problem = FirebaseUserPropertyProblem(name, value); !problem.empty()) {
    engine::log::Warning("analytics SDK: user property refused: {}", problem);
    return;
  }
  std::lock_guard lock(mutex_);
  properties_[std::string(name)] = std::string(value);
}

void LocalAnalyticsSdk::SetSessionTimeout(std::chrono::seconds timeout) {
  std::lock_guard lock(mutex_);
  // Only stored for sessionTimeout() to return; LogEvent does not consult it.
  sessionTimeout_ = timeout;
}

void LocalAnalyticsSdk::LogEvent(std::string_view name, const std::vector<engine::FirebaseParameter>* parameters) {
  std::string problem;
  // Only the first reason found is logged: dependencies, then the collection switch, then the
  // naming rules. mutex_ must not be held here, as collectionEnabled() locks it itself.
  if (options_.dependencies != engine::DependencyStatus::Available) {
    problem = fmt::format("the SDK's dependencies are not available ({})",
                          engine::DependencyStatusName(options_.dependencies));
  } else if (!collectionEnabled()) {
    problem = "analytics collection is switched off";
  } else {
    problem = FirebaseEventProblem(name, parameters);
  }
  std::optional<std::string> json;
  // A null list leaves the JSON unset, which the log can tell apart from the "{}" of an empty
  // list.
  if (parameters) json = ParametersJson(*parameters);
  log_->Write(Network::Firebase, name, json, problem);
}

bool LocalAnalyticsSdk::collectionEnabled() const {
  std::lock_guard lock(mutex_);
  return collection_;
}

std::string LocalAnalyticsSdk::userProperty(std::string_view name) const {
  std::lock_guard lock(mutex_);
  auto it = properties_.find(name);
  // Returned as a copy, since a reference into the map could change once the lock is released.
  return it == properties_.end() ? std::string() : it->second;
}

std::chrono::seconds LocalAnalyticsSdk::sessionTimeout() const {
  std::lock_guard lock(mutex_);
  return sessionTimeout_;
}

// -- The engine's service ------------------------------------------------------------------------

LocalAnalyticsService::LocalAnalyticsService(std::shared_ptr<EventLog> log, Options options)
    : log_(std::move(log)), options_(std::move(options)) {}

void LocalAnalyticsService::CustomEvent(std::string_view name, const engine::AnalyticsParameters* parameters) {
  std::optional<std::string> json;
  if (parameters) json = ParametersJson(*parameters);
  // The rules are the only test on this side; events do not wait for InitializeServices.
  log_->Write(Network::Engine, name, json, EngineEventProblem(name, parameters));
}

void LocalAnalyticsService::InitializeServices(std::function<void(const engine::ServicesOutcome&)> done) {
  engine::ServicesOutcome outcome;
  if (options_.servicesError.empty()) {
    outcome.state = engine::ServicesState::Initialized;
  } else {
    // The state keeps its default from ServicesOutcome, and the error text carries the failure.
    outcome.error = options_.servicesError;
  }
  AnswerOnMainThread([done = std::move(done), outcome] { done(outcome); });
}

}  // namespace sdk
