// Why a level failed, in the fail panel's words: what the car hit and the penalty it could not pay,
// the clock running out, or giving up at the revive offer.
#pragma once

#include <string>
#include <string_view>

namespace fail_cause {

enum class Cause { GaveUp, NoCoins, OutOfTime, OpponentFirst };

// What a hit object is, for the player: "a cone", "a car", ... from its tag and name.
std::string HitName(std::string_view tag, std::string_view name);
// The fail panel's line: "Out of time", "Hit a cone: not enough coins to pay 10", ...
std::string Text(Cause cause, std::string_view hit, int penalty);

}  // namespace fail_cause
