// The touch orbit camera: drag speeds and their decay, pitch bounds, the glide back to the standard
// view and when a drag arms it; the pinch measure.
#include "camera/Orbit.h"

#include <cmath>

#include "camera/PinchZoom.h"
#include "menu_fixture.h"
#include "runtime/input_system.h"

using engine::GameObject;

namespace {

// The orbit hangs under a pivot and gets one frame before the test body runs, so each test starts
// with a camera that has been updated once and not yet dragged.
struct OrbitTest : MenuTest {
  Orbit* orbit = nullptr;
  void SetUp() override {
    MenuTest::SetUp();
    GameObject* pivot = Object("Pivot");
    orbit = Object("Camera", &pivot->transform())->AddComponent<Orbit>();
    orbit->distance = 6;
    runner.Step();
  }
  static engine::PointerEventData Moved(float x, float y) {
    engine::PointerEventData d;
    d.delta = {x, y};
    return d;
  }
};

}  // namespace

TEST_F(OrbitTest, ATenPixelDragRightGivesTwentyFourDegreesPerFrameThatDiesAway) {
  // The drag factor is 2.4 per pixel: 10 pixels give 24, and the -5 further down give -12.
  orbit->OnDraging(Moved(10, 0));
  EXPECT_FLOAT_EQ(orbit->yawSpeed(), 24);
  float yawBefore = orbit->yaw();
  // The step is 1/60 s, yet yaw turns by the full 24, so the speed is not scaled by frame time.
  // The decay is: 24, then 23.2, then about 22.4.
  runner.Step(1.0f / 60);
  EXPECT_NEAR(orbit->yaw() - yawBefore, 24, 1e-3) << "the speed is applied once per frame";
  EXPECT_NEAR(orbit->yawSpeed(), 24 * (1 - 2.0f / 60), 1e-3) << "about 3 % less after one frame";
  runner.Step(1.0f / 60);
  EXPECT_NEAR(orbit->yawSpeed(), 24 * std::pow(1 - 2.0f / 60, 2), 1e-3);

  // Adding would leave about 22.4 - 12 = 10.4, so -12 shows that the old speed is dropped.
  orbit->OnDraging(Moved(-5, 0));
  EXPECT_FLOAT_EQ(orbit->yawSpeed(), -12) << "each drag event replaces the speed";
}

TEST_F(OrbitTest, PitchStaysWithinItsLimitsHoweverLongTheDrag) {
  // The bound is checked after each frame because an overshoot corrected later would pass the
  // check at the end.
  for (int i = 0; i < 200; ++i) {
    orbit->OnDraging(Moved(0, -40));  // upward on screen: the camera goes down
    runner.Step();
    EXPECT_GE(orbit->pitch(), orbit->yMinLimit);
  }
  EXPECT_FLOAT_EQ(orbit->pitch(), -20);
  for (int i = 0; i < 200; ++i) {
    orbit->OnDraging(Moved(0, 40));
    runner.Step();
    EXPECT_LE(orbit->pitch(), orbit->yMaxLimit);
  }
  EXPECT_FLOAT_EQ(orbit->pitch(), 80);
}

TEST_F(OrbitTest, TheCameraSitsBehindThePivotAtItsDistanceLookingAtIt) {
  orbit->SetAngles(90, 30);
  orbit->enorbit = true;
  runner.Step();
  // The position is relative to the pivot, so -p points from the camera to it. At distance 6 and
  // pitch 30 the height is 6 * sin 30° = 3.
  engine::Vec3 p = orbit->transform().localPosition();
  EXPECT_NEAR(glm::length(p), 6, 1e-4);
  engine::Vec3 forward = orbit->transform().localRotation() * engine::Vec3(0, 0, 1);
  EXPECT_NEAR(glm::dot(glm::normalize(-p), forward), 1, 1e-4) << "looking at the pivot";
  EXPECT_GT(p.y, 0) << "pitched down at it from above";
}

TEST_F(OrbitTest, UntilTheFirstDragItDriftsToTheStandardView) {
  orbit->SetAngles(120, 60);
  runner.RunFor(5);
  EXPECT_NEAR(orbit->yaw(), 0, 0.1);
  EXPECT_NEAR(orbit->pitch(), 22, 0.1);
}

