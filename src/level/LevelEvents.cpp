/*
 * Keeps one program-wide list of listeners, each paired with the token that removes it, and calls
 * them in subscription order for each announced event.
 */
#include "level/LevelEvents.h"

#include <utility>
#include <vector>

namespace {
std::vector<std::pair<int, LevelEvents::Listener>> g_listeners;
int g_nextToken = 1;
}  // namespace

std::string_view LevelEventName(LevelEvent::Kind kind) {
  switch (kind) {
    case LevelEvent::Kind::Crash: return "crash";
    case LevelEvent::Kind::ReviveOffer: return "revive";
    case LevelEvent::Kind::Parked: return "parked";
    case LevelEvent::Kind::Complete: return "complete";
    case LevelEvent::Kind::Fail: return "fail";
    // Reported under the same name as Fail.
    case LevelEvent::Kind::AiFail: return "fail";
  }
  return "?";
}

int LevelEvents::Subscribe(Listener listener) {
  int token = g_nextToken++;
  g_listeners.push_back({token, std::move(listener)});
  return token;
}

void LevelEvents::Unsubscribe(int token) {
  std::erase_if(g_listeners, [&](const auto& p) { return p.first == token; });
}

void LevelEvents::Announce(const LevelEvent& event) {
  // A listener removed during the walk is still called for this event; one added meanwhile first
  // hears the next.
  auto listeners = g_listeners;  // a listener may unsubscribe while we walk
  for (auto& [token, listener] : listeners) listener(event);
}
