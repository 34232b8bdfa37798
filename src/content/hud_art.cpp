/*
 * Paints the interface's pictures in code, on the CPU, and hands each out as a shared image kept
 * for the life of the process. A public function passes its static slot and a maker to `Once`,
 * which runs the maker only if drawing is on and the slot is still empty. The maker combines small
 * distance functions into shapes and fills them one over another on a `Painter`, so the order of
 * `Fill` calls is the order of layers. `Done` then turns the float buffer into the 8-bit image.
 * Single-shape white icons go through `Icon`.
 */
#include "content/hud_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <map>
#include <mutex>
#include <numbers>
#include <vector>

#include "platform/math.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace content::art {

namespace {

using engine::Color;
using engine::Vec2;

constexpr float kPi = std::numbers::pi_v<float>;

// ---------------------------------------------------------------------------------------------
// [SECTION] Signed-distance painting
//
// Shapes are signed distance functions in picture units (1 = the picture's height; x right, y
// down), negative inside. Each pixel takes the shape's colour by its coverage, so every edge is
// anti-aliased at the picture's resolution.

using Sdf = std::function<float(Vec2)>;
using Shade = std::function<Color(Vec2)>;

// Collects layers in a float buffer and converts to bytes once, in `Done`, so stacking many
// translucent fills adds no 8-bit rounding between them. Nothing painted reaches the image before
// `Done` runs.
class Painter {
 public:
  // The buffer starts as white with zero alpha. The first layer on a pixel replaces that colour
  // completely, and a white icon keeps white in all its pixels, with only the alpha varying along
  // its edges.
  Painter(int width, int height) : image_(std::make_shared<engine::Image>(width, height, engine::Rgba8{255, 255, 255, 0})) {
    buffer_.assign(size_t(width) * size_t(height), Color{1, 1, 1, 0});
  }

  // The picture's width in picture units, since its height is 1. A 150 × 270 picture has 0.556, so
  // its horizontal middle is x = 0.278, not 0.5.
  float aspect() const { return float(image_->width()) / float(image_->height()); }

  // The shade is asked only for pixels the shape touches, and its alpha is multiplied by the
  // coverage: a shadow of alpha 0.4 adds 0.2 where the edge cuts a pixel in half.
  void Fill(const Sdf& shape, const Shade& shade) {
    ForCovered(shape, [&](size_t i, Vec2 p, float coverage) {
      Color c = shade(p);
      Over(buffer_[i], c, c.a * coverage);
    });
  }
  void Fill(const Sdf& shape, Color color) {
    Fill(shape, [color](Vec2) { return color; });
  }
  std::shared_ptr<const engine::Image> Done() {
    const int w = image_->width(), h = image_->height();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) image_->SetPixel(x, y, engine::ToRgba8(buffer_[size_t(y) * size_t(w) + size_t(x)]));
    // Comes after the last `SetPixel`, so the change is announced with all pixels in place. The
    // returned pointer shares the painter's own image rather than a copy.
    image_->MarkChanged();
    return image_;
  }

 private:
  // Calls `visit` for every pixel the shape covers at least partly. Blocks of pixels whose centre
  // lies farther from the shape than the block's half diagonal are skipped without a look: every
  // distance used here is exact or an underestimate, so nothing covered is missed.
  template <class Visit>
  void ForCovered(const Sdf& shape, Visit visit) {
    constexpr int kBlock = 8;
    const int w = image_->width(), h = image_->height();
    const float px = 1.0f / float(h);
    // Half the diagonal of an 8-pixel block is 8 × 0.7071 = 5.66 pixels. The extra pixel leaves
    // room for the soft edge, which reaches half a pixel outside the shape. A smaller reach could
    // cut off edges at block borders.
    const float reach = (float(kBlock) * 0.7072f + 1.0f) * px;
    for (int by = 0; by < h; by += kBlock) {
      for (int bx = 0; bx < w; bx += kBlock) {
        // Blocks at the right and bottom may be cut short, so the centre comes from the clipped
        // bounds: in a picture 150 pixels wide the last block runs from 144 to 150 and its centre
        // is 147.
        Vec2 centre{float(std::min(bx + kBlock, w) + bx) * 0.5f * px, float(std::min(by + kBlock, h) + by) * 0.5f * px};
        // A shape whose function returned more than the true distance would lose whole blocks
        // here. Minimum and maximum of valid distances never overstate it, which is why shapes may
        // be combined that way.
        if (shape(centre) > reach) continue;
        for (int y = by; y < std::min(by + kBlock, h); ++y)
          for (int x = bx; x < std::min(bx + kBlock, w); ++x) {
            Vec2 p{(float(x) + 0.5f) * px, (float(y) + 0.5f) * px};
            // Turns distance into coverage over a ramp one pixel wide: half a pixel inside or
            // deeper gives 1, exactly on the edge 0.5, half a pixel outside 0.
            float coverage = std::clamp(0.5f - shape(p) / px, 0.0f, 1.0f);
            if (coverage > 0) visit(size_t(y) * size_t(w) + size_t(x), p, coverage);
          }
      }
    }
  }

