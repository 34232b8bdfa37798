// What happened in a level run, for anything that reports it (the headless command line, tests):
// the level controller announces each game event here as it happens.
#pragma once

#include <functional>
#include <string_view>

struct LevelEvent {
  enum class Kind { Crash, ReviveOffer, Parked, Complete, Fail, AiFail };
  Kind kind;
  int penalty = 0;  // coins taken by a paid crash
  int coins = 0;    // stored coins after the event
  int crashNumber = 0;  // the crash's number since the level start or the last revive offer
};

std::string_view LevelEventName(LevelEvent::Kind kind);

struct LevelEvents {
  using Listener = std::function<void(const LevelEvent&)>;
  // Returns a token for Unsubscribe.
  static int Subscribe(Listener listener);
  static void Unsubscribe(int token);
  static void Announce(const LevelEvent& event);
};
