// Input: the interface sees pointers first; what it keeps never reaches the 3D view; touch phases,
// axes, keys and the back button change only between frames.
#include <gtest/gtest.h>

#include <vector>

#include "platform/input.h"
#include "platform/screen.h"
#include "runtime/engine.h"
#include "runtime/input_system.h"

namespace {

using engine::Input;
using engine::KeyCode;
using engine::PointerCapture;
using engine::PointerEvent;
using engine::PointerPhase;
using engine::TouchPhase;
using engine::Vec2;

// Feeds raw mouse, touch and key events to an InputSystem and checks who gets to see them. The
// Queue calls take effect when Frame() ticks the engine, after which the static Input functions
// show the result. A press is first offered to Answer, which logs it in uiSaw and decides by its x
// position whether the interface keeps it, shares it or lets it through to the 3D view. Tests then
// compare uiSaw with the touches and axes that Input reports.
struct InputTest : ::testing::Test {
  engine::Engine engine;
  engine::InputSystem input;
  std::vector<PointerEvent> uiSaw;
  // The interface holds the left half of the screen; the strip x < 100 shares its pointers.
  PointerCapture Answer(const PointerEvent& e) {
    uiSaw.push_back(e);
    // Only the press decides who owns a pointer. Returning None for a later Move or Up does not
    // release one the interface already holds.
    if (e.phase != PointerPhase::Down) return PointerCapture::None;
    // Tested before the 640 limit, because x = 50 satisfies both and would otherwise be kept by
    // the interface alone.
    if (e.position.x < 100) return PointerCapture::Shared;
    return e.position.x < 640 ? PointerCapture::Ui : PointerCapture::None;
  }
  void SetUp() override {
    engine::Screen::SetSize(1280, 720, 1);
    engine.AddSystem(&input);
    engine::InputRouter::SetUiHandler([this](const PointerEvent& e) { return Answer(e); });
  }
  // The handler captures this fixture, so it is replaced by an empty one before the fixture is
  // gone.
  void TearDown() override { engine::InputRouter::SetUiHandler({}); }
  void Frame() { engine.Tick(1.0f / 60); }
};

TEST_F(InputTest, PointerKeptByTheInterfaceNeverReachesTheView) {
  input.QueueMouseButton(0, true, {300, 300});
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_TRUE(Input::GetMouseButtonDown(0)) << "the button itself is still a button";
  input.QueueMouseMove({340, 280});
  Frame();
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0);
  EXPECT_EQ(Input::GetAxis("Mouse Y"), 0);
  input.QueueMouseButton(0, false, {340, 280});
  Frame();
  ASSERT_EQ(uiSaw.size(), 3u);
  EXPECT_EQ(uiSaw[1].phase, PointerPhase::Move);
  // The interface gets y growing downwards: from (300, 300) to (340, 280) is +40 across and -20 in
  // y.
  EXPECT_EQ(uiSaw[1].delta, Vec2(40, -20));
  EXPECT_EQ(uiSaw[2].phase, PointerPhase::Up);
}

TEST_F(InputTest, PointerOutsideTheInterfaceIsATouchWithPhasesAndAxes) {
  input.QueueMouseButton(0, true, {900, 400});
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  // The y axis is flipped against the 720-pixel height: 720 - 400 = 320.
  EXPECT_EQ(Input::GetTouch(0).position, Vec2(900, 320)) << "game space: origin bottom-left";
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  input.QueueMouseMove({910, 380});
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(10, 20)) << "up the screen is +y";
  // The axes give a tenth of the pixel movement, so 10 pixels across read as 1 and 20 up as 2.
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 2.0f);
  input.QueueMouseButton(0, false, {910, 380});
  Frame();
  // An ended touch is still listed for the frame in which it ends, so the view can react to the
  // release, and is gone after the next.
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  // The interface was asked about the press and, not holding it, heard nothing more.
  ASSERT_EQ(uiSaw.size(), 1u);
  EXPECT_EQ(uiSaw[0].phase, PointerPhase::Down);
}

TEST_F(InputTest, SharedPointerReachesBothAndFingersAreIndependent) {
  input.QueueTouch(1, TouchPhase::Began, {50, 600});    // shared control (the orbit button)
  input.QueueTouch(2, TouchPhase::Began, {1000, 600});  // the 3D view
  input.QueueTouch(3, TouchPhase::Began, {400, 600});   // kept by the interface (a pedal)
  Frame();
  // Three fingers are down but the pedal's is not counted. Indexes follow the visible touches, so
  // index 1 holds finger 2.
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_TRUE(Input::GetTouch(0).sharedWithUi);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
  input.QueueTouch(1, TouchPhase::Moved, {80, 600});
  input.QueueTouch(2, TouchPhase::Moved, {1050, 600});
  Frame();
  // The first finger the view sees drives the axes; the interface also follows its own fingers.
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.0f);
  EXPECT_EQ(Input::GetTouch(1).deltaPosition, Vec2(50, 0));
  size_t moves = 0;
  for (const auto& e : uiSaw) moves += e.phase == PointerPhase::Move;
  // Finger 2 also moved, but the interface did not claim its press and so hears only of finger 1.
  EXPECT_EQ(moves, 1u);
}

TEST_F(InputTest, KeysHaveEdgesAndEscapeIsBack) {
  input.QueueKey(KeyCode::W, true);
  input.QueueKey(KeyCode::Escape, true);
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
  EXPECT_TRUE(Input::GetKey(KeyCode::W));
  EXPECT_TRUE(Input::backButtonDown());
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1);
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::W));
  EXPECT_TRUE(Input::GetKey(KeyCode::W));
  // Escape is still held down here; back is true only for the frame of the press.
  EXPECT_FALSE(Input::backButtonDown());
  input.QueueKey(KeyCode::W, false);
  // A back request of its own, with no key behind it and no release to follow.
  input.QueueBack();
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
  EXPECT_FALSE(Input::GetKey(KeyCode::W));
  EXPECT_TRUE(Input::backButtonDown());
  // An axis name that is not known reads as 0 instead of failing.
  EXPECT_EQ(Input::GetAxis("Unknown"), 0);
}

TEST_F(InputTest, ReleaseAllEndsPressesAsCancels) {
  input.QueueKey(KeyCode::Space, true);
  input.QueueMouseButton(0, true, {300, 300});   // the interface's
  input.QueueTouch(4, TouchPhase::Began, {1100, 200});
  Frame();
  input.QueueReleaseAll();
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
  EXPECT_FALSE(Input::GetMouseButton(0));
  // Only the finger appears, because the mouse press belonged to the interface. It ends as
  // Canceled, so the view can tell this from a normal lift.
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_EQ(uiSaw.back().phase, PointerPhase::Cancel);
}

// No engine or input system exists in this test, so the static queries must have a resting answer
// of their own.
TEST(InputWithoutSystem, ReadsAsNothing) {
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0);
  EXPECT_FALSE(Input::GetKey(KeyCode::A));
}

}  // namespace
