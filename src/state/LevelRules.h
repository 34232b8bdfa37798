// The rules of a level run that need no scene: which scene and template a mode's level uses, the
// analytics naming per mode, the crash penalty, the progress raise and the follow-up ad after a fail.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct ModeEntry {
  std::string_view name;      // the stored "Mode" text
  int levels;                 // 20 or 40
  int firstScene;             // build index of levels 1..20
  int secondScene;            // build index of levels 21..40, -1 for 20-level modes
  int levelnumOffset;         // added to the level number in the engine analytics event
  std::string_view suffix;    // analytics suffix, e.g. "_classic_mode"
  std::string_view completeEvent;  // engine analytics event sent on completion
  bool levelEndThroughWrapper;     // level-end event through the analytics wrapper (else straight to the SDK)
};

struct LevelRules {
  static constexpr int kTemplatesPerScene = 20;
  static constexpr int kMainMenuScene = 2;
  static constexpr int kFirstLevelScene = 3;
  static constexpr int kLastLevelScene = 15;
  static constexpr int kTimeAttackScene = 9;
  static constexpr int kOpponentScene = 15;
  static constexpr int kCompletionReward = 50;
  static constexpr int kPenaltyStep = 10;
  // Added to the opponent mode's bet for each next level taken from the complete panel.
  static constexpr int kBetRaise = 50;

  // The table entry of a mode text; null for a text outside the table.
  static const ModeEntry* FindMode(std::string_view mode);
  // The stored progress of a mode ("<Mode>Levels"), held within 0 and the mode's level count (40 for
  // a name that is no mode): a value beyond them, as an edited store may hold, is read as the
  // nearest end, with one warning per run.
  static int StoredProgress(std::string_view mode);
  // All eight modes in table order.
  static const ModeEntry* Modes(int& count);
  // The level scene of a mode's level number (1-based), or -1 when the level is outside the mode.
  static int SceneFor(const ModeEntry& mode, int level);
  // Index into the scene's template array: levels 1..20 use 0..19, levels 21..40 use 0..19 again.
  static int TemplateIndex(int currentLevel) { return currentLevel < 21 ? currentLevel - 1 : currentLevel - 21; }

  // "level_end_" + level + suffix.
  static std::string LevelEndEvent(const ModeEntry& mode, int level);

  enum class CrashOutcome { Deduct, Fail, Revive };
  struct CrashDecision {
    CrashOutcome outcome;
    int penalty;  // coins taken for Deduct, 0 otherwise
  };
  // The crash rule for the n-th crash (n counted since the level start or the last revive offer).
  static CrashDecision DecideCrash(int n, int coins, int crasheAllowed);

  // The mode's stored progress after completing (or skipping) `level`: raised by exactly one, and
  // only when the level lies above it.
  static int RaisedProgress(int stored, int level) { return stored < level ? stored + 1 : stored; }

  // After an ordinary fail: true when the cross-promotion interstitial is tried (odd levels above 7)
  // instead of the network interstitial.
  static bool FailShowsCrossPromotion(int level) { return level > 7 && level % 2 == 1; }
};
