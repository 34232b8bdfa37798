// The naming and size rules of the two analytics networks, checked as their services check them.
// Each check gives the reason an event (or user property) would be refused, or an empty text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/analytics.h"

namespace sdk {

// The engine's service: a name of 1 to 100 characters, at most 10 parameters with distinct,
// non-empty names, and at most 500 characters of data (parameter names and values together;
// a number counts 8, a flag 1).
std::string EngineEventProblem(std::string_view name, const engine::AnalyticsParameters* parameters);

// Firebase: event and parameter names of 1 to 40 letters, digits and underscores starting with a
// letter, no reserved prefix ("firebase_", "google_", "ga_") and no reserved event name; at most 25
// parameters with distinct names; text values of at most 100 characters.
std::string FirebaseEventProblem(std::string_view name, const std::vector<engine::FirebaseParameter>* parameters);

// Firebase user properties: a name as above of at most 24 characters, a value of at most 36.
std::string FirebaseUserPropertyProblem(std::string_view name, std::string_view value);

// Characters of a UTF-8 text (code points; a stray byte counts as one).
size_t CharacterCount(std::string_view text);

}  // namespace sdk
