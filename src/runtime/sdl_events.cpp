// SDL events to engine input and app hooks.
#include "runtime/sdl_events.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

namespace {

// Letters, digits and F1 to F12 are mapped by offset, so these KeyCode runs must stay contiguous
// and in order: SDLK_c is two past SDLK_a and gives A + 2. Keys not listed become None, which
// Handle drops.
KeyCode ToKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return KeyCode(int(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return KeyCode(int(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return KeyCode(int(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_ESCAPE: return KeyCode::Escape;
    // The phone's back key acts as Escape; Handle also queues it as a back request.
    case SDLK_AC_BACK: return KeyCode::Escape;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    default: return KeyCode::None;
  }
}

}  // namespace

// Kept at 1 or more, so ToPixels never divides by zero when a window reports no size.
void SdlEventTranslator::SetSizes(int windowW, int windowH, int drawableW, int drawableH) {
  windowW_ = std::max(windowW, 1);
  windowH_ = std::max(windowH, 1);
  drawableW_ = std::max(drawableW, 1);
  drawableH_ = std::max(drawableH, 1);
}

// Mouse positions arrive in window points, which are coarser than pixels on a high-density
// display. With an 800-wide window and a 1600-wide drawable, x = 100 becomes 200.
Vec2 SdlEventTranslator::ToPixels(float x, float y) const {
  return {x * float(drawableW_) / float(windowW_), y * float(drawableH_) / float(windowH_)};
}

// Minimising (or going to the background on a phone) pauses the app; coming back resumes it.
void SdlEventTranslator::SetMinimized(bool minimized) {
  // A single change may arrive as several events, such as restored and then shown; only a real
  // change of state reaches the engine, so pauses and resumes alternate.
  if (minimized == minimized_) return;
  minimized_ = minimized;
  engine_.QueueApplicationPause(minimized);
}

// Input and app events are queued on the engine side; what only the window can do is returned as a
// request.
SdlEventTranslator::WindowRequest SdlEventTranslator::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: engine_.RequestQuit(); break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        // The sizes held here are not taken from the event; they stay as they were until SetSizes
        // is called.
        case SDL_WINDOWEVENT_RESIZED: return WindowRequest::Resized;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // Keys let go while another window has the focus are not reported here, so without this
          // they would seem held down.
          input_.QueueReleaseAll();
          engine_.QueueApplicationFocus(false);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: engine_.QueueApplicationFocus(true); break;
        case SDL_WINDOWEVENT_MINIMIZED: SetMinimized(true); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN: SetMinimized(false); break;
        default: break;
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND: SetMinimized(true); break;
    case SDL_APP_DIDENTERFOREGROUND: SetMinimized(false); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      bool down = e.type == SDL_KEYDOWN;
      SDL_Keycode k = e.key.keysym.sym;
      // Tested before the key is queued, so the press that toggles fullscreen does not reach the
      // game. Ignoring repeats makes a held key toggle once.
      if (down && !e.key.repeat &&
          (k == SDLK_F11 || (k == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))) {
        return WindowRequest::ToggleFullscreen;
      }
      // The game sees one press and one release however long the key is held.
      if (e.key.repeat) break;
      KeyCode key = ToKey(k);
      if (key != KeyCode::None) input_.QueueKey(key, down);
      if (down && k == SDLK_AC_BACK) input_.QueueBack();
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // SDL also makes mouse events out of touches. The finger cases below handle those, so
      // letting them through would count one touch twice.
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      // Buttons are numbered 0 left, 1 right, 2 middle; others give -1 and are ignored.
      int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
      if (b >= 0) input_.QueueMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN, ToPixels(float(e.button.x), float(e.button.y)));
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      input_.QueueMouseMove(ToPixels(float(e.motion.x), float(e.motion.y)));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      long long id = (long long)e.tfinger.fingerId;
      // SDL gives finger positions as fractions of the window, so they scale straight by the
      // drawable size instead of going through ToPixels: 0.5 on a 1600-wide drawable is 800.
      Vec2 pos(e.tfinger.x * float(drawableW_), e.tfinger.y * float(drawableH_));
      if (e.type == SDL_FINGERDOWN) {
        // Takes the lowest id not in use. With fingers 1 and 2 down, lifting 1 and touching again
        // gives 1, not 3.
        int next = 1;
        while (std::any_of(fingers_.begin(), fingers_.end(), [&](auto& f) { return f.second == next; })) ++next;
        fingers_[id] = next;
        input_.QueueTouch(next, TouchPhase::Began, pos);
      } else if (auto it = fingers_.find(id); it != fingers_.end()) {
        input_.QueueTouch(it->second, e.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved, pos);
        // Erased after queueing, which still reads the id through the iterator; from here the id
        // is free for the next finger.
        if (e.type == SDL_FINGERUP) fingers_.erase(it);
      }
      break;
    }
    default: break;
  }
  return WindowRequest::None;
}

}  // namespace engine
