// The follow camera and the drag orbit that drives its height.
#include <gtest/gtest.h>

#include <cmath>

#include "camera/CustomCamOrbit.h"
#include "camera/LookAt.h"
#include "camera/SmoothFollow.h"
#include "runtime/engine.h"
#include "runtime/headless_runner.h"
#include "runtime/input_system.h"

namespace {

using engine::Vec3;

// Each test gets a fresh engine with a "pivot" object one unit up and a mouse that moves only
// through Drag. The runner steps at 1/60 s, so RunFor lengths turn into fixed frame counts.
struct FollowTest : ::testing::Test {
  engine::Engine engine;
  engine::InputSystem input;
  engine::HeadlessRunner runner{engine, 1.0f / 60};
  engine::GameObject* pivot = nullptr;

  void SetUp() override {
    engine.AddSystem(&input);
    pivot = engine::GameObject::Create("pivot");
    pivot->SetTag("pivot");
    pivot->transform().SetPosition({0, 1, 0});
    // The flag is static and outlives a test; those that turn it on would otherwise leave the
    // orbit enabled for the next one.
    CustomCamOrbit::RotateIt = false;
  }
  // Moves the mouse by (dx, dy) pixels of the interface space (y down) over the next frame.
  void Drag(float dx, float dy) {
    // The position accumulates because the input system is given absolute positions, while the
    // axes report the change per frame. One call is exactly one frame, so equal calls make a
    // steady drag.
    mouse_ += engine::Vec2(dx, dy);
    input.QueueMouseMove(mouse_);
    runner.Step();
  }
  engine::Vec2 mouse_{400, 300};
};

TEST_F(FollowTest, FindsThePivotAfterAQuarterSecondAndSitsBehindIt) {
  auto* cam = engine::GameObject::Create("FollowCam");
  auto* follow = cam->AddComponent<SmoothFollow>();
  follow->distance = 6;
  follow->height = 2;
  follow->rotationDamping = 3;
  follow->heightDamping = 2;
  cam->transform().SetPosition({5, 5, 5});
  // Still short of the quarter second after which the camera looks for its pivot, so no target is
  // set yet.
  runner.RunFor(0.2);
  EXPECT_FALSE(follow->target);
  EXPECT_EQ(cam->transform().position(), Vec3(5, 5, 5)) << "stays where the scene put it";
  runner.RunFor(5);
  ASSERT_EQ(follow->target.get(), &pivot->transform());
  Vec3 p = cam->transform().position();
  // Pivot height 1 plus follow height 2; the five seconds give the height damping of 2 time to
  // settle.
  EXPECT_NEAR(p.y, 3, 0.01f);
  EXPECT_NEAR(std::hypot(p.x, p.z), 6, 0.01f);
  EXPECT_NEAR(p.z, -6, 0.05f) << "behind the pivot's heading (+Z)";
  // Looks at the pivot.
  Vec3 toPivot = glm::normalize(pivot->transform().position() - p);
  EXPECT_GT(glm::dot(cam->transform().forward(), toPivot), 0.9999f);
}

// Neither damping is assigned, so this test relies on the component's defaults.
TEST_F(FollowTest, ZeroDampingsNeverTurnNorClimb) {
  auto* cam = engine::GameObject::Create("FollowCam");
  auto* follow = cam->AddComponent<SmoothFollow>();
  cam->transform().SetPosition({0, 4, -10});
  cam->transform().LookAt(pivot->transform().position());
  // Long enough for the target to be found before the pivot turns and rises; the camera must then
  // ignore both changes.
  runner.RunFor(0.5);
  pivot->transform().SetRotation(engine::EulerDegrees(0, 90, 0));
  pivot->transform().SetPosition({0, 3, 0});
  runner.RunFor(2);
  ASSERT_TRUE(follow->target);
  EXPECT_NEAR(cam->transform().position().y, 4, 1e-4f);
  EXPECT_NEAR(cam->transform().position().z, -10, 1e-3f) << "still behind the old heading";
}

struct OrbitRig {
  SmoothFollow* follow;
  CustomCamOrbit* orbit;
};

// The follow height of 10 is what the orbit takes as its starting pitch, so a test must step once
// before reading the orbit.
OrbitRig MakeOrbit() {
  auto* followObject = engine::GameObject::Create("FollowCam");
  auto* follow = followObject->AddComponent<SmoothFollow>();
  follow->height = 10;
  auto* orbitObject = engine::GameObject::Create("Orbit");
  auto* orbit = orbitObject->AddComponent<CustomCamOrbit>();
  return {follow, orbit};
}

TEST_F(FollowTest, OrbitPitchStopsAtItsLimitsAndDrivesTheFollowHeight) {
  OrbitRig r = MakeOrbit();
  runner.Step();
  EXPECT_FLOAT_EQ(r.orbit->pitch(), 10) << "starts from the follow camera's height";
  CustomCamOrbit::RotateIt = true;
  // Pointer moving down the screen ("Mouse Y" negative): pitch grows to the upper limit.
  for (int i = 0; i < 120; ++i) Drag(0, 30);
  EXPECT_FLOAT_EQ(r.orbit->pitch(), 80);
  EXPECT_FLOAT_EQ(r.follow->height, 80);
  // Moving up the screen: down to the lower limit.
  for (int i = 0; i < 240; ++i) Drag(0, -30);
  EXPECT_FLOAT_EQ(r.orbit->pitch(), -20);
  EXPECT_FLOAT_EQ(r.follow->height, -20);
}

TEST_F(FollowTest, OrbitInputStepsByHalvesAndIdlesWhileOff) {
  OrbitRig r = MakeOrbit();
  runner.Step();
  // Off: the axes are read but nothing turns.
  for (int i = 0; i < 10; ++i) Drag(40, 0);
  // The axis is a tenth of the pixels moved: 40 px in the last frame gives 4.
  EXPECT_FLOAT_EQ(r.orbit->mouseX, 4);
  EXPECT_FLOAT_EQ(r.orbit->yaw(), 0);
  EXPECT_FLOAT_EQ(r.orbit->smoothedX(), 0);
  CustomCamOrbit::RotateIt = true;
  // A steady 3 px per frame is "Mouse X" 0.3: the smoothed input swings between 0.5 and 0.
  float seen[4];
  // From 0, an input of 0.3 lies above, so the value steps up to 0.5; now 0.3 lies below, so it
  // steps back to 0, and the cycle repeats.
  for (float& s : seen) {
    Drag(3, 0);
    s = r.orbit->smoothedX();
  }
  EXPECT_FLOAT_EQ(seen[0], 0.5f);
  EXPECT_FLOAT_EQ(seen[1], 0.0f);
  EXPECT_FLOAT_EQ(seen[2], 0.5f);
  EXPECT_FLOAT_EQ(seen[3], 0.0f);
  // Yaw: two frames of 0.5 × 250 × 0.02 = 2.5°.
  EXPECT_FLOAT_EQ(r.orbit->yaw(), 5);
  // The object turns toward that yaw.
  runner.RunFor(2);
  EXPECT_GT(r.orbit->transform().localEulerAngles().y, 4.0f);
}

// No SmoothFollow exists here, so even with the flag on and the mouse moving, pitch and rotation
// must keep their initial values.
TEST_F(FollowTest, OrbitWithoutFollowCameraStaysIdle) {
  auto* orbit = engine::GameObject::Create("Orbit")->AddComponent<CustomCamOrbit>();
  CustomCamOrbit::RotateIt = true;
  runner.Step();
  for (int i = 0; i < 10; ++i) Drag(0, 40);
  EXPECT_FLOAT_EQ(orbit->pitch(), 0);
  EXPECT_EQ(orbit->transform().localRotation(), engine::Quat(1, 0, 0, 0));
}

// Both objects are at height 1, so the expected direction is purely horizontal; a level right axis
// shows that there is no roll.
TEST_F(FollowTest, LookAtKeepsForwardOnTheTargetAndUpUp) {
  auto* o = engine::GameObject::Create("Sign");
  auto* look = o->AddComponent<LookAt>();
  look->target = &pivot->transform();
  o->transform().SetPosition({4, 1, 4});
  runner.Step();
  EXPECT_GT(glm::dot(o->transform().forward(), glm::normalize(Vec3(-4, 0, -4))), 0.9999f);
  EXPECT_NEAR(o->transform().right().y, 0, 1e-5f);
}

}  // namespace
