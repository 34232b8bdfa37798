/*
 * Answers questions about modes and levels from one constant table: how far a mode has been
 * played, which scene holds a level, what its end event is called and what a crash costs. Apart
 * from reading the save store and one warning flag, the functions depend only on their arguments
 * and that table.
 */
#include "state/LevelRules.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/log.h"
#include "platform/prefs.h"
#include "state/PrefKeys.h"

namespace {

constexpr std::array<ModeEntry, 8> kModes{{
    {"ClassicMode", 40, 3, 4, 0, "_classic_mode", "level_complete_", true},
    {"ModernMode", 40, 5, 6, 40, "_modern_mode", "level_complete_", false},
    {"MissionMode", 40, 7, 8, 80, "_mission_mode", "level_complete_", false},
    {"TimeAttackMode", 20, 9, -1, 120, "_timeattack_mode", "level_complete_", true},
    {"SnowMode", 20, 10, -1, 140, "_snow_mode", "level_complete_", true},
    {"QuickMode", 40, 11, 12, 160, "_quick_mode", "level_complete_", true},
    {"ChallengeMode", 40, 13, 14, 200, "_challenge_mode", "level_complete_", true},
    {"MultiPlayerParking", 20, 15, -1, 0, "_ai_mode", "Ailevel_complete_", true},
}};

// The upper bound for a mode name that is not in the table; it equals the largest level count
// there.
constexpr int kMostLevels = 40;
bool g_toldProgressOutOfRange = false;  // one warning per run for the whole store

}  // namespace

int LevelRules::StoredProgress(std::string_view mode) {
  const ModeEntry* entry = FindMode(mode);
  std::string key = PrefKeys::ModeLevels(mode);
  int stored = engine::PlayerPrefs::GetInt(key);
  // Only the returned value is held in range and the store is not rewritten: for SnowMode, with 20
  // levels, a stored 45 reads as 20 and a stored -3 as 0.
  int held = std::clamp(stored, 0, entry ? entry->levels : kMostLevels);
  // The flag is exchanged only when a value is out of range, so good values do not use up the
  // single warning.
  if (held != stored && !std::exchange(g_toldProgressOutOfRange, true))
    engine::log::Warning("save store: {} = {} is out of range; read as {}", key, stored, held);
  return held;
}

// Names must match exactly. The pointer leads into the constant table, so it stays valid; an
// unknown name gives null.
const ModeEntry* LevelRules::FindMode(std::string_view mode) {
  for (const ModeEntry& m : kModes)
    if (m.name == mode) return &m;
  return nullptr;
}

const ModeEntry* LevelRules::Modes(int& count) {
  count = int(kModes.size());
  return kModes.data();
}

int LevelRules::SceneFor(const ModeEntry& mode, int level) {
  // Levels count from 1, so 0 is refused just like a number past the mode's last level.
  if (level < 1 || level > mode.levels) return -1;
  return level <= kTemplatesPerScene ? mode.firstScene : mode.secondScene;
}

std::string LevelRules::LevelEndEvent(const ModeEntry& mode, int level) {
  // Level 7 of SnowMode gives "level_end_7_snow_mode".
  return "level_end_" + std::to_string(level) + std::string(mode.suffix);
}

LevelRules::CrashDecision LevelRules::DecideCrash(int n, int coins, int crasheAllowed) {
  // 64-bit so that a huge crash count cannot overflow the penalty.
  long long penalty = (long long)kPenaltyStep * n;
  // With a step of 100 and n = 3 the penalty is 300: 250 coins fail, while 300 coins pay if n is
  // below crasheAllowed and otherwise lead to Revive. The cast back to int fits, because the
  // penalty is at most `coins` here.
  if (coins >= penalty && n < crasheAllowed) return {CrashOutcome::Deduct, int(penalty)};
  if (coins < penalty) return {CrashOutcome::Fail, 0};
  return {CrashOutcome::Revive, 0};
}
