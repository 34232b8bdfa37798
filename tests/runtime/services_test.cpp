// Random stream, wall clock, device, store facade, math helpers.
#include <gtest/gtest.h>

#include "engine_fixture.h"

using namespace engine;

struct ServicesTest : EngineTest {};

TEST_F(ServicesTest, RandomIsReproducibleFromItsSeedAndRespectsRanges) {
  auto draw = [] {
    std::vector<int> v;
    // Fifty draws from seven values make two equal sequences by chance practically impossible, so
    // equality shows that the seed restarts the stream.
    for (int i = 0; i < 50; ++i) v.push_back(Random::Range(0, 7));
    return v;
  };
  Random::InitState(42);
  auto first = draw();
  Random::InitState(42);
  EXPECT_EQ(draw(), first);
  for (int i = 0; i < 1000; ++i) {
    int n = Random::Range(3, 5);
    // The upper bound is excluded for integers, so 5 never comes up, while the float range below
    // may reach either end.
    ASSERT_TRUE(n == 3 || n == 4);
    float f = Random::Range(-1.0f, 1.0f);
    ASSERT_TRUE(f >= -1.0f && f <= 1.0f);
  }
  EXPECT_EQ(Random::Range(5, 5), 5) << "an empty range gives its start";
}

TEST_F(ServicesTest, WallClockSourceIsReplaceable) {
  WallTime fixed = WallTime(std::chrono::hours(24 * 365 * 50));
  // The source refers to a local variable, so it must be replaced before the test returns. A null
  // source brings back the real clock, which is later than 50 years of 365 days after the epoch.
  WallClock::SetSource([&] { return fixed; });
  EXPECT_EQ(WallClock::Now(), fixed);
  WallClock::SetSource(nullptr);
  EXPECT_GT(WallClock::Now(), fixed);
}

TEST_F(ServicesTest, DeviceIsReplaceable) {
  auto fake = std::make_unique<FakeDevice>();
  fake->memoryMB = 1024;
  // Ownership moves into SetDevice, so this pointer is the way to read what the fake recorded. Use
  // it only until the next SetDevice call.
  FakeDevice* raw = fake.get();
  SetDevice(std::move(fake));
  EXPECT_EQ(device().SystemMemorySize(), 1024);
  device().Vibrate();
  device().OpenURL("https://example.org/x");
  EXPECT_EQ(raw->vibrations, 1);
  EXPECT_EQ(raw->lastOpenedURL, "https://example.org/x");
  SetDevice(nullptr);
  EXPECT_GT(device().SystemMemorySize(), 0) << "the desktop reads the real memory size";
}

TEST_F(ServicesTest, StoreFacadeKindsAndDefaults) {
  EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 0);
  EXPECT_EQ(PlayerPrefs::GetFloat("Music", 1.0f), 1.0f);
  EXPECT_EQ(PlayerPrefs::GetString("Mode"), "");
  PlayerPrefs::SetInt("Coins", 50);
  PlayerPrefs::SetString("Mode", "ClassicMode");
  EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 50);
  EXPECT_EQ(PlayerPrefs::GetInt("coins"), 0) << "keys are case-sensitive";
  // No conversion between kinds takes place: the stored integer 50 gives 3.5 here, not 50.0.
  EXPECT_EQ(PlayerPrefs::GetFloat("Coins", 3.5f), 3.5f) << "a key of another kind reads as the default";
  EXPECT_EQ(PlayerPrefs::GetString("Mode"), "ClassicMode");
  PlayerPrefs::DeleteKey("Coins");
  EXPECT_FALSE(PlayerPrefs::HasKey("Coins"));
}

TEST(EulerAngles, RoundTripAndYawConvention) {
  for (Vec3 e : {Vec3(0, 0, 0), Vec3(10, 20, 30), Vec3(0, 270, 0), Vec3(350, 45, 5)}) {
    Vec3 back = ToEulerDegrees(EulerDegrees(e));
    Quat a = EulerDegrees(e), b = EulerDegrees(back);
    // Compares rotations rather than angles, since different triples can describe the same one,
    // such as 350 and -10 degrees. The absolute value is needed because a quaternion and its
    // negative are the same rotation, with a dot product of -1.
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5) << e.x << "," << e.y << "," << e.z;
  }
  Vec3 forward = EulerDegrees(0, 90, 0) * Vec3(0, 0, 1);
  EXPECT_NEAR(forward.x, 1, 1e-5) << "a yaw of +90° turns +Z towards +X";
}
