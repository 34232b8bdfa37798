#include "state/RunState.h"

#include <utility>
#include <vector>

namespace {

// Built on first use: registrations run during static initialisation, in no fixed order of files.
std::vector<std::function<void()>>& Resets() {
  static std::vector<std::function<void()>> resets;
  return resets;
}

}  // namespace

void RunStateReset::Add(std::function<void()> reset) { Resets().push_back(std::move(reset)); }

void ResetSharedRunState() {
  for (const auto& reset : Resets()) reset();
}