TEST_F(OrbitTest, ADragEndingLowArmsTheGlideBackAndOneEndingHighDoesNot) {
  struct Case {
    float pitch;
    bool suv;
    bool glides;
  };
  // Local pitch 350° (−10°, looking up) is in the band; 20° is not; 40° only without suv is
  // under the upper bound but its local pitch is outside the low band.
  for (Case c : {Case{-10, true, true}, Case{-19, true, false}, Case{20, true, false}, Case{40, false, false}}) {
    SCOPED_TRACE(c.pitch);
    orbit->suv = c.suv;
    orbit->SetAngles(50, c.pitch);
    // A drag of zero length counts as a drag but adds no speed, so the angles set above hold until
    // the release. One orbit serves all the cases, so the glide armed by the first must not carry
    // over.
    orbit->OnDraging(Moved(0, 0));
    runner.Step();
    orbit->OnEndDraging({});
    EXPECT_EQ(orbit->isRaceBrakeEffect, c.glides);
    float yawBefore = orbit->yaw();
    runner.RunFor(1);
    if (c.glides) {
      EXPECT_LT(orbit->yaw(), yawBefore - 10) << "gliding back toward yaw 0";
    } else {
      EXPECT_FLOAT_EQ(orbit->yaw(), yawBefore) << "the camera stays where the drag left it";
    }
  }
}

TEST_F(OrbitTest, NothingMovesWhileTheOrbitIsOff) {
  orbit->enorbit = false;
  orbit->OnDraging(Moved(10, 0));
  runner.RunFor(0.5);
  EXPECT_FLOAT_EQ(orbit->yaw(), 0);
}

TEST_F(OrbitTest, ClampAngleWrapsOnceThenClamps) {
  // -370 + 360 and 370 - 360 land inside the limits. 200 and -30 are less than a turn and are not
  // wrapped; as 330, the last would end at 80 instead of -20.
  EXPECT_FLOAT_EQ(Orbit::ClampAngle(-370, -20, 80), -10);
  EXPECT_FLOAT_EQ(Orbit::ClampAngle(370, -20, 80), 10);
  EXPECT_FLOAT_EQ(Orbit::ClampAngle(200, -20, 80), 80);
  EXPECT_FLOAT_EQ(Orbit::ClampAngle(-30, -20, 80), -20);
}

TEST_F(OrbitTest, MovingTouchesAddToTheSpeeds) {
  engine::InputSystem input;
  engine.AddSystem(&input);
  input.QueueTouch(1, engine::TouchPhase::Began, {500, 500});
  runner.Step();
  input.QueueTouch(1, engine::TouchPhase::Moved, {520, 500});
  runner.Step();
  orbit->OnDraging(Moved(0, 0));  // zero the speeds left by the glide
  orbit->mobInput();
  EXPECT_FLOAT_EQ(orbit->yawSpeed(), 120 * 20 * 0.01f);
  // No frame runs between the two calls, so the same 20-pixel move is read twice: 24, then 48.
  orbit->mobInput();
  EXPECT_FLOAT_EQ(orbit->yawSpeed(), 2 * 120 * 20 * 0.01f) << "touches add, drags replace";
  engine.RemoveSystem(&input);
}

TEST_F(OrbitTest, PinchMeasuresTwoFingersOnly) {
  engine::InputSystem input;
  engine.AddSystem(&input);
  auto* pinch = Object("Zoom")->AddComponent<PinchZoom>();
  input.QueueTouch(1, engine::TouchPhase::Began, {500, 500});
  runner.Step();
  EXPECT_EQ(pinch->touchWhell, 0) << "one finger";

  input.QueueTouch(2, engine::TouchPhase::Began, {600, 500});
  runner.Step();
  // Both moves are queued before one step so that they are measured together. The value is the old
  // gap minus the new one: 100 - 120 = -20.
  input.QueueTouch(1, engine::TouchPhase::Moved, {490, 500});
  input.QueueTouch(2, engine::TouchPhase::Moved, {610, 500});
  runner.Step();
  EXPECT_FLOAT_EQ(pinch->touchWhell, -20) << "fingers moving apart by 20 pixels";

  input.QueueTouch(3, engine::TouchPhase::Began, {800, 500});
  runner.Step();
  EXPECT_EQ(pinch->touchWhell, 0) << "three fingers";
  // The engine was given a pointer to a local object, so it has to let go before the test returns.
  engine.RemoveSystem(&input);
}
