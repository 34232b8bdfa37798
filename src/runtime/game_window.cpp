// SDL2 window, GL context and event translation.
#include "runtime/game_window.h"

#include <SDL.h>

#include <algorithm>

#include "platform/log.h"
#include "platform/screen.h"

namespace engine {

namespace {

int g_videoUsers = 0;

KeyCode ToKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return KeyCode(int(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return KeyCode(int(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return KeyCode(int(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_ESCAPE: return KeyCode::Escape;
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

std::unique_ptr<GameWindow> GameWindow::Open(Engine& engine, const WindowOptions& options) {
  // Touches arrive as fingers; the mouse is touch 0. Neither should imitate the other.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    log::Error("window: no video device: {}", SDL_GetError());
    return nullptr;
  }
  ++g_videoUsers;
  std::unique_ptr<GameWindow> w(new GameWindow(engine));
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, options.gles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, options.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
  if (!w->window_) {
    log::Error("window: cannot open a window: {}", SDL_GetError());
    return nullptr;
  }
  w->fullscreen_ = options.fullscreen;
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    log::Error("window: no {} context: {}", options.gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core", SDL_GetError());
    return nullptr;
  }
  SDL_GL_MakeCurrent(w->window_, w->context_);
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  RendererOptions ro = options.renderer;
  ro.gles = options.gles;
  w->renderer_ = std::make_unique<Renderer>(ro);
  if (!w->renderer_->ok()) return nullptr;
  w->UpdateSize();
  engine.AddSystem(w.get());
  return w;
}

GameWindow::~GameWindow() {
  engine_.RemoveSystem(this);
  if (context_) SDL_GL_MakeCurrent(window_, context_);
  renderer_.reset();  // its GL objects go while the context is current
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (--g_videoUsers == 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GameWindow::UpdateSize() {
  SDL_GetWindowSize(window_, &windowW_, &windowH_);
  SDL_GL_GetDrawableSize(window_, &drawableW_, &drawableH_);
  float scale = windowW_ > 0 ? float(drawableW_) / float(windowW_) : 1.0f;
  Screen::SetSize(drawableW_, drawableH_, scale);
}

Vec2 GameWindow::ToPixels(float x, float y) const {
  float sx = windowW_ > 0 ? float(drawableW_) / float(windowW_) : 1, sy = windowH_ > 0 ? float(drawableH_) / float(windowH_) : 1;
  return {x * sx, y * sy};
}

void GameWindow::SetFullscreen(bool on) {
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
  UpdateSize();
}

void GameWindow::PollEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: engine_.RequestQuit(); break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED: UpdateSize(); break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            input_.QueueReleaseAll();
            engine_.QueueApplicationFocus(false);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: engine_.QueueApplicationFocus(true); break;
          case SDL_WINDOWEVENT_MINIMIZED:
            if (!minimized_) engine_.QueueApplicationPause(true);
            minimized_ = true;
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
          case SDL_WINDOWEVENT_SHOWN:
            if (minimized_) engine_.QueueApplicationPause(false);
            minimized_ = false;
            break;
          default: break;
        }
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        if (!minimized_) engine_.QueueApplicationPause(true);
        minimized_ = true;
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        if (minimized_) engine_.QueueApplicationPause(false);
        minimized_ = false;
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        bool down = e.type == SDL_KEYDOWN;
        SDL_Keycode k = e.key.keysym.sym;
        if (down && !e.key.repeat &&
            (k == SDLK_F11 || (k == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))) {
          SetFullscreen(!fullscreen_);
          break;
        }
        if (e.key.repeat) break;
        KeyCode key = ToKey(k);
        if (key != KeyCode::None) input_.QueueKey(key, down);
        if (down && k == SDLK_AC_BACK) input_.QueueBack();
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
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
        Vec2 pos(e.tfinger.x * float(drawableW_), e.tfinger.y * float(drawableH_));
        if (e.type == SDL_FINGERDOWN) {
          int next = 1;
          while (std::any_of(fingers_.begin(), fingers_.end(), [&](auto& f) { return f.second == next; })) ++next;
          fingers_[id] = next;
          input_.QueueTouch(next, TouchPhase::Began, pos);
        } else if (auto it = fingers_.find(id); it != fingers_.end()) {
          input_.QueueTouch(it->second, e.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved, pos);
          if (e.type == SDL_FINGERUP) fingers_.erase(it);
        }
        break;
      }
      default: break;
    }
  }
  input_.PollEvents();
}

void GameWindow::Render() {
  if (minimized_ && !capture_) return;
  SDL_GL_MakeCurrent(window_, context_);
  renderer_->RenderFrame(drawableW_, drawableH_);
  if (capture_) {
    Image frame;
    if (renderer_->ReadPixels(drawableW_, drawableH_, frame)) {
      auto cb = std::move(capture_);
      capture_ = nullptr;
      cb(frame);
    }
  }
  SDL_GL_SwapWindow(window_);
  ++framesDrawn_;
  if (frameDrawn_) frameDrawn_();
}

}  // namespace engine
