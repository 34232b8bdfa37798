// The start-up move of earlier releases' keys.
#include <gtest/gtest.h>

#include "runtime/engine.h"
#include "state/PlayerPrefManager.h"
#include "state/PrefKeys.h"

namespace {

using engine::PlayerPrefs;

// Fills an in-memory preference store with old and new key names, runs the move by starting its
// component or by calling it directly, and checks which keys and values remain. An old key's value
// overwrites the new key and the old key is then gone; keys outside the table stay as they were.
// The full table is written out again here and compared entry by entry with the one the code uses.
class KeyMoveTest : public ::testing::Test {
 protected:
  // The step as the game runs it: when its object starts.
  void StartPlayerPrefManager() {
    engine::GameObject::Create("PlayerPrefManager")->AddComponent<PlayerPrefManager>();
    engine_.Tick(1.0f / 60);
  }
  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    for (const auto& e : PlayerPrefs::Store().Entries()) keys.push_back(e.key);
    return keys;
  }

  engine::Engine engine_;  // with an in-memory store
};

TEST_F(KeyMoveTest, OldCoinsReplaceNewCoins) {
  PlayerPrefs::SetInt("coins", 700);
  PlayerPrefs::SetInt("Coins", 50);
  StartPlayerPrefManager();
  // The old balance replaces the new one and is not added to it: 700, not 750.
  EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 700);
  EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
}

TEST_F(KeyMoveTest, OldLevelProgressReplacesWhateverTheModeHeld) {
  PlayerPrefs::SetInt("level1", 12);
  PlayerPrefs::SetInt("ClassicModeLevels", 30);
  StartPlayerPrefManager();
  // The old value wins even when it is lower, 12 over 30.
  EXPECT_EQ(PlayerPrefs::GetInt("ClassicModeLevels"), 12);
  EXPECT_FALSE(PlayerPrefs::HasKey("level1"));
}

TEST_F(KeyMoveTest, FreshStoreStaysEmpty) {
  StartPlayerPrefManager();
  EXPECT_TRUE(Keys().empty());
}

TEST_F(KeyMoveTest, KeysOfTodayAreLeftAlone) {
  // Keys without a move, including the opponent mode's progress and a "level6" no release used.
  PlayerPrefs::SetInt("Coins", 5);
  PlayerPrefs::SetInt("MultiPlayerParkingLevels", 4);
  PlayerPrefs::SetInt("level6", 9);
  PlayerPrefs::SetString("Mode", "SnowMode");
  StartPlayerPrefManager();
  // Entries come back in byte order, not in the order they were set, so capitals sort before
  // "level6".
  EXPECT_EQ(Keys(), (std::vector<std::string>{"Coins", "Mode", "MultiPlayerParkingLevels", "level6"}));
  EXPECT_EQ(PlayerPrefs::GetInt("level6"), 9);
}

TEST_F(KeyMoveTest, SecondRunChangesNothing) {
  PlayerPrefs::SetInt("coins", 700);
  PlayerPrefs::SetInt("sold6", 1);
  PlayerPrefManager::MoveLegacyKeys();
  // The first run removed "coins", so the second has no 700 left to write over this 640.
  PlayerPrefs::SetInt("Coins", 640);  // spent between two starts
  PlayerPrefManager::MoveLegacyKeys();
  EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 640);
  EXPECT_EQ(PlayerPrefs::GetInt("Paint3"), 1);
  EXPECT_EQ(Keys(), (std::vector<std::string>{"Coins", "Paint3"}));
}

// The table as earlier releases and this one spell it, independent of the code's own table.
struct Move {
  const char* oldKey;
  const char* newKey;
};
// Same order as LegacyKeyMoves, since the test compares by index. No new key is also an old key,
// so one move cannot feed another.
constexpr Move kMoves[] = {
    {"10wala5", "SnowMode"},
    {"10wala4", "TimerMode"},
    {"10wala", "ModernMode"},
    {"20wala", "MissionMode"},
    {"challengemode", "ChallengeMode"},
    {"quickmode", "QuickMode"},
    {"level1", "ClassicModeLevels"},
    {"level2", "ModernModeLevels"},
    {"level3", "MissionModeLevels"},
    {"level4", "TimeAttackModeLevels"},
    {"level5", "SnowModeLevels"},
    {"level7", "ChallengeModeLevels"},
    {"level8", "QuickModeLevels"},
    {"sold25", "FrontSensor"},
    {"sold26", "DualSensor"},
    {"sold27", "RareSensor"},
    {"sold8", "Rims3"},
    {"sold3", "Rims5"},
    {"sold9", "Sticker4"},
    {"sold10", "Sticker5"},
    {"sold4", "Sticker6"},
    {"sold5", "Sticker7"},
    {"sold6", "Paint3"},
    {"sold7", "Paint4"},
    {"sold1", "Paint5"},
    {"sold2", "Paint7"},
    {"sold15", "Paint8"},
    {"sold16", "Paint9"},
    {"sold17", "Paint10"},
    {"sold18", "Paint11"},
    {"sold19", "Paint12"},
    {"sold20", "Paint13"},
    {"sold21", "Paint14"},
    {"sold22", "Paint15"},
    {"sold23", "Paint17"},
    {"sold24", "Paint18"},
    {"coins", "Coins"},
};

TEST_F(KeyMoveTest, EveryPairMovesItsIntegerAndRetiresTheOldKey) {
  // Stops the test here on a size mismatch, before the loop indexes both tables.
  ASSERT_EQ(PrefKeys::LegacyKeyMoves().size(), std::size(kMoves));
  for (size_t i = 0; i < std::size(kMoves); ++i) {
    EXPECT_EQ(PrefKeys::LegacyKeyMoves()[i].oldKey, kMoves[i].oldKey) << i;
    EXPECT_EQ(PrefKeys::LegacyKeyMoves()[i].newKey, kMoves[i].newKey) << i;
    // Each pair gets its own number, so a value that lands under the wrong key shows up.
    PlayerPrefs::SetInt(kMoves[i].oldKey, int(100 + i));
    PlayerPrefs::SetInt(kMoves[i].newKey, -1);
  }
  StartPlayerPrefManager();
  for (size_t i = 0; i < std::size(kMoves); ++i) {
    // The default -2 tells a missing key apart from one still holding the -1 set above.
    EXPECT_EQ(PlayerPrefs::GetInt(kMoves[i].newKey, -2), int(100 + i)) << kMoves[i].newKey;
    EXPECT_FALSE(PlayerPrefs::HasKey(kMoves[i].oldKey)) << kMoves[i].oldKey;
  }
  // Two keys per pair went in and one per pair is left, so nothing extra was written.
  EXPECT_EQ(Keys().size(), std::size(kMoves));
}

}  // namespace
