// A picture in memory: RGBA8 pixels, row 0 at the top. Procedural textures, the interface layer and
// the renderer share it. The renderer keeps a GPU copy per image and uploads again whenever
// `version()` has risen since its last upload, so whoever edits pixels calls MarkChanged().
//
// Texture coordinates used with an image everywhere in the game: (0, 0) is the top-left corner of
// pixel (0, 0), (1, 1) the bottom-right corner of the last pixel.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

struct Rgba8 {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

class Image {
 public:
  Image() = default;
  Image(int width, int height, Rgba8 fill = {}) { Reset(width, height, fill); }

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ == 0 || height_ == 0; }

  // width × height × 4 bytes, RGBA, rows top to bottom, no padding.
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  // Direct access for bulk writes; call MarkChanged() when done.
  std::vector<uint8_t>& mutablePixels() { return pixels_; }

  // Rises with every change; a new image starts at 1.
  uint64_t version() const { return version_; }
  void MarkChanged() { ++version_; }

  // Resizes and fills; a negative size counts as 0.
  void Reset(int width, int height, Rgba8 fill = {}) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_.resize(size_t(width_) * size_t(height_) * 4);
    for (size_t i = 0; i < pixels_.size(); i += 4) {
      pixels_[i] = fill.r;
      pixels_[i + 1] = fill.g;
      pixels_[i + 2] = fill.b;
      pixels_[i + 3] = fill.a;
    }
    MarkChanged();
  }

  // Out-of-range reads give transparent black; out-of-range writes are ignored.
  Rgba8 GetPixel(int x, int y) const {
    if (!Contains(x, y)) return {0, 0, 0, 0};
    const uint8_t* p = &pixels_[Offset(x, y)];
    return {p[0], p[1], p[2], p[3]};
  }
  // Does not bump the version (writes come in bulk); call MarkChanged() after the last one.
  void SetPixel(int x, int y, Rgba8 c) {
    if (!Contains(x, y)) return;
    uint8_t* p = &pixels_[Offset(x, y)];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
  }

 private:
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  size_t Offset(int x, int y) const { return (size_t(y) * size_t(width_) + size_t(x)) * 4; }

  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
  uint64_t version_ = 0;
};

}  // namespace engine
