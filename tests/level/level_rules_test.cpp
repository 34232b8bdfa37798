// The rules of a level run that need no scene: scene table, crash rule, progress, follow-up ads.
#include <gtest/gtest.h>

#include "state/LevelRules.h"

// Each mode is checked at both ends of its first scene (levels 1 and 20), at the first level of
// its second scene (21), and just outside its range on both sides, where SceneFor must answer -1.
TEST(LevelRules, LevelsTwentyAndTwentyOneUseTheModesTwoScenes) {
  struct Case {
    const char* mode;
    int scene20, scene21;  // -1: the mode has no level 21
  };
  const Case cases[] = {{"ClassicMode", 3, 4},  {"ModernMode", 5, 6},     {"MissionMode", 7, 8},
                        {"TimeAttackMode", 9, -1}, {"SnowMode", 10, -1}, {"QuickMode", 11, 12},
                        {"ChallengeMode", 13, 14}, {"MultiPlayerParking", 15, -1}};
  for (const Case& c : cases) {
    const ModeEntry* m = LevelRules::FindMode(c.mode);
    // This has to be an ASSERT, because m is dereferenced in the checks that follow.
    ASSERT_NE(m, nullptr) << c.mode;
    EXPECT_EQ(LevelRules::SceneFor(*m, 1), c.scene20) << c.mode;
    EXPECT_EQ(LevelRules::SceneFor(*m, 20), c.scene20) << c.mode;
    EXPECT_EQ(LevelRules::SceneFor(*m, 21), c.scene21) << c.mode;
    EXPECT_EQ(LevelRules::SceneFor(*m, 0), -1) << c.mode;
    EXPECT_EQ(LevelRules::SceneFor(*m, m->levels + 1), -1) << c.mode;
  }
  // The index is zero-based and starts again with the second scene: level 20 gives 19, level 21
  // gives 0, level 40 gives 19.
  EXPECT_EQ(LevelRules::TemplateIndex(20), 19);
  EXPECT_EQ(LevelRules::TemplateIndex(21), 0);
  EXPECT_EQ(LevelRules::TemplateIndex(40), 19);
  // Lookup is case-sensitive, and an unknown or empty name gives a null pointer.
  EXPECT_EQ(LevelRules::FindMode("classicmode"), nullptr);
  EXPECT_EQ(LevelRules::FindMode(""), nullptr);
}

TEST(LevelRules, LevelEndNamesCarryThePlainLevelNumber) {
  // The name carries 7, not 147: the mode's offset of 140 stays out of it.
  EXPECT_EQ(LevelRules::LevelEndEvent(*LevelRules::FindMode("SnowMode"), 7), "level_end_7_snow_mode");
  EXPECT_EQ(LevelRules::FindMode("SnowMode")->levelnumOffset, 140);
  EXPECT_EQ(LevelRules::FindMode("MultiPlayerParking")->completeEvent, "Ailevel_complete_");
  EXPECT_FALSE(LevelRules::FindMode("ModernMode")->levelEndThroughWrapper);
  EXPECT_TRUE(LevelRules::FindMode("ClassicMode")->levelEndThroughWrapper);
}

TEST(LevelRules, CrashRuleDeductsOffersReviveOrFails) {
  using O = LevelRules::CrashOutcome;
  struct Case {
    int n, coins, allowed;
    O outcome;
    int penalty;
  };
  // Crash n costs n * 10 coins. Being unable to pay comes before the limit: with limit 0, 10 coins
  // offer the revive but 9 fail. With the cost covered, n below the limit deducts and n at the
  // limit offers the revive.
  const Case cases[] = {
      {1, 25, 5, O::Deduct, 10}, {2, 15, 5, O::Fail, 0},     // 25 coins: 15 left, then the 20 cannot be paid
      {1, 999, 3, O::Deduct, 10}, {2, 989, 3, O::Deduct, 20}, {3, 969, 3, O::Revive, 0},
      {1, 10, 0, O::Revive, 0},  {1, 9, 0, O::Fail, 0},      // limit 0: the first crash offers the revive
      {3, 30, 5, O::Deduct, 30}, {3, 29, 5, O::Fail, 0},     // exactly enough coins still pays
      {4, 1000, 4, O::Revive, 0},
  };
  for (const Case& c : cases) {
    auto d = LevelRules::DecideCrash(c.n, c.coins, c.allowed);
    EXPECT_EQ(d.outcome, c.outcome) << "n=" << c.n << " coins=" << c.coins << " allowed=" << c.allowed;
    // The penalty is 0 for every outcome but Deduct, so a revive or a fail takes no coins.
    EXPECT_EQ(d.penalty, c.penalty) << "n=" << c.n << " coins=" << c.coins;
  }
}

TEST(LevelRules, ProgressRisesByOneOnlyAboveTheStoredValue) {
  // The stored progress comes first, then the finished level. Finishing level 5 with 2 stored
  // gives 3, so a level played ahead of its turn does not unlock those between.
  EXPECT_EQ(LevelRules::RaisedProgress(7, 5), 7);
  EXPECT_EQ(LevelRules::RaisedProgress(7, 8), 8);
  EXPECT_EQ(LevelRules::RaisedProgress(2, 5), 3);
  EXPECT_EQ(LevelRules::RaisedProgress(3, 2), 3);
  EXPECT_EQ(LevelRules::RaisedProgress(0, 1), 1);
}

TEST(LevelRules, FailAtOddLevelsAboveSevenTriesTheCrossPromotion) {
  for (int level : {9, 11, 13, 39}) EXPECT_TRUE(LevelRules::FailShowsCrossPromotion(level)) << level;
  // 7 is odd but not above seven; 8, 10 and 40 are above it but even.
  for (int level : {1, 7, 8, 10, 40}) EXPECT_FALSE(LevelRules::FailShowsCrossPromotion(level)) << level;
}
