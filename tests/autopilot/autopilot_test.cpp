// The autopilot drives real cars (the vehicle package on the physics world) through shipped levels of
// every mode to the completed level.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "app/autoplay_trial.h"
#include "level/Autopilot.h"
#include "runtime/engine.h"

namespace {

struct Case {
  const char* mode;
  int level;
  int car;
};

// Early and late levels of each mode, with small and large cars; Modern's levels 6 and 8 are car parks
// (the newer and the older lift), its level 17 a kerbside gap in a street under a bridge. Under the sanitizers every
// other case.
const Case kCases[] = {
    {"ClassicMode", 1, 0},         {"ClassicMode", 38, 4},     {"ModernMode", 6, 6},
    {"ModernMode", 33, 3},         {"MissionMode", 3, 1},      {"MissionMode", 36, 5},
    {"TimeAttackMode", 4, 2},      {"TimeAttackMode", 19, 4},  {"SnowMode", 2, 0},
    {"SnowMode", 17, 5},           {"QuickMode", 11, 6},       {"QuickMode", 29, 3},
    {"ChallengeMode", 6, 1},       {"ChallengeMode", 40, 4},   {"MultiPlayerParking", 5, 2},
    {"MultiPlayerParking", 20, 2}, {"ModernMode", 8, 1},      {"ModernMode", 17, 0},
};

bool Sanitized() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#endif
#endif
  return false;
}

class AutopilotDrives : public ::testing::TestWithParam<Case> {};

TEST_P(AutopilotDrives, TheLevelToItsCompletion) {
  const Case& c = GetParam();
  if (Sanitized() && (&c - kCases) % 2 == 1) GTEST_SKIP() << "one level per mode under the sanitizers";
  cli::AutoplayTrial t = cli::PlayByAutopilot(c.mode, c.level, c.car);
  EXPECT_EQ(t.outcome, "complete") << c.mode << " " << c.level << " car " << c.car << ": " << t.problem << " after "
                                   << t.plans << " plans";
  EXPECT_EQ(t.crashes, 0);
  EXPECT_GE(t.plans, 1);
  // A car park's spot is on the upper deck: the car went up the lift to park.
  if (std::string(c.mode) == "ModernMode" && (c.level == 6 || c.level == 8)) {
    EXPECT_NEAR(t.finalY, 3.0f, 0.3f);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, AutopilotDrives, ::testing::ValuesIn(kCases), [](const auto& info) {
  return std::string(info.param.mode) + "_" + std::to_string(info.param.level) + "_car" + std::to_string(info.param.car);
});

TEST(Autopilot, EngageRefusesAnObjectThatIsNoCar) {
  engine::Engine engine;
  engine::GameObject* o = engine::GameObject::Create("NotACar");
  EXPECT_EQ(Autopilot::Engage(*o), nullptr);
}

}  // namespace
