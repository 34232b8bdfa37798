// The desktop window: an SDL2 window with an OpenGL 3.3 core context, its Renderer, and the input
// and focus events it turns into engine input (InputSystem) and the game's pause and focus hooks.
//
//   engine::Engine engine;
//   auto window = engine::GameWindow::Open(engine, {});   // null when there is no display or GL 3.3
//   engine::WindowedRunner(engine, *window).Run();         // real frame times until quit
//
// Keys: F11 (or Alt+Enter) toggles full screen; Escape is the phone's back button; closing the
// window asks the engine to quit. Losing focus sends focus(false) and releases held keys and
// fingers; minimising (or going to the background on a phone) sends pause(true), restoring
// pause(false).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/image.h"
#include "runtime/engine.h"
#include "runtime/input_system.h"
#include "runtime/renderer.h"
#include "runtime/sdl_events.h"

struct SDL_Window;

namespace engine {

struct WindowOptions {
  std::string title = "Curbside";
  int width = 1280, height = 720;  // window size in points; 16:9 landscape
  bool fullscreen = false;
  bool resizable = true;
  bool vsync = true;
  bool hidden = false;  // for off-screen captures
  bool gles = false;    // an OpenGL ES 3.0 context (the phones' API) instead of desktop 3.3 core
  RendererOptions renderer;
};

class GameWindow : public EngineSystem {
 public:
  // Opens the window and adds it to the engine (it removes itself when destroyed). Logs and gives
  // null when no video device or no OpenGL 3.3 context can be had.
  static std::unique_ptr<GameWindow> Open(Engine& engine, const WindowOptions& options = {});
  // False when no window would be seen: no video device, or SDL fell back to a video driver that
  // draws nowhere (offscreen, dummy, evdev) because there is no X11 or Wayland display. A driver
  // chosen by SDL_VIDEODRIVER counts as a display: whoever set it wanted it.
  static bool HasDisplay();
  ~GameWindow() override;
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  void PollEvents() override;
  void Render() override;

  InputSystem& input() { return input_; }
  Renderer& renderer() { return *renderer_; }
  int drawableWidth() const { return drawableW_; }
  int drawableHeight() const { return drawableH_; }
  void SetFullscreen(bool on);
  bool fullscreen() const { return fullscreen_; }
  long long framesDrawn() const { return framesDrawn_; }

  // Called with the next drawn frame (scene and interface) before it is shown.
  void CaptureNextFrame(std::function<void(const Image&)> onFrame) { capture_ = std::move(onFrame); }
  // Called after every drawn frame, once it has been handed to the display.
  void SetFrameDrawnListener(std::function<void()> listener) { frameDrawn_ = std::move(listener); }

 private:
  GameWindow(Engine& engine) : engine_(engine), events_(engine, input_) {}
  void UpdateSize();

  Engine& engine_;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  InputSystem input_;
  SdlEventTranslator events_;
  int windowW_ = 0, windowH_ = 0, drawableW_ = 0, drawableH_ = 0;
  bool fullscreen_ = false;
  bool drawing_ = false;  // this window switched drawing on
  long long framesDrawn_ = 0;
  std::function<void(const Image&)> capture_;
  std::function<void()> frameDrawn_;
};

}  // namespace engine