  // Lays colour `c` with opacity `a` over `d`, both with colour not multiplied by alpha, hence the
  // division by the resulting alpha. White at 0.5 over opaque black gives grey 0.5 with alpha 1.
  // The alpha inside `c` is ignored, as `Fill` has already put it into `a`.
  static void Over(Color& d, Color c, float a) {
    float outA = a + d.a * (1 - a);
    // Both alphas can be zero, as at the rim of the glow, and the division below would then give
    // NaN.
    if (outA <= 0) return;
    d.r = (c.r * a + d.r * d.a * (1 - a)) / outA;
    d.g = (c.g * a + d.g * d.a * (1 - a)) / outA;
    d.b = (c.b * a + d.b * d.a * (1 - a)) / outA;
    d.a = outA;
  }

  std::shared_ptr<engine::Image> image_;
  // Row by row from the top, index y × width + x, the same index `ForCovered` passes to its
  // visitor.
  std::vector<Color> buffer_;
};

// Primitives.
Sdf Circle(Vec2 c, float r) {
  return [=](Vec2 p) { return glm::length(p - c) - r; };
}
// The width is centred on the radius: radius 0.4 with width 0.11 covers 0.345 to 0.455 from the
// centre.
Sdf Ring(Vec2 c, float r, float width) {
  return [=](Vec2 p) { return std::abs(glm::length(p - c) - r) - width * 0.5f; };
}
// `half` is the full half size with the rounding included, so a larger radius cuts the corners
// without growing the box. The radius must not exceed the smaller half size.
Sdf Box(Vec2 c, Vec2 half, float radius = 0) {
  return [=](Vec2 p) {
    Vec2 q = glm::abs(p - c) - half + Vec2(radius);
    return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
  };
}
Sdf Capsule(Vec2 a, Vec2 b, float r) {
  return [=](Vec2 p) {
    Vec2 pa = p - a, ba = b - a;
    // Finds the nearest point of the segment. Clamping makes the ends round, reaching `r` past `a`
    // and `b`; the small floor avoids dividing by zero when both points coincide, which leaves a
    // circle.
    float t = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-9f), 0.0f, 1.0f);
    return glm::length(pa - ba * t) - r;
  };
}
// A convex polygon, corners in either winding; `round` rounds it by that radius.
Sdf Polygon(std::vector<Vec2> corners, float round = 0) {
  // Twice the signed area, used only for its sign. With y down, a positive sum means that (e.y,
  // -e.x) points out of the polygon; corners in the other order are reversed to match. Mirrored
  // shapes can therefore list their corners without care for winding.
  float area = 0;
  for (size_t i = 0; i < corners.size(); ++i) {
    Vec2 a = corners[i], b = corners[(i + 1) % corners.size()];
    area += a.x * b.y - b.x * a.y;
  }
  if (area < 0) std::reverse(corners.begin(), corners.end());
  // Shrunk by the rounding radius, then grown back by it.
  return [corners, round](Vec2 p) {
    float inside = -1e9f;
    float outside = 1e9f;
    bool out = false;
    for (size_t i = 0; i < corners.size(); ++i) {
      Vec2 a = corners[i], b = corners[(i + 1) % corners.size()];
      Vec2 e = b - a;
      // Neighbouring corners must differ: an edge of zero length has no normal and would also
      // divide by zero below.
      Vec2 n = glm::normalize(Vec2(e.y, -e.x));
      float side = glm::dot(p - a, n);
      // Inside a convex polygon the largest of these negative values is the distance to the
      // nearest side. Past a reentrant corner this fails, so stars and cogs are assembled from
      // convex pieces.
      inside = std::max(inside, side);
      if (side > 0) out = true;
      float t = std::clamp(glm::dot(p - a, e) / glm::dot(e, e), 0.0f, 1.0f);
      outside = std::min(outside, glm::length(p - (a + e * t)));
    }
    // Outside, the distance to the nearest side is used rather than to its endless line, which
    // keeps corners right. Subtracting `round` moves the outline outward by that amount, so the
    // shape reaches past the given corners.
    return (out ? outside : inside) - round;
  };
}
// An arc of a ring from angle a0 to a1 (radians, clockwise on the picture from +x), round ends.
Sdf Arc(Vec2 c, float r, float a0, float a1, float width) {
  return [=](Vec2 p) {
    Vec2 d = p - c;
    float angle = std::atan2(d.y, d.x);
    float mid = (a0 + a1) * 0.5f, half = (a1 - a0) * 0.5f;
    // `atan2` answers within −π..π while callers pass angles up to 2π, so the difference is
    // wrapped. For an arc centred on 330° a point at −30° gives −360°, wrapped to 0, and counts as
    // inside.
    float rel = std::remainder(angle - mid, 2 * kPi);
    if (std::abs(rel) <= half) return std::abs(glm::length(d) - r) - width * 0.5f;
    Vec2 e0 = c + r * Vec2(std::cos(a0), std::sin(a0));
    Vec2 e1 = c + r * Vec2(std::cos(a1), std::sin(a1));
    return std::min(glm::length(p - e0), glm::length(p - e1)) - width * 0.5f;
  };
}
// Parts built in a loop do not fit an initializer list, so the stars and the cog take the same
// minimum in their own lambdas. With no parts the distance stays huge and nothing is painted.
Sdf Union(std::initializer_list<Sdf> parts) {
  std::vector<Sdf> all(parts);
  return [all](Vec2 p) {
    float d = 1e9f;
    for (const Sdf& s : all) d = std::min(d, s(p));
    return d;
  };
}
// Keeps `a` where it lies outside `b`, by turning `b` inside out and intersecting.
Sdf Minus(Sdf a, Sdf b) {
  return [a, b](Vec2 p) { return std::max(a(p), -b(p)); };
}

