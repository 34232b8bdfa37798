/*
 * Awake schedules two timed calls: SessionCountManager writes the stored count once, while
 * GamePlayTimeManager keeps itself going by scheduling its own next run. Awake and _Instance can
 * both fill shared_, whichever comes first, and the one that does marks the object to survive
 * scene changes.
 */
#include "analytics/CustomEventsManager.h"

#include <limits>

#include "state/PrefKeys.h"
#include "state/RunState.h"

engine::Handle<CustomEventsManager> CustomEventsManager::shared_;
const RunStateReset CustomEventsManager::runStateReset_(shared_);

namespace {
constexpr float kSessionCountDelay = 9;
}

CustomEventsManager* CustomEventsManager::_Instance() {
  if (CustomEventsManager* live = shared_.get()) return live;
  CustomEventsManager* found = engine::FindObjectOfType<CustomEventsManager>();
  if (found) {
    engine::DontDestroyOnLoad(found->gameObject());
    shared_ = found;
  }
  return found;
}

void CustomEventsManager::Awake() {
  if (!shared_) {
    shared_ = this;
    engine::DontDestroyOnLoad(gameObject());
  }
  interstialShownNumber = rewardedShownNumber = playTimeNumber = reOpenCounter = 0;
  playTime = 20;
  intervalEventTime = 20;
  isReOpenSwitchCounter = false;
  // The stored value does not include this start yet; SessionCountManager adds it 9 s later.
  session_Count = engine::PlayerPrefs::GetInt(PrefKeys::SessionCount);
  Invoke("GamePlayTimeManager", playTime, [this] { GamePlayTimeManager(); });
  Invoke("SessionCountManager", kSessionCountDelay, [this] { SessionCountManager(); });
}

void CustomEventsManager::OnDisable() { CancelInvoke("GamePlayTimeManager"); }

void CustomEventsManager::SessionCountManager() {
  // Read afresh: another instance may have counted meanwhile.
  // Counts up to the largest count there is and stays there (an edited store may hold it).
  int stored = engine::PlayerPrefs::GetInt(PrefKeys::SessionCount);
  // Tested before adding, because 1 more than the largest int is signed overflow, which is
  // undefined in C++.
  session_Count = stored < std::numeric_limits<int>::max() ? stored + 1 : stored;
  engine::PlayerPrefs::SetInt(PrefKeys::SessionCount, session_Count);
}

void CustomEventsManager::GamePlayTimeManager() {
  Invoke("GamePlayTimeManager", float(intervalEventTime), [this] { GamePlayTimeManager(); });
  ++playTimeNumber;
  // Recomputed from the tick count: after the third tick it is 3 * 20 = 60.
  playTime = float(playTimeNumber) * 20;
}
