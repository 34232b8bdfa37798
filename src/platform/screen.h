// The size of the screen the game draws to, in drawable pixels. The window updates it when it
// opens and on every resize; headless runs keep the default 1280×720 (16:9 landscape), so layout
// code works the same without a window.
#pragma once

namespace engine {

struct Screen {
  static int width() { return Size().w; }
  static int height() { return Size().h; }
  // Drawable pixels per window point (2 on a typical high-DPI display).
  static float pixelsPerPoint() { return Size().scale; }
  // Set by the window (or a test).
  static void SetSize(int width, int height, float pixelsPerPoint = 1.0f) { Size() = {width, height, pixelsPerPoint}; }

 private:
  struct Dims {
    int w = 1280, h = 720;
    float scale = 1.0f;
  };
  static Dims& Size() {
    static Dims dims;
    return dims;
  }
};

}  // namespace engine
