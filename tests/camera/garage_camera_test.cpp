// The garage's drag orbit and its view-point glide.
#include <gtest/gtest.h>

#include <cmath>

#include "camera/CameraPosition.h"
#include "camera/GarageCamera.h"
#include "garage/ClickedStateCustomization.h"
#include "runtime/engine.h"
#include "runtime/headless_runner.h"
#include "runtime/input_system.h"

namespace {

using engine::Vec3;

// Steps a small engine by hand and checks two camera controllers through queued input and
// fixed-length frames. The first group presses once and then drags, reading speed and angles off
// the orbit after each frame; the second moves a view point by tab calls and reads its position.
// Both controllers keep static state that outlives a test, so each SetUp clears it before creating
// components. Expected values are worked out from the frame length, so changing a runner's step
// changes the numbers too.
constexpr float kFrame = 1.0f / 60;

struct GarageCameraTest : ::testing::Test {
  engine::Engine engine;
  engine::InputSystem input;
  // Built from engine, so it has to stay declared after it: members are initialised in declaration
  // order.
  engine::HeadlessRunner runner{engine, kFrame};
  engine::GameObject* focus = nullptr;
  GarageCamera* orbit = nullptr;
  engine::Vec2 mouse{400, 300};

  void SetUp() override {
    engine.AddSystem(&input);
    // Must be cleared before the camera is created, or a pointer left by an earlier test would
    // keep this camera from becoming the instance.
    GarageCamera::instance = nullptr;
    CameraPosition::cmp = nullptr;
    CameraPosition::moving = false;
    focus = engine::GameObject::Create("Focus");
    focus->transform().SetPosition({1, 0.8f, -2});
    orbit = engine::GameObject::Create("GarageCam")->AddComponent<GarageCamera>();
    orbit->distance = 5;
    orbit->target = &focus->transform();
  }
  void TearDown() override { CameraPosition::moving = false; }

