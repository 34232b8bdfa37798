// SDL2 window, GL context and event translation.
#include "runtime/game_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "platform/log.h"
#include "platform/render.h"
#include "platform/screen.h"

namespace engine {

namespace {

// Raised once for each GameWindow object and lowered in its destructor.
int g_videoUsers = 0;

}  // namespace

// Starts video just long enough to read the driver's name. The name is compared before
// SDL_QuitSubSystem, while SDL's string is still valid.
bool GameWindow::HasDisplay() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  std::string_view name = driver ? driver : "";
  bool nowhere = name.empty() || name == "offscreen" || name == "dummy" || name == "evdev";
  bool chosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return !nowhere || chosen;
}

std::unique_ptr<GameWindow> GameWindow::Open(Engine& engine, const WindowOptions& options) {
  // Touches arrive as fingers; the mouse is touch 0. Neither should imitate the other.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Keeps a full-screen window on screen when another window takes the focus.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    log::Error("window: no video device: {}", SDL_GetError());
    return nullptr;
  }
  // Counted before the object exists, so every failed return below, which destroys `w`, is
  // balanced by the destructor's decrement.
  ++g_videoUsers;
  std::unique_ptr<GameWindow> w(new GameWindow(engine));
  // SDL reads these attributes when it creates the window and the context, so they must be set
  // before both.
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
  // The Renderer is built next and needs a current context; the swap interval also applies to the
  // current one.
  SDL_GL_MakeCurrent(w->window_, w->context_);
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  RendererOptions ro = options.renderer;
  ro.gles = options.gles;
  w->renderer_ = std::make_unique<Renderer>(ro);
  if (!w->renderer_->ok()) return nullptr;
  w->UpdateSize();
  // Joins the engine only once the renderer works and the sizes are known.
  engine.AddSystem(w.get());
  Drawing::SetEnabled(true);
  w->drawing_ = true;
  return w;
}

// Also runs for a window that Open gave up on halfway, hence the null checks. The order matters:
// renderer, context, window, then video.
GameWindow::~GameWindow() {
  engine_.RemoveSystem(this);
  if (drawing_) Drawing::SetEnabled(false);
  if (context_) SDL_GL_MakeCurrent(window_, context_);
  renderer_.reset();  // its GL objects go while the context is current
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (--g_videoUsers == 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GameWindow::UpdateSize() {
  SDL_GetWindowSize(window_, &windowW_, &windowH_);
  SDL_GL_GetDrawableSize(window_, &drawableW_, &drawableH_);
  // Pixels per window point: 2560 drawable pixels across a 1280-point window give 2. A zero width
  // falls back to 1 rather than dividing by zero.
  float scale = windowW_ > 0 ? float(drawableW_) / float(windowW_) : 1.0f;
  Screen::SetSize(drawableW_, drawableH_, scale);
  events_.SetSizes(windowW_, windowH_, drawableW_, drawableH_);
}

void GameWindow::SetFullscreen(bool on) {
  // The flag changes only when SDL accepts the switch, so a refused one leaves the toggle in step
  // with the real window.
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
  UpdateSize();
}

void GameWindow::PollEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (events_.Handle(e)) {
      case SdlEventTranslator::WindowRequest::Resized: UpdateSize(); break;
      case SdlEventTranslator::WindowRequest::ToggleFullscreen: SetFullscreen(!fullscreen_); break;
      case SdlEventTranslator::WindowRequest::None: break;
    }
  }
  // Runs after the loop so that input queued by this poll takes effect in this tick, not the next.
  input_.PollEvents();
}

void GameWindow::Render() {
  // A minimised window skips drawing unless a capture is waiting.
  if (events_.minimized() && !capture_) return;
  SDL_GL_MakeCurrent(window_, context_);
  renderer_->RenderFrame(drawableW_, drawableH_);
  if (capture_) {
    Image frame;
    // Read before the swap, after which the back buffer's contents are undefined. If the read
    // fails, the capture stays pending for the next frame.
    if (renderer_->ReadPixels(drawableW_, drawableH_, frame)) {
      // Cleared before the call, so the callback may itself request another capture without losing
      // it.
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
