/*
 * Builds the fail panel's texts: HitName turns an object's tag and name into a phrase, which Text
 * can put into its sentence.
 */
#include "level/fail_cause.h"

namespace fail_cause {

std::string HitName(std::string_view tag, std::string_view name) {
  // The tag wins over the name, so an object tagged "cars" is a car even if its name starts with
  // "Cone".
  if (tag == "cars") return "a car";
  auto starts = [name](std::string_view prefix) { return name.substr(0, prefix.size()) == prefix; };
  if (starts("Cone") || starts("Slalom")) return "a cone";
  if (starts("Barrier") || starts("Slider")) return "a barrier";
  if (starts("Tyres")) return "a tyre stack";
  if (starts("Wall")) return "a wall";
  return "an obstacle";
}

std::string Text(Cause cause, std::string_view hit, int penalty) {
  switch (cause) {
    case Cause::OutOfTime: return "Out of time";
    case Cause::NoCoins:
      return "Hit " + std::string(hit.empty() ? "an obstacle" : hit) + ": not enough coins to pay " + std::to_string(penalty);
    case Cause::OpponentFirst: return "Your opponent parked first.";
    // Leaves the switch for the general text below, which also covers values outside the enum.
    case Cause::GaveUp: break;
  }
  return "Too many crashes. Try again, or skip this level.";
}

}  // namespace fail_cause