  // Nothing in the fixture releases the button, so every Drag after one Press counts as part of
  // the same held drag.
  void Press() {
    input.QueueMouseButton(0, true, mouse);
    runner.Step();
  }
  // Moves the held mouse by (dx, dy) pixels (y down) over the next frame.
  void Drag(float dx, float dy) {
    mouse += engine::Vec2(dx, dy);
    input.QueueMouseMove(mouse);
    runner.Step();
  }
};

TEST_F(GarageCameraTest, OpensAtItsViewAndOrbitsTheTargetAtItsDistance) {
  runner.Step();
  EXPECT_FLOAT_EQ(orbit->rotationYAxis, 141);
  EXPECT_FLOAT_EQ(orbit->rotationXAxis, 9.2f);
  engine::Transform& cam = orbit->transform();
  EXPECT_NEAR(glm::length(cam.position() - focus->transform().position()), 5, 1e-4f);
  Vec3 toFocus = glm::normalize(focus->transform().position() - cam.position());
  EXPECT_GT(glm::dot(cam.forward(), toFocus), 0.9999f) << "looks at the target";
  // At pitch 9.2 and distance 5 the camera sits 5 × sin(9.2°) ≈ 0.80 above the target; the bound
  // at 9.3° is about 0.81, leaving only a sliver of slack.
  EXPECT_LT(cam.position().y, focus->transform().position().y + 5 * std::sin(glm::radians(9.3f)));
  EXPECT_GT(cam.position().y, focus->transform().position().y) << "a little above the target";
  EXPECT_EQ(GarageCamera::instance.get(), orbit) << "the first one enabled";
}

TEST_F(GarageCameraTest, WithoutATargetNothingMoves) {
  orbit->target = nullptr;
  orbit->transform().SetPosition({3, 2, 1});
  Press();
  // Ten real drags with the button down: speed and yaw must stay untouched as well as the
  // position, so no turn is saved up for when a target appears.
  for (int i = 0; i < 10; ++i) Drag(40, -20);
  EXPECT_EQ(orbit->transform().position(), Vec3(3, 2, 1));
  EXPECT_FLOAT_EQ(orbit->velocityX, 0);
  EXPECT_FLOAT_EQ(orbit->rotationYAxis, 141);
}

TEST_F(GarageCameraTest, ADragBuildsSpeedThatDecaysWhileTheFingerIsHeldStill) {
  runner.Step();
  Press();
  for (int i = 0; i < 5; ++i) Drag(30, 0);
  float speed = orbit->velocityX;
  ASSERT_GT(speed, 0.5f) << "dragging right turns the view";
  // Held still: no movement adds nothing, and the speed dies away by the frame's share each frame.
  float yaw = orbit->rotationYAxis;
  for (int i = 0; i < 60; ++i) {
    runner.Step();
    // Worked from the speed measured one frame earlier rather than from the start, so rounding
    // does not pile up over the 60 frames.
    float expected = speed * (1 - kFrame * orbit->smoothTime);
    EXPECT_NEAR(orbit->velocityX, expected, 1e-4f);
    EXPECT_GT(orbit->rotationYAxis, yaw) << "the view keeps turning while it slows";
    speed = orbit->velocityX;
    yaw = orbit->rotationYAxis;
  }
  runner.RunFor(3);
  EXPECT_LT(orbit->velocityX, 0.01f) << "all but gone after a few seconds";
}

TEST_F(GarageCameraTest, PitchStaysWithinItsLimitsAndAtFifteenWhenBothArePinned) {
  runner.Step();
  Press();
  // Far more travel than the range needs, so the pitch is pushed against its limit for many
  // frames; the 300 drags back then have to cross the whole range.
  for (int i = 0; i < 200; ++i) Drag(0, 60);  // dragging down raises the camera
  EXPECT_FLOAT_EQ(orbit->rotationXAxis, orbit->yMaxLimit);
  for (int i = 0; i < 300; ++i) Drag(0, -60);
  EXPECT_FLOAT_EQ(orbit->rotationXAxis, orbit->yMinLimit);

  // With equal limits the clamp has a single possible result, whichever way the drag pulls and
  // also when it has no vertical part.
  orbit->yMinLimit = orbit->yMaxLimit = 15;
  for (float dy : {-80.0f, 80.0f, 0.0f, 5.0f}) {
    Drag(10, dy);
    EXPECT_FLOAT_EQ(orbit->rotationXAxis, 15) << dy;
  }
}

TEST_F(GarageCameraTest, AFingerTurnsTheViewByItsMovementWhileTheMenuLetsTheCameraMove) {
  runner.Step();
  bool moveCamera = true;
  // Captures the flag by reference, so changing moveCamera below switches the behaviour without
  // setting the callback again.
  orbit->MoveCamera = [&] { return moveCamera; };
  input.QueueTouch(3, engine::TouchPhase::Began, {400, 300});
  runner.Step();
  input.QueueTouch(3, engine::TouchPhase::Moved, {440, 300});
  runner.Step();
  // A quarter of the 40 pixels, at the horizontal weight, less one frame's decay.
  float expected = 40 * 0.25f * orbit->xSpeed * 0.05f * (1 - kFrame * orbit->smoothTime);
  EXPECT_NEAR(orbit->velocityX, expected, 1e-4f);

  moveCamera = false;  // the pointer axes instead: 0.1 per point of movement
  // Clears what the first movement left, so the speed read next comes from the second one alone.
  // That one is 40 pixels as well, which makes the two comparable.
  orbit->velocityX = 0;
  input.QueueTouch(3, engine::TouchPhase::Moved, {480, 300});
  runner.Step();
  EXPECT_GT(orbit->velocityX, 0);
  EXPECT_LT(orbit->velocityX, expected) << "the axes count less than the touch's own movement";
}

// The ±720 rows show the turn being taken off by itself: -400 already lies within those limits,
// yet comes back as -400 + 360 = -40. The last two rows need both steps in order, since 370
// clamped first would give 20 instead of 10.
TEST(GarageCameraClamp, BringsAnglesWithinOneTurnThenClamps) {
  struct Case {
    float angle, min, max, expected;
  } cases[] = {
      {-400, -720, 720, -40}, {400, -720, 720, 40}, {30, -20, 80, 30}, {-30, -20, 80, -20},
      {100, -20, 80, 80},     {370, 0, 20, 10},     {-370, -20, 0, -10},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(GarageCamera::ClampAngle(c.angle, c.min, c.max), c.expected) << c.angle;
}

// The glide of the view-point controller, started the way the garage's tabs start it.
struct GlideTest : ::testing::Test {
  engine::Engine engine;
  engine::HeadlessRunner runner{engine, 0.02f};
  CameraPosition* glide = nullptr;
  ClickedStateCustomization* tabs = nullptr;

  engine::Transform* Point(const char* name, Vec3 p) {
    auto* o = engine::GameObject::Create(name);
    o->transform().SetPosition(p);
    return &o->transform();
  }
  void SetUp() override {
    CameraPosition::cmp = nullptr;
    CameraPosition::moving = false;
    GarageCamera::instance = nullptr;
    glide = engine::GameObject::Create("Focus")->AddComponent<CameraPosition>();
    glide->vinyalNpaints = Point("Paints", {0, 1, 0});
    glide->rims = Point("Rims", {-1, 0.4f, 1.4f});
    glide->sensors = Point("Sensors", {0, 0.5f, -2.4f});
    glide->reset = Point("Reset", {0, 0.8f, 0});
    glide->cameraloaclposition = glide->reset;
    // At 0.02 s a frame this gives a weight of 4 × 0.02 = 0.08 per frame.
    glide->speed_transition = 4;
    tabs = engine::GameObject::Create("Tabs")->AddComponent<ClickedStateCustomization>();
    runner.Step();
  }
  // A test may end in mid-glide, as the one-frame jump does, and the static flag would carry over
  // into the next test.
  void TearDown() override { CameraPosition::moving = false; }
  Vec3 at() const { return glide->transform().position(); }
};

TEST_F(GlideTest, NoGlideNoMovement) {
  runner.RunFor(1);
  // The current view point is set to Reset at height 0.8, yet the object stays at the origin:
  // having a destination is not enough to start a glide.
  EXPECT_EQ(at(), Vec3(0, 0, 0));
  EXPECT_EQ(CameraPosition::cmp.get(), glide);
}

TEST_F(GlideTest, ASecondTabWithinASecondReachesItsPointAndEndsASecondLater) {
  tabs->customization(0);  // paints
  EXPECT_TRUE(ClickedStateCustomization::moving);
  runner.RunFor(0.5);
  Vec3 partWay = at();
  EXPECT_GT(partWay.y, 0.5f) << "on its way to the paint view";
  tabs->customization(1);  // rims, half a second later
  // Now 1.46 s after the first tab and 0.96 s after the second: past the first glide's end at 1.0
  // s, just short of the second's at 1.5 s.
  runner.RunFor(0.96);
  EXPECT_TRUE(CameraPosition::moving) << "the first glide's end was cancelled";
  runner.RunFor(0.1);
  EXPECT_FALSE(CameraPosition::moving) << "ends one second after the second tab";
  EXPECT_NEAR(glm::length(at() - Vec3(-1, 0.4f, 1.4f)), 0, 0.05f) << "at the rims view";
  Vec3 stopped = at();
  // The glide may stop up to 0.05 short of the point; exact equality shows it then rests where it
  // is.
  runner.RunFor(0.5);
  EXPECT_EQ(at(), stopped);
}

TEST_F(GlideTest, AWeightOfOneOrMoreJumpsInOneFrame) {
  glide->speed_transition = 50;  // × 0.02 s = 1
  tabs->customization(3);
  // One frame only, and the comparison is exact, so a glide that merely came close would fail.
  runner.Step();
  EXPECT_EQ(at(), Vec3(0, 0.5f, -2.4f));
}

}  // namespace
