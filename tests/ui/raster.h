// A small software rasteriser for interface draw lists: what the renderer would show, without a GPU
// (pixel centres, bilinear texture filtering, straight-alpha blending over an opaque background).
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/ui_draw.h"

namespace uitest {

// Pixels are stored row by row from the top, with y pointing down: in a canvas 1280 wide, (3, 2)
// is at index 2 * 1280 + 3 = 2563. At does no range check, so callers must stay inside the canvas.
struct Canvas {
  int width, height;
  std::vector<engine::Color> pixels;
  Canvas(int w, int h, engine::Color background) : width(w), height(h), pixels(size_t(w) * size_t(h), background) {}
  engine::Color At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// The image must not be empty, since the clamp needs an upper bound of at least 0; Rasterise skips
// empty textures before it calls this.
inline engine::Color Sample(const engine::Image& image, engine::Vec2 uv, bool smooth) {
  auto texel = [&](int x, int y) {
    x = std::clamp(x, 0, image.width() - 1);
    y = std::clamp(y, 0, image.height() - 1);
    engine::Rgba8 p = image.GetPixel(x, y);
    return glm::vec4(p.r, p.g, p.b, p.a) / 255.0f;
  };
  // Taking off half a texel puts texel centres on whole numbers. With 4 texels, u = 0.5 gives 1.5,
  // halfway between texels 1 and 2.
  float fx = uv.x * float(image.width()) - 0.5f, fy = uv.y * float(image.height()) - 0.5f;
  glm::vec4 c;
  if (!smooth) {
    c = texel(int(std::floor(fx + 0.5f)), int(std::floor(fy + 0.5f)));
  } else {
    // Floor, not a cast alone, because fx can be negative. At u = 0 it is -0.5, giving x0 = -1 and
    // tx = 0.5, and the clamp turns both neighbours into texel 0.
    int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    float tx = fx - float(x0), ty = fy - float(y0);
    c = glm::mix(glm::mix(texel(x0, y0), texel(x0 + 1, y0), tx), glm::mix(texel(x0, y0 + 1), texel(x0 + 1, y0 + 1), tx), ty);
  }
  return {c.r, c.g, c.b, c.a};
}

// Batches blend into the canvas in list order, so later ones cover earlier ones.
inline void Rasterise(const engine::UiDrawList& list, Canvas& canvas) {
  using engine::Vec2;
  for (const engine::UiDrawBatch& batch : list) {
    float cx0 = 0, cy0 = 0, cx1 = float(canvas.width), cy1 = float(canvas.height);
    if (batch.clip) {
      cx0 = std::max(cx0, batch.clip->x);
      cy0 = std::max(cy0, batch.clip->y);
      cx1 = std::min(cx1, batch.clip->x + batch.clip->width);
      cy1 = std::min(cy1, batch.clip->y + batch.clip->height);
    }
    // Vertices come in threes; an incomplete group at the end is ignored.
    for (size_t t = 0; t + 2 < batch.vertices.size(); t += 3) {
      const engine::UiVertex& a = batch.vertices[t];
      const engine::UiVertex& b = batch.vertices[t + 1];
      const engine::UiVertex& c = batch.vertices[t + 2];
      auto edge = [](Vec2 p, Vec2 q, Vec2 r) { return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x); };
      float area = edge(a.position, b.position, c.position);
      // Skips triangles without area, as the weights below divide by it.
      if (std::abs(area) < 1e-8f) continue;
      Vec2 lo = glm::min(a.position, glm::min(b.position, c.position));
      Vec2 hi = glm::max(a.position, glm::max(b.position, c.position));
      // The box is rounded outwards and its end is exclusive: x from 10.2 to 12.6 visits pixels
      // 10, 11 and 12.
      int x0 = std::max(int(std::floor(std::max(lo.x, cx0))), 0), x1 = std::min(int(std::ceil(std::min(hi.x, cx1))), canvas.width);
      int y0 = std::max(int(std::floor(std::max(lo.y, cy0))), 0), y1 = std::min(int(std::ceil(std::min(hi.y, cy1))), canvas.height);
      for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
          Vec2 p{float(x) + 0.5f, float(y) + 0.5f};
          if (p.x < cx0 || p.x >= cx1 || p.y < cy0 || p.y >= cy1) continue;
          // Nudged off exact edges so a pixel on an edge shared by two triangles is drawn once.
          p += Vec2(1.3e-4f, 2.9e-4f);
          // Dividing by the signed area makes the weights positive inside for either winding
          // order.
          float wa = edge(b.position, c.position, p) / area, wb = edge(c.position, a.position, p) / area;
          float wc = 1 - wa - wb;
          if (wa < 0 || wb < 0 || wc < 0) continue;
          Vec2 uv = a.uv * wa + b.uv * wb + c.uv * wc;
          engine::Color col{a.color.r * wa + b.color.r * wb + c.color.r * wc, a.color.g * wa + b.color.g * wb + c.color.g * wc,
                            a.color.b * wa + b.color.b * wb + c.color.b * wc, a.color.a * wa + b.color.a * wb + c.color.a * wc};
          if (batch.texture && !batch.texture->empty()) {
            engine::Color s = Sample(*batch.texture, uv, batch.smooth);
            col = {col.r * s.r, col.g * s.g, col.b * s.b, col.a * s.a};
          }
          engine::Color& d = canvas.pixels[size_t(y) * size_t(canvas.width) + size_t(x)];
          // White at alpha 0.25 over 0.4 gives 0.25 + 0.4 * 0.75 = 0.55. The result is stored as
          // opaque.
          d = {col.r * col.a + d.r * (1 - col.a), col.g * col.a + d.g * (1 - col.a), col.b * col.a + d.b * (1 - col.a), 1};
        }
      }
    }
  }
}

}  // namespace uitest
