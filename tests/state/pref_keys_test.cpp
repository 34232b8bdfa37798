// Composed keys are plain concatenations, numbers in decimal without leading zeros.
#include <gtest/gtest.h>

#include "state/PrefKeys.h"

namespace {

// Compares built preference keys with their literal spelling, then checks the order of the mode
// names. The spelling matters because saved values are found by these exact strings, so a changed
// key would leave a stored value unread.
TEST(PrefKeys, ComposedKeys) {
  struct Case {
    // Owns its text, so the key outlives the call that built it, and comparing it with the literal
    // compares characters, not pointers.
    std::string built;
    const char* expected;
  };
  const Case cases[] = {
      {PrefKeys::ModeLevels(ModeNames::ClassicMode), "ClassicModeLevels"},
      {PrefKeys::ModeLevels(ModeNames::MultiPlayerParking), "MultiPlayerParkingLevels"},
      {PrefKeys::ModeUnlocked(ModeNames::TimeAttackMode), "TimeAttackModeUnlocked"},
      {PrefKeys::CarBought(0), "Car0Bought"},
      {PrefKeys::CarPaint(6), "Car6Paint"},
      {PrefKeys::CarRims(3), "Car3Rims"},
      {PrefKeys::CarDecals(4), "Car4Decals"},
      {PrefKeys::CarSensor(5), "Car5Sensor"},
      {PrefKeys::PaintItem(17), "Paint17"},
      {PrefKeys::RimsItem(2), "Rims2"},
      {PrefKeys::DecalsItem(10), "Decals10"},
      {PrefKeys::SensorsItem(1), "Sensors1"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.built, c.expected);
}

TEST(PrefKeys, ModeNamesInMenuOrder) {
  const std::vector<std::string_view> expected = {"ClassicMode", "ModernMode", "MissionMode",   "TimeAttackMode",
                                                  "SnowMode",    "QuickMode",  "ChallengeMode", "MultiPlayerParking"};
  // Copied into vectors so that both sides have the same type.
  EXPECT_EQ(std::vector<std::string_view>(ModeNames::All.begin(), ModeNames::All.end()), expected);
  // Single player is the same list without its last entry, MultiPlayerParking.
  EXPECT_EQ(std::vector<std::string_view>(ModeNames::SinglePlayer.begin(), ModeNames::SinglePlayer.end()),
            std::vector<std::string_view>(expected.begin(), expected.end() - 1));
}

}  // namespace
