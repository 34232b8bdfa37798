/*
 * Builds the composed save keys by plain concatenation and holds the table that moves retired keys
 * to current ones. The spelling is the storage format: a builder whose text changes no longer
 * finds values saved under the former text, unless a move for them is added. The table calls the
 * same builders, so a moved value lands exactly where readers using them look.
 */
#include "state/PrefKeys.h"

#include <string>

namespace PrefKeys {

namespace {
std::string Join(std::string_view head, std::string_view tail) {
  std::string key;
  key.reserve(head.size() + tail.size());
  key.append(head).append(tail);
  return key;
}
// The number is written in decimal, without padding or a range check: car 3 with the tail "Paint"
// gives "Car3Paint".
std::string Join(std::string_view head, int number, std::string_view tail = {}) {
  return Join(head, std::to_string(number)).append(tail);
}
}  // namespace

std::string ModeLevels(std::string_view mode) { return Join(mode, "Levels"); }
// QuickMode at level 12 gives "QuickModeBest12".
std::string BestTime(std::string_view mode, int level) { return Join(mode, "Best") + std::to_string(level); }
std::string ModeUnlocked(std::string_view mode) { return Join(mode, "Unlocked"); }

// The inner string is a temporary that lives until the whole expression ends, so the view the
// outer call takes of it stays valid.
std::string LevelStars(std::string_view mode, int level) { return Join(Join(mode, "Stars"), level); }
std::string LevelFlyoverSeen(std::string_view mode, int level) { return Join(Join(mode, "Flyover"), level); }

std::string CarBought(int car) { return Join("Car", car, "Bought"); }
std::string CarPaint(int car) { return Join("Car", car, "Paint"); }
std::string CarRims(int car) { return Join("Car", car, "Rims"); }
std::string CarDecals(int car) { return Join("Car", car, "Decals"); }
std::string CarSensor(int car) { return Join("Car", car, "Sensor"); }
std::string PaintItem(int item) { return Join("Paint", item); }
std::string RimsItem(int item) { return Join("Rims", item); }
std::string DecalsItem(int item) { return Join("Decals", item); }
std::string SensorsItem(int item) { return Join("Sensors", item); }
std::string StickerItem(int item) { return Join("Sticker", item); }

// The table is built on the first call and kept from then on, so callers may hold the reference.
// No new key is also an old key and none is listed twice, so no move feeds or overwrites another;
// keep that true when adding a row.
const std::vector<KeyMove>& LegacyKeyMoves() {
  using namespace ModeNames;
  // The old keys exist only here: earlier releases wrote them, this table retires them.
  static const std::vector<KeyMove> moves = {
      {"10wala5", std::string(SnowModeFlag)},
      {"10wala4", std::string(TimerModeFlag)},
      {"10wala", std::string(ModernModeFlag)},
      {"20wala", std::string(MissionModeFlag)},
      {"challengemode", std::string(ChallengeModeFlag)},
      {"quickmode", std::string(QuickModeFlag)},
      {"level1", ModeLevels(ClassicMode)},
      {"level2", ModeLevels(ModernMode)},
      {"level3", ModeLevels(MissionMode)},
      {"level4", ModeLevels(TimeAttackMode)},
      {"level5", ModeLevels(SnowMode)},
      {"level7", ModeLevels(ChallengeMode)},
      {"level8", ModeLevels(QuickMode)},
      {"sold25", std::string(FrontSensor)},
      {"sold26", std::string(DualSensor)},
      {"sold27", std::string(RareSensor)},
      {"sold8", RimsItem(3)},
      {"sold3", RimsItem(5)},
      {"sold9", StickerItem(4)},
      {"sold10", StickerItem(5)},
      {"sold4", StickerItem(6)},
      {"sold5", StickerItem(7)},
      {"sold6", PaintItem(3)},
      {"sold7", PaintItem(4)},
      {"sold1", PaintItem(5)},
      {"sold2", PaintItem(7)},
      {"sold15", PaintItem(8)},
      {"sold16", PaintItem(9)},
      {"sold17", PaintItem(10)},
      {"sold18", PaintItem(11)},
      {"sold19", PaintItem(12)},
      {"sold20", PaintItem(13)},
      {"sold21", PaintItem(14)},
      {"sold22", PaintItem(15)},
      {"sold23", PaintItem(17)},
      {"sold24", PaintItem(18)},
      {"coins", std::string(Coins)},
  };
  return moves;
}

}  // namespace PrefKeys
