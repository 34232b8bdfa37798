// The shared camera maths: smooth-damp against worked values, angles, clamping.
#include <gtest/gtest.h>

#include "camera/camera_math.h"
#include "camera/CustomCamOrbit.h"

namespace {

struct DampCase {
  float current, target, velocity, smoothTime, dt;
  float result, velocityAfter;
};

TEST(SmoothDamp, MatchesWorkedValues) {
  // Worked by hand from ω = 2/T, x = ωd, e = 1/(1 + x + 0.48x² + 0.235x³).
  const DampCase cases[] = {
      // ω = 10, x = 0.2, e = 0.818947; k = −1, t = −0.2 → v = 1.637894, result = 1 − 1.2e.
      {0, 1, 0, 0.2f, 0.02f, 0.0172634f, 1.637894f},
      // Toward a lower target, with rate carried in: ω = 2, x = 0.04, e = 0.960815;
      // k = 1, t = (−0.5 + 2)·0.02 = 0.03 → v = (−0.5 − 0.06)e = −0.538056, result = (1.03)e.
      {1, 0, -0.5f, 1.0f, 0.02f, 0.989639f, -0.538056f},
      // Overshoot: ω = 2, x = 0.2, k = −1, t = 9.8 → result 8.2 lies beyond 1: clamped, rate 0.
      {0, 1, 100, 1.0f, 0.1f, 1.0f, 0.0f},
      // Smoothing time 0 is raised to 0.0001: ω = 20000, x = 400, e = 6.61498e−8, t = −400 →
      // result = 1 − 401e, v = 8·10⁶ e: all but there in one step.
      {0, 1, 0, 0.0f, 0.02f, 0.9999735f, 0.529198f},
  };
  for (const DampCase& c : cases) {
    float v = c.velocity;
    float r = cam::SmoothDamp(c.current, c.target, v, c.smoothTime, c.dt);
    EXPECT_NEAR(r, c.result, 2e-5f) << c.current << " → " << c.target << " T=" << c.smoothTime;
    EXPECT_NEAR(v, c.velocityAfter, 2e-4f) << c.current << " → " << c.target << " T=" << c.smoothTime;
  }
}

TEST(SmoothDamp, ConvergesWithoutPassingTheTarget) {
  float c = 0, v = 0;
  for (int i = 0; i < 200; ++i) {
    c = cam::SmoothDamp(c, 1, v, 0.1f, 1.0f / 60);
    ASSERT_LE(c, 1.0f);
  }
  EXPECT_NEAR(c, 1.0f, 1e-4f);
}

TEST(CameraAngles, DeltaLerpAndInverseLerp) {
  EXPECT_FLOAT_EQ(cam::DeltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(cam::DeltaAngle(10, 350), -20);
  EXPECT_FLOAT_EQ(cam::DeltaAngle(0, 540), 180);
  EXPECT_FLOAT_EQ(cam::LerpAngle(350, 10, 0.5f), 360);
  EXPECT_FLOAT_EQ(cam::LerpAngle(0, 90, 2), 90);  // weight clamped
  // The spin limit's weight: 1 at or below 0.75 × limit, 0 at or above the limit.
  const float limit = 90;
  const std::pair<float, float> spins[] = {{0, 1}, {67.5f, 1}, {78.75f, 0.5f}, {90, 0}, {200, 0}};
  for (auto [spin, weight] : spins) EXPECT_FLOAT_EQ(cam::InverseLerp(limit, limit * 0.75f, spin), weight) << spin;
  EXPECT_FLOAT_EQ(cam::InverseLerp(5, 5, 7), 0);
}

TEST(CustomCamOrbitClampAngle, WrapsOnceThenClamps) {
  struct Case {
    float angle, expected;
  };
  const Case cases[] = {{-370, -10}, {370, 10}, {100, 80}, {-30, -20}, {-400, -20}, {45, 45}, {800, 80}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(CustomCamOrbit::ClampAngle(c.angle, -20, 80), c.expected) << c.angle;
}

}  // namespace