// With y down, angles grow clockwise: 0 is right, π/2 is down, −π/2 is the top.
Vec2 Polar(Vec2 c, float r, float angle) { return c + r * Vec2(std::cos(angle), std::sin(angle)); }

// Blends by height only and holds the end colours beyond `y0` and `y1`, which must differ. With
// 0.1 and 0.9, a point at y = 0.5 gets the even mix.
Shade Vertical(Color top, Color bottom, float y0 = 0, float y1 = 1) {
  return [=](Vec2 p) {
    float t = std::clamp((p.y - y0) / (y1 - y0), 0.0f, 1.0f);
    return Color{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t,
                 top.a + (bottom.a - top.a) * t};
  };
}

constexpr Color kWhite{1, 1, 1, 1};

// One picture per process, made on first use. Painting is drawing work: a run that draws no frames
// (headless) gets an unpainted stand-in per picture instead (one transparent pixel, its own for
// each, so the interface is built and behaves the same), and the picture is painted once drawing
// is on.
template <class Make>
ImagePtr Once(ImagePtr& slot, Make make) {
  // These statics exist once per type of `make`, so each picture function has its own mutex and
  // map. A slot must therefore be used from one place only. The lock is held while painting, so
  // two threads cannot paint the same picture twice, and a maker must not ask for its own picture
  // or it would deadlock.
  static std::mutex mutex;
  static std::map<const ImagePtr*, ImagePtr> standIns;
  std::lock_guard lock(mutex);
  if (!engine::Drawing::enabled()) {
    // A picture painted earlier stays in use even if drawing has since been turned off.
    if (slot) return slot;
    ImagePtr& standIn = standIns[&slot];
    if (!standIn) standIn = std::make_shared<const engine::Image>(1, 1);
    return standIn;
  }
  if (!slot) slot = make();
  return slot;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Pictures

ImagePtr MakeCoin() {
  Painter p(128, 128);
  Vec2 c{0.5f, 0.5f};
  p.Fill(Circle(c, 0.47f), Color{0.80f, 0.52f, 0.05f, 1});
  p.Fill(Circle(c, 0.40f), Vertical({1.0f, 0.90f, 0.35f, 1}, {0.96f, 0.66f, 0.10f, 1}, 0.1f, 0.9f));
  p.Fill(Ring(c, 0.33f, 0.025f), Color{0.85f, 0.56f, 0.06f, 1});
  std::vector<Vec2> star;
  for (int i = 0; i < 5; ++i) star.push_back(Polar(c, 0.2f, -kPi / 2 + float(i) * 2 * kPi / 5));
  // A five-pointed star: the inner pentagon and five point triangles.
  std::vector<Vec2> inner;
  // The inner corners are turned by 36° so that each lies midway between two tips.
  for (int i = 0; i < 5; ++i) inner.push_back(Polar(c, 0.08f, -kPi / 2 + kPi / 5 + float(i) * 2 * kPi / 5));
  std::vector<Sdf> parts{Polygon(inner)};
  // Tip `i` stands between inner corners `i` and `i - 1`, with + 4 and % 5 to stay in range: the
  // top tip at −90° joins corner 0 at −54° and corner 4 at −126°.
  for (int i = 0; i < 5; ++i) parts.push_back(Polygon({star[size_t(i)], inner[size_t(i)], inner[size_t((i + 4) % 5)]}));
  Sdf starShape = [parts](Vec2 q) {
    float d = 1e9f;
    for (const Sdf& s : parts) d = std::min(d, s(q));
    return d;
  };
  p.Fill(starShape, Color{0.82f, 0.50f, 0.04f, 1});
  // A highlight across the top left.
  p.Fill(Arc(c, 0.36f, kPi * 1.05f, kPi * 1.45f, 0.035f), Color{1, 1, 0.85f, 0.8f});
  return p.Done();
}

ImagePtr MakeSteeringWheel() {
  Painter p(512, 512);
  Vec2 c{0.5f, 0.5f};
  const Color rubber{0.13f, 0.14f, 0.16f, 1};
  // Soft shadow, rim with a sheen, spokes, hub.
  p.Fill(Ring(c + Vec2(0, 0.012f), 0.405f, 0.12f), Color{0, 0, 0, 0.35f});
  p.Fill(Ring(c, 0.4f, 0.11f), Vertical({0.32f, 0.34f, 0.38f, 1}, {0.09f, 0.10f, 0.12f, 1}, 0.05f, 0.95f));
  p.Fill(Ring(c, 0.4f, 0.06f), Vertical({0.24f, 0.25f, 0.29f, 1}, rubber, 0.05f, 0.95f));
  for (int i = 0; i < 12; ++i) {
    // Marks stand at 15°, 45°, 75° and so on, so none falls under a spoke or the top mark.
    float a = float(i) * 2 * kPi / 12 + kPi / 12;
    p.Fill(Capsule(Polar(c, 0.365f, a), Polar(c, 0.435f, a), 0.006f), Color{0.05f, 0.05f, 0.06f, 0.6f});
  }
  const Color spoke{0.55f, 0.58f, 0.63f, 1};
  Shade spokeShade = Vertical({0.72f, 0.74f, 0.78f, 1}, {0.38f, 0.40f, 0.45f, 1}, 0.35f, 0.85f);
  // Spokes start at the centre and end within the rim's band. They are painted after the rim and
  // before the hub, which hides where they meet.
  p.Fill(Capsule(c, {0.12f, 0.5f}, 0.05f), spokeShade);
  p.Fill(Capsule(c, {0.88f, 0.5f}, 0.05f), spokeShade);
  p.Fill(Capsule(c, {0.5f, 0.88f}, 0.055f), spokeShade);
  (void)spoke;
  p.Fill(Circle(c, 0.15f), Vertical({0.30f, 0.32f, 0.36f, 1}, {0.10f, 0.11f, 0.13f, 1}, 0.35f, 0.65f));
  p.Fill(Ring(c, 0.15f, 0.012f), Color{0.75f, 0.78f, 0.82f, 1});
  p.Fill(Circle(c, 0.075f), Vertical({1.0f, 0.45f, 0.25f, 1}, {0.85f, 0.18f, 0.10f, 1}, 0.43f, 0.57f));
  // The top mark shows how far the wheel is turned.
  p.Fill(Arc(c, 0.4f, -kPi / 2 - 0.09f, -kPi / 2 + 0.09f, 0.1f), Color{1.0f, 0.62f, 0.12f, 1});
  return p.Done();
}

// Sizes across are taken from the aspect, so the wide and the narrow pedal share the code. The
// shadow, shifted down by 0.02, ends at y = 0.98 and still fits in the picture.
ImagePtr MakePedal(int width, int height, int ribs) {
  Painter p(width, height);
  float a = p.aspect();
  Vec2 c{a * 0.5f, 0.5f};
  Vec2 half{a * 0.46f, 0.46f};
  p.Fill(Box(c + Vec2(0, 0.02f), half, 0.09f), Color{0, 0, 0, 0.4f});
  p.Fill(Box(c, half, 0.09f), Vertical({0.58f, 0.61f, 0.66f, 1}, {0.22f, 0.24f, 0.27f, 1}));
  p.Fill(Box(c, half - Vec2(0.035f), 0.065f), Vertical({0.30f, 0.32f, 0.36f, 1}, {0.14f, 0.15f, 0.17f, 1}));
  // The lowest part stays plain for the pedal's caption.
  float top = c.y - half.y + 0.12f, bottom = c.y + half.y - 0.22f;
  for (int i = 0; i < ribs; ++i) {
    // Spreads the ribs evenly from y = 0.16 to 0.74: three of them lie at 0.16, 0.45 and 0.74. The
    // maximum keeps a single rib from dividing by zero and puts it at the top.
    float y = top + (bottom - top) * float(i) / float(std::max(ribs - 1, 1));
    p.Fill(Capsule({c.x - half.x + 0.1f, y}, {c.x + half.x - 0.1f, y}, 0.018f), Color{0.48f, 0.51f, 0.56f, 1});
    // A thin dark line slightly lower, painted over the rib, makes it look raised.
    p.Fill(Capsule({c.x - half.x + 0.1f, y + 0.012f}, {c.x + half.x - 0.1f, y + 0.012f}, 0.006f), Color{0.06f, 0.06f, 0.07f, 0.8f});
  }
  return p.Done();
}

// `speedClass` indexes the colours unchecked and must be 0..2; `SpeedGauge` clamps it before
// calling.
ImagePtr MakeSpeedGauge(int speedClass) {
  Painter p(160, 160);
  Vec2 c{0.5f, 0.6f};
  const Color colours[3] = {{0.22f, 0.56f, 1.0f, 1}, {0.25f, 0.85f, 0.40f, 1}, {1.0f, 0.30f, 0.25f, 1}};
  p.Fill(Circle({0.5f, 0.5f}, 0.48f), Color{0.06f, 0.08f, 0.11f, 0.85f});
  p.Fill(Ring({0.5f, 0.5f}, 0.46f, 0.03f), colours[speedClass]);
  // Three bands from left to right over the top half, the chosen one lit.
  const float start = kPi * 1.0f, span = kPi / 3;
  for (int i = 0; i < 3; ++i) {
    Color band = colours[i];
    if (i != speedClass) band = {band.r * 0.35f, band.g * 0.35f, band.b * 0.35f, 1};
    p.Fill(Arc(c, 0.3f, start + span * float(i) + 0.06f, start + span * float(i + 1) - 0.06f, 0.08f), band);
  }
  // Points at the middle of the chosen band: class 1 gives π + 1.5 × π/3 = 1.5π, straight up.
  float needle = start + span * (float(speedClass) + 0.5f);
  p.Fill(Capsule(c, Polar(c, 0.27f, needle), 0.022f), kWhite);
  p.Fill(Circle(c, 0.055f), kWhite);
  p.Fill(Circle(c, 0.025f), colours[speedClass]);
  return p.Done();
}

ImagePtr MakeTrafficCone() {
  Painter p(128, 128);
  const Color orange{1.0f, 0.45f, 0.08f, 1}, white{0.97f, 0.97f, 0.97f, 1};
  p.Fill(Box({0.5f, 0.88f}, {0.38f, 0.05f}, 0.025f), Color{0.18f, 0.18f, 0.2f, 1});
  Sdf body = Polygon({{0.44f, 0.1f}, {0.56f, 0.1f}, {0.74f, 0.84f}, {0.26f, 0.84f}}, 0.02f);
  p.Fill(body, Vertical({1.0f, 0.55f, 0.15f, 1}, orange, 0.1f, 0.85f));
  auto band = [&](float y0, float y1) {
    // Cuts a level stripe out of the body by intersecting it with y0..y1, so the stripe follows
    // the slanted sides by itself.
    p.Fill([body, y0, y1](Vec2 q) { return std::max(body(q), std::max(y0 - q.y, q.y - y1)); }, white);
  };
  band(0.34f, 0.44f);
  band(0.58f, 0.68f);
  return p.Done();
}

ImagePtr MakeGlow() {
  Painter p(128, 128);
  Vec2 c{0.5f, 0.5f};
  p.Fill(Circle(c, 0.5f), [c](Vec2 q) {
    // Alpha falls with the square of the remaining distance: 1 at the centre, 0.25 halfway, 0 at
    // the rim, so the circle shows no edge.
    float t = std::clamp(glm::length(q - c) / 0.5f, 0.0f, 1.0f);
    return Color{1, 1, 1, (1 - t) * (1 - t)};
  });
  return p.Done();
}

ImagePtr MakeSheen() {
  Painter p(4, 64);
  // A constant −1 is inside everywhere, so the whole picture is filled. Nothing varies across, so
  // four pixels of width are enough.
  p.Fill([](Vec2) { return -1.0f; }, Vertical({1, 1, 1, 1}, {0.78f, 0.78f, 0.78f, 1}));
  return p.Done();
}

// Icons: 128 × 128, white.
ImagePtr Icon(const Sdf& shape) {
  Painter p(128, 128);
  p.Fill(shape, kWhite);
  return p.Done();
}

Sdf Triangle(Vec2 a, Vec2 b, Vec2 c, float round) { return Polygon({a, b, c}, round); }

// An open ring with its head at the upper right, pointing anticlockwise.
Sdf CircleArrow() {
  Vec2 c{0.5f, 0.52f};
  float a0 = -kPi * 0.35f, a1 = kPi * 1.25f;
  Vec2 tip = Polar(c, 0.3f, a0);
  Vec2 dir = Vec2(std::cos(a0 + kPi / 2), std::sin(a0 + kPi / 2));  // along the arc at its start
  Vec2 side = Vec2(std::cos(a0), std::sin(a0));
  // `tip` is the point on the ring where the head sits; its sharp end is 0.16 further back along
  // the circle, and its base 0.04 the other way.
  Sdf head = Triangle(tip - dir * 0.16f, tip + side * 0.14f + dir * 0.04f, tip - side * 0.14f + dir * 0.04f, 0.01f);
  // The ring starts 0.25 radians late, about 0.075 along the circle. Its round end reaches back
  // 0.05 and so ends just beneath the head's base, leaving no gap and not showing through the
  // point.
  return Union({Arc(c, 0.3f, a0 + 0.25f, a1, 0.1f), head});
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] The catalogue

#define CURBSIDE_PICTURE(Name, ...)          \
  ImagePtr Name() {                          \
    static ImagePtr slot;                    \
    return Once(slot, [] { return __VA_ARGS__; }); \
  }

// The maker is a variadic argument because commas inside braces would otherwise split it. Each use
// gets its own static slot and its own lambda type, as `Once` needs. Within the picture `Ring`,
// the inner call with three arguments picks the shape function by overload.
CURBSIDE_PICTURE(Coin, MakeCoin())
CURBSIDE_PICTURE(SteeringWheel, MakeSteeringWheel())
CURBSIDE_PICTURE(GasPedal, MakePedal(150, 270, 6))
CURBSIDE_PICTURE(BrakePedal, MakePedal(264, 240, 3))
CURBSIDE_PICTURE(Glow, MakeGlow())
CURBSIDE_PICTURE(TrafficCone, MakeTrafficCone())
CURBSIDE_PICTURE(Sheen, MakeSheen())
CURBSIDE_PICTURE(Ring, Icon(Ring({0.5f, 0.5f}, 0.48f, 0.03f)))

ImagePtr SpeedGauge(int speedClass) {
  static ImagePtr slots[3];
  // Clamped before choosing the slot, so an out-of-range class shares the picture of the nearest
  // valid one: 5 gives the same image as 2.
  int i = std::clamp(speedClass, 0, 2);
  return Once(slots[i], [i] { return MakeSpeedGauge(i); });
}

CURBSIDE_PICTURE(PauseIcon, Icon(Union({Box({0.36f, 0.5f}, {0.08f, 0.3f}, 0.04f), Box({0.64f, 0.5f}, {0.08f, 0.3f}, 0.04f)})))

ImagePtr CogIcon() {
  static ImagePtr slot;
  return Once(slot, [] {
    Vec2 c{0.5f, 0.5f};
    std::vector<Sdf> teeth;
    for (int i = 0; i < 8; ++i) {
      float a = float(i) * kPi / 4;
      Vec2 d{std::cos(a), std::sin(a)}, n{-d.y, d.x};
      Vec2 o = c + d * 0.34f;
      // A tooth runs from radius 0.26 to 0.42 and narrows outwards. Its root lies under the disc
      // of radius 0.29, so no seam shows.
      teeth.push_back(Polygon({o + n * 0.075f - d * 0.08f, o + n * 0.055f + d * 0.08f, o - n * 0.055f + d * 0.08f,
                               o - n * 0.075f - d * 0.08f},
                              0.01f));
    }
    Sdf body = [teeth, c](Vec2 p) {
      float d = glm::length(p - c) - 0.29f;
      for (const Sdf& t : teeth) d = std::min(d, t(p));
      return d;
    };
    // The hole is cut last, from disc and teeth together.
    return Icon(Minus(body, Circle(c, 0.12f)));
  });
}

CURBSIDE_PICTURE(RespawnIcon, Icon(Union({CircleArrow(), Circle({0.5f, 0.52f}, 0.07f)})))

ImagePtr ClockIcon() {
  static ImagePtr slot;
  return Once(slot, [] {
    // The centre is set low to leave room for the knob above the face.
    Vec2 c{0.5f, 0.55f};
    Sdf face = Minus(Circle(c, 0.36f), Circle(c, 0.28f));
    Sdf hands = Union({Capsule(c, c + Vec2(0, -0.2f), 0.035f), Capsule(c, c + Vec2(0.14f, 0.06f), 0.035f)});
    Sdf knob = Union({Box({0.5f, 0.13f}, {0.09f, 0.035f}, 0.02f), Box({0.5f, 0.17f}, {0.035f, 0.04f})});
    Sdf side = Capsule({0.77f, 0.25f}, {0.83f, 0.19f}, 0.035f);
    return Icon(Union({face, hands, knob, side}));
  });
}

ImagePtr ArrowIcon(bool right) {
  static ImagePtr slots[2];
  return Once(slots[right ? 1 : 0], [right] {
    // Swapping the two x values mirrors the triangle and with it the winding, which `Polygon`
    // evens out.
    float tip = right ? 0.8f : 0.2f, back = right ? 0.3f : 0.7f;
    return Icon(Triangle({tip, 0.5f}, {back, 0.2f}, {back, 0.8f}, 0.05f));
  });
}

ImagePtr SteeringIcon() {
  static ImagePtr slot;
  return Once(slot, [] {
    Vec2 c{0.5f, 0.5f};
    return Icon(Union({Ring(c, 0.33f, 0.1f), Circle(c, 0.1f), Capsule(c, {0.2f, 0.5f}, 0.045f),
                       Capsule(c, {0.8f, 0.5f}, 0.045f), Capsule(c, {0.5f, 0.8f}, 0.045f)}));
  });
}

CURBSIDE_PICTURE(ArrowsIcon, Icon(Union({Triangle({0.08f, 0.5f}, {0.42f, 0.26f}, {0.42f, 0.74f}, 0.03f),
                                         Triangle({0.92f, 0.5f}, {0.58f, 0.26f}, {0.58f, 0.74f}, 0.03f)})))

ImagePtr StarIcon() {
  static ImagePtr slot;
  return Once(slot, [] {
    // Set below the middle because the top tip rises 0.46 while the lower tips drop only 0.37;
    // this way the star looks centred.
    Vec2 c{0.5f, 0.54f};
    std::vector<Vec2> outer, inner;
    for (int i = 0; i < 5; ++i) {
      outer.push_back(Polar(c, 0.46f, -kPi / 2 + float(i) * 2 * kPi / 5));
      inner.push_back(Polar(c, 0.19f, -kPi / 2 + kPi / 5 + float(i) * 2 * kPi / 5));
    }
    std::vector<Sdf> parts{Polygon(inner, 0.0f)};
    // The rounding softens the tips and also pushes each triangle slightly over the pentagon, so
    // the shared side leaves no half-covered line.
    for (int i = 0; i < 5; ++i) parts.push_back(Polygon({outer[size_t(i)], inner[size_t(i)], inner[size_t((i + 4) % 5)]}, 0.015f));
    return Icon([parts](Vec2 p) {
      float d = 1e9f;
      for (const Sdf& s : parts) d = std::min(d, s(p));
      return d;
    });
  });
}

// In the icons that follow, the nesting decides what a hole cuts. `CameraIcon` subtracts a ring,
// so a solid disc of radius 0.1 remains as the lens. `HomeIcon` subtracts the door from the walls
// alone, before the roof is added, and the door reaches to y = 0.86, below the walls' 0.84, so the
// doorway is open at the bottom.
CURBSIDE_PICTURE(PlayIcon, Icon(Triangle({0.3f, 0.2f}, {0.3f, 0.8f}, {0.8f, 0.5f}, 0.05f)))
CURBSIDE_PICTURE(RestartIcon, Icon(CircleArrow()))
// A camera: body, viewfinder bump and lens.
CURBSIDE_PICTURE(CameraIcon, Icon(Minus(Union({Box({0.5f, 0.56f}, {0.36f, 0.24f}, 0.06f), Box({0.36f, 0.28f}, {0.1f, 0.06f}, 0.02f)}),
                                        Ring({0.5f, 0.56f}, 0.13f, 0.06f))))
CURBSIDE_PICTURE(HomeIcon, Icon(Union({Triangle({0.5f, 0.14f}, {0.1f, 0.5f}, {0.9f, 0.5f}, 0.03f),
                                       Minus(Box({0.5f, 0.64f}, {0.26f, 0.2f}, 0.03f), Box({0.5f, 0.74f}, {0.08f, 0.12f}, 0.02f))})))
CURBSIDE_PICTURE(VideoIcon, Icon(Union({Box({0.4f, 0.5f}, {0.28f, 0.21f}, 0.07f),
                                        Triangle({0.66f, 0.5f}, {0.92f, 0.3f}, {0.92f, 0.7f}, 0.03f)})))
CURBSIDE_PICTURE(SkipIcon, Icon(Union({Triangle({0.14f, 0.24f}, {0.14f, 0.76f}, {0.5f, 0.5f}, 0.03f),
                                       Triangle({0.46f, 0.24f}, {0.46f, 0.76f}, {0.82f, 0.5f}, 0.03f),
                                       Box({0.86f, 0.5f}, {0.045f, 0.26f}, 0.02f)})))
CURBSIDE_PICTURE(HeartIcon, Icon(Union({Circle({0.335f, 0.36f}, 0.2f), Circle({0.665f, 0.36f}, 0.2f),
                                        Triangle({0.15f, 0.44f}, {0.85f, 0.44f}, {0.5f, 0.88f}, 0.03f)})))
CURBSIDE_PICTURE(MusicIcon, Icon(Union({Circle({0.3f, 0.74f}, 0.12f), Circle({0.72f, 0.66f}, 0.12f),
                                        Capsule({0.4f, 0.74f}, {0.4f, 0.2f}, 0.04f), Capsule({0.82f, 0.66f}, {0.82f, 0.12f}, 0.04f),
                                        Polygon({{0.36f, 0.16f}, {0.86f, 0.06f}, {0.86f, 0.22f}, {0.36f, 0.32f}}, 0.01f)})))
CURBSIDE_PICTURE(SpeakerIcon, Icon(Union({Box({0.22f, 0.5f}, {0.1f, 0.13f}, 0.02f),
                                          Polygon({{0.2f, 0.4f}, {0.5f, 0.16f}, {0.5f, 0.84f}, {0.2f, 0.6f}}, 0.02f),
                                          Arc({0.5f, 0.5f}, 0.17f, -kPi / 4, kPi / 4, 0.06f),
                                          Arc({0.5f, 0.5f}, 0.31f, -kPi / 3.2f, kPi / 3.2f, 0.06f)})))
CURBSIDE_PICTURE(HandIcon, Icon(Union({Capsule({0.42f, 0.12f}, {0.42f, 0.5f}, 0.075f),
                                       Box({0.55f, 0.66f}, {0.22f, 0.2f}, 0.1f),
                                       Capsule({0.56f, 0.42f}, {0.56f, 0.56f}, 0.065f),
                                       Capsule({0.68f, 0.45f}, {0.68f, 0.58f}, 0.06f),
                                       Capsule({0.26f, 0.56f}, {0.36f, 0.68f}, 0.06f)})))

#undef CURBSIDE_PICTURE

}  // namespace content::art
