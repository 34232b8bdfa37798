// Writes the icon pictures of the promotion catalogue (assets/promotions/*.png): simple drawn
// badges, one per game, so that no picture comes from elsewhere.
//   build/tools/make_promotion_icons [FOLDER]   (default: the source tree's assets/promotions)
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/image.h"
#include "runtime/png_writer.h"

namespace {

using engine::Image;
using engine::Rgba8;

constexpr int kSize = 256;

void Disc(Image& img, float cx, float cy, float r, Rgba8 c) {
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      if (std::hypot(x + 0.5f - cx, y + 0.5f - cy) <= r) img.SetPixel(x, y, c);
}

// Paints only inside the icon's rounded square (where something is drawn already).
void Box(Image& img, int x0, int y0, int x1, int y1, Rgba8 c) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (img.GetPixel(x, y).a != 0) img.SetPixel(x, y, c);
}

// A rounded square in the game's colour with a picture drawn by `draw`.
template <class Draw>
bool Icon(const std::string& path, Rgba8 background, Draw draw) {
  Image img(kSize, kSize, {0, 0, 0, 0});
  const float radius = 48;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      float dx = std::max(0.0f, std::max(radius - (x + 0.5f), (x + 0.5f) - (kSize - radius)));
      float dy = std::max(0.0f, std::max(radius - (y + 0.5f), (y + 0.5f) - (kSize - radius)));
      if (dx * dx + dy * dy <= radius * radius) img.SetPixel(x, y, background);
    }
  draw(img);
  img.MarkChanged();
  return engine::WritePng(img, path);
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : std::string(CURBSIDE_ASSET_DIR) + "/promotions";
  const Rgba8 white{255, 255, 255, 255}, dark{30, 34, 48, 255};
  bool ok = true;
  // A tug boat on the water.
  ok &= Icon(dir + "/harbour_tug.png", {38, 120, 200, 255}, [&](Image& img) {
    Box(img, 40, 170, 216, 200, {20, 70, 140, 255});
    Box(img, 60, 130, 200, 170, {230, 70, 60, 255});
    Box(img, 100, 90, 160, 130, white);
    Box(img, 120, 60, 136, 90, dark);
  });
  // A snow plough: a blade and a cab on snow.
  ok &= Icon(dir + "/snow_plough.png", {120, 170, 220, 255}, [&](Image& img) {
    Box(img, 0, 190, kSize, kSize, white);
    Box(img, 90, 110, 190, 170, {250, 170, 30, 255});
    Box(img, 40, 130, 90, 180, {90, 90, 100, 255});
    Disc(img, 120, 180, 18, dark);
    Disc(img, 170, 180, 18, dark);
  });
  // A tow truck's hook and a star.
  ok &= Icon(dir + "/tow_yard.png", {60, 160, 90, 255}, [&](Image& img) {
    Box(img, 60, 140, 200, 180, {250, 200, 40, 255});
    Box(img, 170, 60, 182, 140, dark);
    Box(img, 120, 60, 182, 72, dark);
    Disc(img, 90, 185, 20, dark);
    Disc(img, 170, 185, 20, dark);
  });
  std::printf("%s\n", ok ? "icons written" : "an icon could not be written");
  return ok ? 0 : 1;
}
