// The window's events as the game sees them: focus and minimising reach the pause and focus hooks,
// keys and fingers reach the input, Escape and the phone's back key are the back button.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "runtime/engine.h"
#include "runtime/sdl_events.h"

namespace {

// Passes hand-made SDL events to an SdlEventTranslator and checks what the game gets from them.
// Window and app events end in the pause and focus hooks, which AppHooks logs in order, while
// keys, mouse and fingers go to the InputSystem and are read through Input. Handle() takes the
// events one by one, and Frame() must follow before hooks or input are checked. A quit request and
// the window request that Handle() returns can be read at once.
struct AppHooks : engine::ComponentOf<AppHooks> {
  std::vector<std::string> seen;
  void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
  void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
};

SDL_Event WindowEvent(Uint8 which) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = which;
  return e;
}

SDL_Event Key(SDL_Keycode k, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = k;
  return e;
}

struct SdlEventsTest : ::testing::Test {
  engine::Engine engine;
  engine::InputSystem input;
  // Declared after engine and input because it is built from both, and members are constructed in
  // the order they are declared.
  engine::SdlEventTranslator events{engine, input};
  AppHooks* hooks = nullptr;
  void SetUp() override {
    engine::Screen::SetSize(1280, 720, 1);
    hooks = engine::GameObject::Create("Hooks")->AddComponent<AppHooks>();
    // Mouse positions arrive in the 640 x 360 size and have to be doubled to reach the 1280 x 720
    // pixels the game uses.
    events.SetSizes(640, 360, 1280, 720);  // a high-DPI screen: two pixels per point
    engine.AddSystem(&input);
  }
  void Frame() { engine.Tick(1.0f / 60); }
};

TEST_F(SdlEventsTest, FocusAndMinimiseReachTheAppHooksOnce) {
  events.Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  events.Handle(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
  events.Handle(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));  // repeated: still one pause
  Frame();
  // Three events give two entries, in the order they were handled.
  EXPECT_EQ(hooks->seen, (std::vector<std::string>{"blur", "pause"}));
  EXPECT_TRUE(events.minimized());
  events.Handle(WindowEvent(SDL_WINDOWEVENT_RESTORED));
  events.Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  Frame();
  // The log is never cleared, so the list still begins with the two earlier entries.
  EXPECT_EQ(hooks->seen, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
  // A phone sent to the background pauses the same way.
  SDL_Event bg{};
  bg.type = SDL_APP_WILLENTERBACKGROUND;
  events.Handle(bg);
  Frame();
  EXPECT_EQ(hooks->seen.back(), "pause");
}

TEST_F(SdlEventsTest, LosingFocusLetsGoOfHeldKeys) {
  events.Handle(Key(SDLK_UP, true));
  Frame();
  EXPECT_TRUE(engine::Input::GetKey(engine::KeyCode::UpArrow));
  // No key-up event is sent for the arrow, so losing focus must itself release the key.
  events.Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  Frame();
  EXPECT_FALSE(engine::Input::GetKey(engine::KeyCode::UpArrow)) << "the car must not drive on while the window is away";
}

TEST_F(SdlEventsTest, EscapeAndTheBackKeyAreBackAndF11AsksForFullScreen) {
  events.Handle(Key(SDLK_ESCAPE, true));
  Frame();
  EXPECT_TRUE(engine::Input::backButtonDown());
  // Escape is let go first, so the next back press can come only from the phone's back key.
  events.Handle(Key(SDLK_ESCAPE, false));
  events.Handle(Key(SDLK_AC_BACK, true));
  Frame();
  EXPECT_TRUE(engine::Input::backButtonDown());
  // The translator does not change the window itself; it returns the wish to the caller.
  EXPECT_EQ(events.Handle(Key(SDLK_F11, true)), engine::SdlEventTranslator::WindowRequest::ToggleFullscreen);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  events.Handle(quit);
  EXPECT_TRUE(engine.quitRequested());
}

TEST_F(SdlEventsTest, MouseInPointsAndFingersInFractionsBecomePixels) {
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  // Doubled, this is pixel (640, 180) from the top left. Input counts y from the bottom, which
  // makes it 720 - 180 = 540.
  down.button.x = 320;
  down.button.y = 90;
  events.Handle(down);
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  // SDL's own finger number is not passed on: 77 becomes finger 1, while the mouse is finger 0.
  finger.tfinger.fingerId = 77;
  // Finger positions are fractions of the window: 0.75 of 1280 is 960, and half of 720 is 360, the
  // same from either edge.
  finger.tfinger.x = 0.75f;
  finger.tfinger.y = 0.5f;
  events.Handle(finger);
  Frame();
  ASSERT_EQ(engine::Input::touchCount(), 2);
  EXPECT_EQ(engine::Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(engine::Input::GetTouch(0).position, engine::Vec2(640, 720 - 180));
  EXPECT_EQ(engine::Input::GetTouch(1).fingerId, 1);
  EXPECT_EQ(engine::Input::GetTouch(1).position, engine::Vec2(960, 360));
  // The same event is reused, so the id 77 still matches the finger that went down.
  finger.type = SDL_FINGERUP;
  events.Handle(finger);
  Frame();
  // The mouse button was not released, so its touch keeps index 0 and the finger stays at index 1.
  EXPECT_EQ(engine::Input::GetTouch(1).phase, engine::TouchPhase::Ended);
}

}  // namespace
