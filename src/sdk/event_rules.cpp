/*
 * Checks analytics events and user properties against the limits of each network and describes the
 * first problem found; an empty string means that the event is accepted. The engine rules add up
 * the data of the whole event, while the Firebase rules limit each name and value separately and
 * share one name check. Nothing is shortened or corrected here, and no state is kept between
 * calls. Lengths are counted in characters, not bytes.
 */
#include "sdk/event_rules.h"

#include <fmt/format.h>

#include <array>
#include <set>

namespace sdk {

namespace {

constexpr size_t kEngineNameLimit = 100;
constexpr size_t kEngineParameterLimit = 10;
// For the whole event: the parameter names and values added together.
constexpr size_t kEngineDataLimit = 500;

// Holds for event names and parameter names alike; user properties have their own, tighter limits
// below.
constexpr size_t kFirebaseNameLimit = 40;
constexpr size_t kFirebaseParameterLimit = 25;
constexpr size_t kFirebaseValueLimit = 100;
constexpr size_t kFirebasePropertyNameLimit = 24;
constexpr size_t kFirebasePropertyValueLimit = 36;

// Compared with exact case and including the underscore: "ga_start" is refused, "game_start" is
// not.
constexpr auto kReservedPrefixes = std::to_array<std::string_view>({"firebase_", "google_", "ga_"});
// Events the SDK collects by itself; an app may not log them.
constexpr auto kReservedEvents = std::to_array<std::string_view>({"ad_activeview",
                                                                  "ad_click",
                                                                  "ad_exposure",
                                                                  "ad_impression",
                                                                  "ad_query",
                                                                  "ad_reward",
                                                                  "adunit_exposure",
                                                                  "app_background",
                                                                  "app_clear_data",
                                                                  "app_exception",
                                                                  "app_install",
                                                                  "app_remove",
                                                                  "app_store_refund",
                                                                  "app_store_subscription_cancel",
                                                                  "app_store_subscription_convert",
                                                                  "app_store_subscription_renew",
                                                                  "app_update",
                                                                  "app_upgrade",
                                                                  "dynamic_link_app_open",
                                                                  "dynamic_link_app_update",
                                                                  "dynamic_link_first_open",
                                                                  "error",
                                                                  "first_open",
                                                                  "first_visit",
                                                                  "in_app_purchase",
                                                                  "notification_dismiss",
                                                                  "notification_foreground",
                                                                  "notification_open",
                                                                  "notification_receive",
                                                                  "os_update",
                                                                  "session_start",
                                                                  "session_start_with_rollout",
                                                                  "user_engagement"});

// Plain ASCII ranges, because std::isalpha depends on the locale and is undefined for negative
// char values, which bytes of UTF-8 text can be.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A Firebase name: what is wrong with it, with `what` ("event name") as the subject.
std::string FirebaseNameProblem(std::string_view what, std::string_view name, size_t limit) {
  // Has to come first, since name[0] is read further down.
  if (name.empty()) return fmt::format("{} is empty", what);
  if (size_t n = CharacterCount(name); n > limit)
    return fmt::format("{} '{}' is {} characters long; at most {}", what, name, n, limit);
  if (!IsLetter(name[0])) return fmt::format("{} '{}' must start with a letter", what, name);
  // Goes byte by byte, so a letter such as é is refused: neither of its two UTF-8 bytes lies in
  // the ASCII ranges.
  for (char c : name)
    if (!IsLetter(c) && !IsDigit(c) && c != '_')
      return fmt::format("{} '{}' may hold only letters, digits and underscores", what, name);
  for (std::string_view prefix : kReservedPrefixes)
    if (name.starts_with(prefix)) return fmt::format("{} '{}' uses the reserved prefix '{}'", what, name, prefix);
  return {};
}

// Whole names are compared, so "error" is reserved while "error_shown" is free.
bool IsReservedEvent(std::string_view name) {
  for (std::string_view reserved : kReservedEvents)
    if (name == reserved) return true;
  return false;
}

// Text costs its characters, a bool 1 and any other type a flat 8, so the number 7 costs as much
// as 7000000.
size_t DataSize(const engine::AnalyticsValue& value) {
  if (auto* text = std::get_if<std::string>(&value)) return CharacterCount(*text);
  return std::holds_alternative<bool>(value) ? 1 : 8;
}

}  // namespace

// Counts UTF-8 characters by skipping bytes of the form 10xxxxxx. "né" is the bytes 6E C3 A9; A9
// masked with C0 gives 80 and is skipped, so the result is 2. Accents stored as separate combining
// marks count as characters of their own.
size_t CharacterCount(std::string_view text) {
  size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;  // continuation bytes belong to the character before
  return n;
}

// A null list means an event sent by name alone, which only has its name checked. Each limit
// itself is still allowed: a name of 100 characters passes, one of 101 does not.
std::string EngineEventProblem(std::string_view name, const engine::AnalyticsParameters* parameters) {
  if (name.empty()) return "event name is empty";
  if (size_t n = CharacterCount(name); n > kEngineNameLimit)
    return fmt::format("event name is {} characters long; at most {}", n, kEngineNameLimit);
  if (!parameters) return {};
  if (parameters->size() > kEngineParameterLimit)
    return fmt::format("{} parameters; at most {}", parameters->size(), kEngineParameterLimit);
  // Holds views into the caller's list, which outlives the set, so no names are copied.
  std::set<std::string_view> names;
  size_t data = 0;
  for (const auto& [key, value] : *parameters) {
    if (key.empty()) return "a parameter name is empty";
    if (!names.insert(key).second) return fmt::format("parameter '{}' is given twice", key);
    // A parameter "level" with a number and "won" with a bool add 5 + 8 and 3 + 1, 17 of the 500
    // allowed.
    data += CharacterCount(key) + DataSize(value);
  }
  // Tested after the loop, so the message gives the total of the whole event and not the sum at
  // the point where it passed the limit.
  if (data > kEngineDataLimit) return fmt::format("{} characters of event data; at most {}", data, kEngineDataLimit);
  return {};
}

// The order decides which problem is reported: the event name, reserved events, the number of
// parameters, then the parameters one by one in list order.
std::string FirebaseEventProblem(std::string_view name, const std::vector<engine::FirebaseParameter>* parameters) {
  if (std::string problem = FirebaseNameProblem("event name", name, kFirebaseNameLimit); !problem.empty())
    return problem;
  if (IsReservedEvent(name)) return fmt::format("event name '{}' is reserved", name);
  if (!parameters) return {};
  if (parameters->size() > kFirebaseParameterLimit)
    return fmt::format("{} parameters; at most {}", parameters->size(), kFirebaseParameterLimit);
  std::set<std::string_view> names;
  for (const engine::FirebaseParameter& p : *parameters) {
    // Parameter names obey the same spelling, length and prefix rules as event names but are not
    // compared with the reserved events, so a parameter may be called "error".
    if (std::string problem = FirebaseNameProblem("parameter name", p.name, kFirebaseNameLimit); !problem.empty())
      return problem;
    if (!names.insert(p.name).second) return fmt::format("parameter '{}' is given twice", p.name);
    // An empty value passes, as only the upper limit is tested.
    if (size_t n = CharacterCount(p.value); n > kFirebaseValueLimit)
      return fmt::format("parameter '{}' has a value of {} characters; at most {}", p.name, n, kFirebaseValueLimit);
  }
  return {};
}

// The name follows the shared rules with a limit of 24 characters. The value may hold any
// characters, or none, up to 36.
std::string FirebaseUserPropertyProblem(std::string_view name, std::string_view value) {
  if (std::string problem = FirebaseNameProblem("user property name", name, kFirebasePropertyNameLimit);
      !problem.empty())
    return problem;
  if (size_t n = CharacterCount(value); n > kFirebasePropertyValueLimit)
    return fmt::format("user property '{}' has a value of {} characters; at most {}", name, n,
                       kFirebasePropertyValueLimit);
  return {};
}

}  // namespace sdk
