// Textures made in code. Noise is lattice value noise with a period, so tiling textures wrap
// without seams; shapes (markings, letters, rims) are drawn from signed distances with one pixel
// of anti-aliasing. Results are cached per argument set: asking twice gives the same texture.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <glm/gtc/constants.hpp>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "platform/procedural.h"

namespace engine::procedural {

namespace {

// ---------------------------------------------------------------------------------------------
// [SECTION] Noise and colour helpers

uint32_t HashU(int x, int y, uint32_t seed) {
  // Unsigned arithmetic wraps by definition, so negative coordinates are fine here. The shift and
  // multiply steps spread each input bit so that neighbouring cells get unrelated values.
  uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return h;
}
// Dropping 8 bits leaves 24, which a float holds exactly. The largest result is 16777215/16777216,
// so the value lies in [0, 1) and never reaches 1.
float Hash(int x, int y, uint32_t seed) { return float(HashU(x, y, seed) >> 8) * (1.0f / 16777216.0f); }

// The remainder in C++ keeps the sign of v, hence the second step: for v = -1 and period 4, -1
// becomes 3 rather than a negative index. The period must not be zero.
int Wrap(int v, int period) { return ((v % period) + period) % period; }

// The lattice of one (period, seed), made once: a noise lookup is then four loads instead of four
// hashes (texture generation is on the start-up path).
const float* Lattice(int period, uint32_t seed) {
  // The returned pointer aims into `values`. Growing the cache moves the entries but not their
  // float buffers, so a pointer stays good until its own entry is erased; Noise finishes with it
  // before asking for another.
  struct Entry {
    int period;
    uint32_t seed;
    std::vector<float> values;
  };
  // A texture uses a dozen lattices at most; the last one asked for is checked first.
  thread_local std::vector<Entry> cache;
  // Thread-local like the cache, so threads making textures side by side share no lattice and need
  // no lock.
  thread_local size_t last = 0;
  // Successive pixels often repeat the same lattice, which makes this the short path. The size
  // test covers the first call, when the cache is still empty.
  if (last < cache.size() && cache[last].period == period && cache[last].seed == seed) return cache[last].values.data();
  for (size_t i = 0; i < cache.size(); ++i)
    if (cache[i].period == period && cache[i].seed == seed) {
      last = i;
      return cache[i].values.data();
    }
  // The entry made first goes, not the one least recently used. This shifts the others down, so
  // `last` is wrong until it is set again below.
  if (cache.size() >= 64) cache.erase(cache.begin());
  Entry e{period, seed, std::vector<float>(size_t(period) * size_t(period))};
  for (int y = 0; y < period; ++y)
    for (int x = 0; x < period; ++x) e.values[size_t(y) * size_t(period) + size_t(x)] = Hash(x, y, seed);
  cache.push_back(std::move(e));
  last = cache.size() - 1;
  return cache[last].values.data();
}

// Smooth value noise on a lattice of `period` cells across [0, 1) of u and v.
float Noise(float u, float v, int period, uint32_t seed) {
  // Finds the cell holding the point and blends its four corner values. With period 4, u = 0.9
  // gives x = 3.6: the left column is 3 and the right one wraps to 0, which is what makes the tile
  // seamless.
  const float* lattice = Lattice(period, seed);
  float x = u * float(period), y = v * float(period);
  float fx0 = std::floor(x), fy0 = std::floor(y);
  float fx = x - fx0, fy = y - fy0;
  int x0 = Wrap(int(fx0), period), y0 = Wrap(int(fy0), period);
  int x1 = x0 + 1 == period ? 0 : x0 + 1, y1 = y0 + 1 == period ? 0 : y0 + 1;
  // The smoothing curve has zero slope at 0 and 1, so no creases show along the lattice lines as
  // plain linear blending would leave.
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  const float* r0 = lattice + size_t(y0) * size_t(period);
  const float* r1 = lattice + size_t(y1) * size_t(period);
  float a = r0[x0], b = r0[x1], c = r1[x0], d = r1[x1];
  return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

// Sums octaves, each with twice the cells and half the weight of the one before. Doubling a whole
// period keeps it whole, so the sum tiles as Noise does. The seed shift stops octaves from sharing
// a pattern.
float Fbm(float u, float v, int period, int octaves, uint32_t seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * Noise(u, v, period << o, seed + uint32_t(o) * 101u);
    norm += amp;
    amp *= 0.5f;
  }
  // Dividing by the summed weights brings the result back to 0..1: three octaves weigh 0.5 + 0.25
  // + 0.125 = 0.875. At least one octave is needed, or this is 0/0.
  return sum / norm;
}

struct Rgb {
  float r, g, b;
};
Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb Scale(Rgb a, float s) { return {a.r * s, a.g * s, a.b * s}; }
Rgb FromByte(Rgba8 c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f}; }
// Adding 0.5 before the cast rounds to nearest: 0.5 becomes 127.5, then 128. The clamp lets
// callers brighten colours past 1 without the byte wrapping.
uint8_t ToByte(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

void Put(Image& img, int x, int y, Rgb c, float a = 1) { img.SetPixel(x, y, {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(a)}); }

// Coverage of a shape from its signed distance in pixels (negative inside).
float Cover(float sdPixels) { return std::clamp(0.5f - sdPixels, 0.0f, 1.0f); }

// (cx, cy) is the centre and (hx, hy) the half-size. Outside, the first term is the distance to
// the nearest edge or corner; inside, that term is zero and the second gives minus the distance to
// the nearest edge.
float SdBox(float px, float py, float cx, float cy, float hx, float hy) {
  float dx = std::abs(px - cx) - hx, dy = std::abs(py - cy) - hy;
  float ox = std::max(dx, 0.0f), oy = std::max(dy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(dx, dy), 0.0f);
}

// Unsigned distance to the nearest point of the segment. Clamping h to the ends gives round caps,
// and callers subtract a radius to turn the line into a stroke. The 1e-9 floor avoids 0/0 when
// both ends coincide.
float SdSegment(float px, float py, float ax, float ay, float bx, float by) {
  float pax = px - ax, pay = py - ay, bax = bx - ax, bay = by - ay;
  float h = std::clamp((pax * bax + pay * bay) / std::max(bax * bax + bay * bay, 1e-9f), 0.0f, 1.0f);
  float dx = pax - bax * h, dy = pay - bay * h;
  return std::sqrt(dx * dx + dy * dy);
}

template <class Fn>
void ForEachPixel(Image& img, Fn&& fn) {
  // u and v are taken at pixel centres, so they stay strictly between 0 and 1. Code that computes
  // int(u * 2) relies on this to get only 0 or 1.
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) fn(x, y, (float(x) + 0.5f) / float(img.width()), (float(y) + 0.5f) / float(img.height()));
}

TexturePtr Make(std::shared_ptr<Image> img, std::string name, TextureWrap wrap = TextureWrap::Repeat) {
  img->MarkChanged();
  auto t = std::make_shared<Texture>(std::move(img), std::move(name));
  t->wrap = wrap;
  return t;
}

// Cache of made textures by name and arguments.
// The first asker makes the texture (outside the lock, so several can be made at once by
// PrewarmTextures); later askers wait for it.
TexturePtr Cached(const std::string& key, const std::function<TexturePtr()>& make) {
  // The cache has no eviction: each texture asked for stays alive for the rest of the run.
  static std::mutex mutex;
  static std::map<std::string, std::shared_future<TexturePtr>> cache;
  std::promise<TexturePtr> promise;
  {
    std::lock_guard lock(mutex);
    auto it = cache.find(key);
    if (it != cache.end()) {
      std::shared_future<TexturePtr> ready = it->second;
      return ready.get();
    }
    // The future goes in before the texture exists, under the same lock as the lookup, so two
    // threads can't both become the maker of one key. A `make` that asked for its own key would
    // wait forever.
    cache.emplace(key, promise.get_future().share());
  }
  TexturePtr t = make();
  // Releases the threads waiting on this key's shared future.
  promise.set_value(t);
  return t;
}

// The separators keep argument lists apart: {1, 23} gives ":1:23" and {12, 3} gives ":12:3". An
// argument that changes the picture must be in the key, or a call would get another call's
// texture.
std::string Key(const char* kind, std::initializer_list<long long> args) {
  std::string k = kind;
  for (long long a : args) k += ":" + std::to_string(a);
  return k;
}

// Worn paint: mostly opaque, with scuffs where the noise is low.
float PaintWear(float u, float v, uint32_t seed) {
  // Noise below 0.28 gives bare ground and above about 0.61 full paint, with a ramp between.
  // Roughly 7% of the fine cells are then cut to 35%, and the last factor keeps the paint from
  // going beyond 0.94 opaque.
  float n = Fbm(u, v, 8, 4, seed);
  float specks = Hash(int(u * 997), int(v * 991), seed + 9);
  float a = std::clamp((n - 0.28f) * 3.0f, 0.0f, 1.0f);
  return a * (specks < 0.07f ? 0.35f : 1.0f) * 0.94f;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] Ground

void PrewarmTextures() {
  static std::once_flag once;
  // A caller arriving while another thread is inside waits for it to finish, so the textures are
  // ready on return for each caller.
  std::call_once(once, [] {
  // Made side by side on threads of their own; returns when all are done.
  std::vector<std::function<void()>> jobs = {
      [] { Asphalt(); }, [] { Concrete(); }, [] { Grass(); }, [] { Roof(); },
      [] { BayLines(); ParkingSpotMarker(); PaintedLine(); Hatching(); GuideArrow(); },
      [] { for (int i = 0; i < kRimStyles; ++i) RimTexture(i); },
  };
  // The snow looks are left to the snow levels that ask for them.
  for (int look = int(FacadeLook::Snow) + 1; look < int(FacadeLook::Count); ++look) jobs.push_back([look] { BuildingFacade(FacadeLook(look)); });
  std::vector<std::thread> threads;
  // One thread per job. Each fills its own lattice cache, which is released when the thread ends.
  for (auto& job : jobs) threads.emplace_back(job);
  // Joining is required: destroying a std::thread that is still joinable ends the program.
  for (auto& t : threads) t.join();
  });
}

TexturePtr Asphalt(int size, uint32_t seed) {
  // Capturing by reference is fine here and in the makers below, because Cached runs the lambda
  // before it returns and keeps only the texture.
  return Cached(Key("asphalt", {size, seed}), [&] {
    auto img = std::make_shared<Image>(size, size);
    ForEachPixel(*img, [&](int x, int y, float u, float v) {
      float broad = Fbm(u, v, 4, 3, seed);
      float grain = Fbm(u, v, 64, 2, seed + 7);
      float fine = Hash(x, y, seed + 3);
      // Grey stays between about 0.20 and 0.35 before the stones, tar and cracks are applied.
      float g = 0.22f + 0.06f * broad + 0.05f * grain + 0.04f * (fine - 0.5f);
      // Light aggregate stones and dark tar spots.
      if (fine > 0.985f) g += 0.12f;
      // The shift only reads the noise elsewhere; since the lattice wraps, the tile still closes.
      float tar = Fbm(u + 0.37f, v, 6, 3, seed + 11);
      if (tar > 0.68f) g -= 0.025f * std::clamp((tar - 0.68f) * 10, 0.0f, 1.0f);
      // Hairline cracks along noise ridges.
      float ridge = std::abs(Fbm(u, v + 0.5f, 5, 4, seed + 19) - 0.5f);
      // A crack is the thin band where the noise crosses its middle, from 0.496 to 0.504. That
      // contour forms long winding lines, not spots.
      if (ridge < 0.004f) g -= 0.025f;
      Put(*img, x, y, {g * 0.98f, g, g * 1.03f});
    });
    return Make(img, "Asphalt");
  });
}

TexturePtr Concrete(int size, uint32_t seed) {
  return Cached(Key("concrete", {size, seed}), [&] {
    auto img = std::make_shared<Image>(size, size);
    ForEachPixel(*img, [&](int x, int y, float u, float v) {
      float n = Fbm(u, v, 8, 4, seed);
      float fine = Hash(x, y, seed);
      float g = 0.60f + 0.10f * n + 0.04f * (fine - 0.5f);
      // Slab joints at the edges and halfway.
      float jx = std::min(std::abs(u - 0.5f), std::min(u, 1 - u)) * float(size);
      float jy = std::min(std::abs(v - 0.5f), std::min(v, 1 - v)) * float(size);
      if (std::min(jx, jy) < 1.0f) g *= 0.72f;
      Put(*img, x, y, {g, g * 0.99f, g * 0.95f});
    });
    return Make(img, "Concrete");
  });
}

TexturePtr Snow(int size, uint32_t seed) {
  return Cached(Key("snow", {size, seed}), [&] {
    auto img = std::make_shared<Image>(size, size);
    ForEachPixel(*img, [&](int x, int y, float u, float v) {
      float drift = Fbm(u, v, 4, 4, seed);
      float fine = Hash(x, y, seed + 1);
      float g = 0.86f + 0.10f * drift + 0.03f * (fine - 0.5f);
      Rgb c = Mix(Rgb{0.80f, 0.86f, 0.95f}, Rgb{1, 1, 1}, std::clamp(g, 0.0f, 1.0f));
      // About 0.3% of the pixels sparkle. This comes before the packed patches, so those dull the
      // sparkles under them.
      if (fine > 0.997f) c = {1, 1, 1};
      // Tyre-packed greyer patches.
      float packed = Fbm(u + 0.2f, v, 3, 3, seed + 5);
      // The blend grows from 0 at 0.62 to its cap of 0.6 at 0.77, so packed snow keeps some of the
      // colour beneath.
      if (packed > 0.62f) c = Mix(c, Rgb{0.70f, 0.73f, 0.78f}, std::clamp((packed - 0.62f) * 4, 0.0f, 0.6f));
      Put(*img, x, y, c);
    });
    return Make(img, "Snow");
  });
}

TexturePtr Grass(int size, uint32_t seed) {
  return Cached(Key("grass", {size, seed}), [&] {
    auto img = std::make_shared<Image>(size, size);
    ForEachPixel(*img, [&](int x, int y, float u, float v) {
      float n = Fbm(u, v, 8, 4, seed);
      // Halving y gives two stacked pixels the same value, which makes blades one pixel wide and
      // two tall.
      float blade = Hash(x, y / 2, seed + 2);
      Rgb c = Mix(Rgb{0.18f, 0.36f, 0.11f}, Rgb{0.36f, 0.58f, 0.20f}, n);
      c = Scale(c, 0.85f + 0.3f * blade);
      Put(*img, x, y, c);
    });
    return Make(img, "Grass");
  });
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Markings

TexturePtr PaintedLine(uint32_t seed) {
  return Cached(Key("line", {seed}), [&] {
    auto img = std::make_shared<Image>(32, 256, Rgba8{255, 255, 255, 0});
    ForEachPixel(*img, [&](int x, int y, float u, float v) {
      // Distance to the nearer long edge in pixels. Pixel centres 0.5, 1.5 and 2.5 give a side
      // fade of 0, 0.5 and 1 in the next line.
      float edge = std::min(u, 1 - u) * 32;
      float a = PaintWear(u * 0.25f, v, seed) * std::clamp(edge - 1.0f, 0.0f, 1.0f);
      Put(*img, x, y, {0.97f, 0.97f, 0.95f}, a);
    });
    return Make(img, "PaintedLine");
  });
}

TexturePtr BayLines(uint32_t seed) {
  return Cached(Key("bay", {seed}), [&] {
    const int w = 128, h = 256;
    auto img = std::make_shared<Image>(w, h, Rgba8{255, 255, 255, 0});
    const float line = 6;  // pixels: about 12 cm on a 2.5 m bay
    ForEachPixel(*img, [&](int x, int y, float u, float v) {
      float px = float(x) + 0.5f, py = float(y) + 0.5f;
      // The smallest distance is the union of the shapes. The side lines cover x from 1 to 7 and
      // 121 to 127, the crossbar y from 1 to 7, and the far end stays open.
      float sd = std::min({SdBox(px, py, line * 0.5f + 1, h * 0.5f, line * 0.5f, h * 0.5f),
                           SdBox(px, py, w - line * 0.5f - 1, h * 0.5f, line * 0.5f, h * 0.5f),
                           SdBox(px, py, w * 0.5f, line * 0.5f + 1, w * 0.5f, line * 0.5f)});
      // The image is twice as tall as wide, so halving u keeps the wear cells square, 32 pixels
      // each way at the coarsest octave.
      float a = Cover(sd) * PaintWear(u * 0.5f, v, seed);
      Put(*img, x, y, {0.97f, 0.97f, 0.95f}, a);
    });
    return Make(img, "BayLines", TextureWrap::Clamp);
  });
}

TexturePtr ParkingSpotMarker() {
  return Cached("spot", [] {
    const int w = 256, h = 512;
    auto img = std::make_shared<Image>(w, h, Rgba8{255, 255, 255, 0});
    ForEachPixel(*img, [&](int x, int y, float, float) {
      float px = float(x) + 0.5f, py = float(y) + 0.5f;
      // Outline.
      float outer = SdBox(px, py, w * 0.5f, h * 0.5f, w * 0.5f - 6, h * 0.5f - 6);
      // Turns the filled box into an outline: the result is negative where `outer` lies between
      // -14 and 0, a band 14 pixels wide just inside the box edge.
      float ring = std::abs(outer + 7) - 7;
      // Corner brackets just inside.
      float bracket = 1e9f;
      for (int cx = 0; cx < 2; ++cx)
        for (int cy = 0; cy < 2; ++cy) {
          // The four corners come from one pair of loops. sx and sy point the arms inward: the
          // first corner runs from (30, 30) to (76, 30) and to (30, 76), and the radius of 5 makes
          // them 10 pixels thick.
          float bx = cx ? w - 30.0f : 30.0f, by = cy ? h - 30.0f : 30.0f;
          float sx = cx ? -1.0f : 1.0f, sy = cy ? -1.0f : 1.0f;
          bracket = std::min(bracket, SdSegment(px, py, bx, by, bx + sx * 46, by) - 5);
          bracket = std::min(bracket, SdSegment(px, py, bx, by, bx, by + sy * 46) - 5);
        }
      // The letter P in the upper middle: a stem and a bowl.
      float cxp = w * 0.5f - 14, top = h * 0.30f, height = 150;
      float stem = SdBox(px, py, cxp - 26, top + height * 0.5f, 13, height * 0.5f);
      float bowlR = 38, bcx = cxp + 4, bcy = top + bowlR;
      float d = std::sqrt((px - bcx) * (px - bcx) + (py - bcy) * (py - bcy));
      // A ring 26 pixels thick around a circle of radius 38, matching the stem's width.
      float bowl = std::abs(d - bowlR + 0) - 13;
      // Taking the maximum intersects: left of its centre the ring is kept only as far as the
      // stem's middle line, so it can't stick out behind the stem.
      if (px < bcx) bowl = std::max(bowl, SdBox(px, py, (bcx + cxp - 26) * 0.5f, bcy, (bcx - (cxp - 26)) * 0.5f, bowlR + 13));
      // Two straight bars carry the top and bottom of the bowl across to the stem.
      float bars = std::min(SdBox(px, py, (cxp - 26 + bcx) * 0.5f, bcy - bowlR, (bcx - (cxp - 26)) * 0.5f, 13),
                            SdBox(px, py, (cxp - 26 + bcx) * 0.5f, bcy + bowlR, (bcx - (cxp - 26)) * 0.5f, 13));
      if (px < bcx) bowl = std::min(bowl, bars);
      float letter = std::min(stem, bowl);
      // Entry chevrons near the bottom edge.
      float chevron = 1e9f;
      for (int k = 0; k < 2; ++k) {
        // The tips sit at y = 442 and 400, with legs ending 22 pixels lower, so both chevrons
        // point up the image.
        float cy = h - 70.0f - float(k) * 42;
        chevron = std::min(chevron, SdSegment(px, py, w * 0.5f - 50, cy + 22, w * 0.5f, cy) - 7);
        chevron = std::min(chevron, SdSegment(px, py, w * 0.5f + 50, cy + 22, w * 0.5f, cy) - 7);
      }
      float a = std::max({Cover(ring), Cover(bracket), Cover(letter), Cover(chevron) * 0.9f});
      // A faint fill so the spot reads as one area.
      a = std::max(a, outer < 0 ? 0.16f : 0.0f);
      Put(*img, x, y, {1, 1, 1}, a);
    });
    return Make(img, "ParkingSpotMarker", TextureWrap::Clamp);
  });
}

TexturePtr Hatching(uint32_t seed) {
  return Cached(Key("hatch", {seed}), [&] {
    auto img = std::make_shared<Image>(128, 128, Rgba8{255, 255, 255, 0});
    ForEachPixel(*img, [&](int x, int y, float u, float v) {
      // Moving one tile along u or v adds exactly two stripe periods, so the pattern meets itself
      // at the edges.
      float t = std::fmod(u + v, 0.5f) * 2;  // two stripes per tile, seamless
      // One unit of t spans 64 pixels along an axis, so 128 / 2 turns the distance into pixels for
      // Cover. The stripe fills 36% of each period.
      float sd = (std::abs(t - 0.5f) - 0.18f) * 128 / 2;
      Put(*img, x, y, {1, 1, 1}, Cover(sd) * PaintWear(u, v, seed));
    });
    return Make(img, "Hatching");
  });
}

TexturePtr GuideArrow() {
  return Cached("arrow", [] {
    const int w = 128, h = 256;
    auto img = std::make_shared<Image>(w, h, Rgba8{255, 255, 255, 0});
    ForEachPixel(*img, [&](int x, int y, float, float) {
      float px = float(x) + 0.5f, py = float(y) + 0.5f;
      // The shaft starts at y = 102.4 and the head's base lies at 107.5, so they overlap and no
      // gap shows at the join.
      float shaft = SdBox(px, py, w * 0.5f, h * 0.62f, 15, h * 0.22f);
      // Head: a triangle pointing up, as the max of three half-planes.
      float ax = w * 0.5f, ay = h * 0.14f, bx = w * 0.5f - 48, by = h * 0.42f, cx = w * 0.5f + 48;
      // Signed distance to the line through two points. The corners must be given in the order
      // tip, right, left; reversing it flips the sign and turns the triangle inside out.
      auto side = [&](float x0, float y0, float x1, float y1) {
        float nx = y1 - y0, ny = x0 - x1, l = std::sqrt(nx * nx + ny * ny);
        return ((px - x0) * nx + (py - y0) * ny) / l;
      };
      float head = std::max({side(ax, ay, cx, by), side(cx, by, bx, by), side(bx, by, ax, ay)});
      Put(*img, x, y, {1, 1, 1}, Cover(std::min(shaft, head)));
    });
    return Make(img, "GuideArrow");
  });
}

TexturePtr Stripes(Rgba8 a, Rgba8 b, int count, bool diagonal) {
  // All four channels go into the key, so colours differing only in alpha get separate textures.
  uint32_t ka = uint32_t(a.r) << 24 | uint32_t(a.g) << 16 | uint32_t(a.b) << 8 | a.a;
  uint32_t kb = uint32_t(b.r) << 24 | uint32_t(b.g) << 16 | uint32_t(b.b) << 8 | b.a;
  return Cached(Key("stripes", {ka, kb, count, diagonal}), [&] {
    auto img = std::make_shared<Image>(128, 128);
    // A count below 1 is drawn as 1, which also avoids dividing by zero below.
    int n = std::max(count, 1);
    ForEachPixel(*img, [&](int x, int y, float u, float v) {
      float t = (diagonal ? u + v : u) * float(n);
      float f = t - std::floor(t);
      // Colour `a` takes the middle half of each period. With a count of 4 and upright stripes, a
      // period is 32 pixels and `a` gets 16. The 0.7 approximates 1/√2, as diagonal stripes are
      // narrower measured across than along an axis.
      float edge = (std::abs(f - 0.5f) - 0.25f) * 128 / float(n) * (diagonal ? 0.7f : 1.0f);
      float k = Cover(edge);
      Rgb c = Mix(FromByte(b), FromByte(a), k);
      float alpha = (a.a * k + b.a * (1 - k)) / 255.0f;
      Put(*img, x, y, c, alpha);
    });
    return Make(img, "Stripes");
  });
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Buildings

TexturePtr BuildingFacade(FacadeLook look, uint32_t seed) {
  return Cached(Key("facade", {int(look), seed}), [&] {
    const int s = 256;
    auto img = std::make_shared<Image>(s, s);
    // Each look shifts the seed, so looks asked for with the same seed don't share their noise.
    uint32_t sd = seed + uint32_t(look) * 31u;
    ForEachPixel(*img, [&](int x, int y, float u, float v) {
      // Two storeys of two bays per tile; each cell is 128 × 128 pixels.
      float cu = std::fmod(u * 2, 1.0f), cv = std::fmod(v * 2, 1.0f);
      // Both are 0 or 1. v grows downward, so floor 0 is the upper storey. `lit` below hashes
      // these two, giving one value for a whole cell, not one per pixel.
      int bay = int(u * 2), floor = int(v * 2);
      float n = Fbm(u, v, 16, 3, sd);
      float lit = Hash(bay, floor, sd + 17);  // a lit window now and then
      Rgb wall{}, glass{};
      bool inWindow = false;
      float frame = 0;
      switch (look) {
        case FacadeLook::Office: {
          wall = {0.55f, 0.60f, 0.66f};
          bool mullion = cu < 0.04f || cu > 0.96f || cv < 0.06f || cv > 0.94f || std::abs(cu - 0.5f) < 0.015f;
          inWindow = !mullion;
          float sky = 1 - cv;  // reflections brighter at the top of each pane
          glass = Mix(Rgb{0.10f, 0.22f, 0.36f}, Rgb{0.42f, 0.62f, 0.80f}, 0.35f * sky + 0.3f * n);
          if (lit > 0.85f) glass = Mix(glass, Rgb{0.95f, 0.88f, 0.62f}, 0.35f);
          break;
        }
        case FacadeLook::Brick: {
          // 64 courses per tile, each 4 pixels high, and the mortar limit of 0.16 catches just the
          // first pixel row of each. Odd courses shift by half a brick; as 64 is even, the bond
          // carries on across the top and bottom.
          float row = v * 2 * 32;
          int r = int(row);
          float brickU = u * 2 * 10 + (r % 2 ? 0.5f : 0);
          bool mortar = (row - float(r)) < 0.16f || (brickU - std::floor(brickU)) < 0.06f;
          float tone = Hash(int(brickU) + bay * 20, r + floor * 32, sd);
          wall = mortar ? Rgb{0.70f, 0.66f, 0.60f} : Mix(Rgb{0.50f, 0.22f, 0.15f}, Rgb{0.66f, 0.33f, 0.22f}, tone);
          float wx = std::abs(cu - 0.5f), wy = std::abs(cv - 0.52f);
          inWindow = wx < 0.22f && wy < 0.28f;
          frame = (wx < 0.26f && wy < 0.32f && !inWindow) ? 1.0f : 0.0f;
          glass = Mix(Rgb{0.12f, 0.16f, 0.22f}, Rgb{0.40f, 0.50f, 0.62f}, (1 - cv) * 0.6f);
          if (lit > 0.8f) glass = Rgb{0.93f, 0.80f, 0.52f};
          // The glazing bar must clear inWindow as well as set frame, since the frame colour is
          // mixed in only outside the glass.
          if (std::abs(cu - 0.5f) < 0.012f && inWindow) inWindow = false, frame = 1;
          break;
        }
        case FacadeLook::Concrete: {
          wall = Mix(Rgb{0.74f, 0.70f, 0.62f}, Rgb{0.84f, 0.80f, 0.72f}, n);
          if (cu < 0.01f || cv < 0.01f) wall = Scale(wall, 0.8f);  // panel joints
          inWindow = cv > 0.40f && cv < 0.74f && cu > 0.03f && cu < 0.97f;
          // The blend weight runs from 0 to 0.68 within the window. It leaves 0..1 on other parts
          // of the cell, but there the wall colour is used instead.
          glass = Mix(Rgb{0.10f, 0.13f, 0.17f}, Rgb{0.30f, 0.38f, 0.46f}, (0.74f - cv) * 2);
          if (std::fmod(cu * 4, 1.0f) < 0.04f && inWindow) inWindow = false, frame = 0.4f;
          if (lit > 0.9f && inWindow) glass = Mix(glass, Rgb{0.9f, 0.82f, 0.6f}, 0.5f);
          break;
        }
        case FacadeLook::Shopfront: {
          wall = Mix(Rgb{0.90f, 0.84f, 0.70f}, Rgb{0.96f, 0.92f, 0.82f}, n);
          if (floor == 1) {
            // Shop floor: big windows under an awning.
            Rgb awning = (bay + int(sd)) % 2 ? Rgb{0.80f, 0.18f, 0.16f} : Rgb{0.14f, 0.46f, 0.36f};
            if (cv < 0.16f) {
              wall = (int(cu * 10) % 2) ? awning : Rgb{0.95f, 0.95f, 0.92f};
            } else {
              inWindow = cv > 0.22f && cv < 0.92f && cu > 0.06f && cu < 0.94f;
              glass = Mix(Rgb{0.20f, 0.24f, 0.28f}, Rgb{0.55f, 0.62f, 0.66f}, (0.92f - cv) * 0.8f);
              if (lit > 0.5f) glass = Mix(glass, Rgb{0.98f, 0.90f, 0.70f}, 0.3f);
            }
          } else {
            float wx = std::abs(cu - 0.5f), wy = std::abs(cv - 0.5f);
            inWindow = wx < 0.2f && wy < 0.27f;
            frame = (wx < 0.25f && cv > 0.77f && cv < 0.82f) ? 1.0f : 0.0f;  // sill
            glass = Mix(Rgb{0.14f, 0.18f, 0.24f}, Rgb{0.45f, 0.52f, 0.60f}, (1 - cv) * 0.5f);
          }
          break;
        }
        // Shares the default branch, so a look without a case of its own is drawn as this one.
        case FacadeLook::Snow:
        default: {
          wall = Mix(Rgb{0.62f, 0.58f, 0.56f}, Rgb{0.72f, 0.68f, 0.64f}, n);
          float wx = std::abs(cu - 0.5f), wy = std::abs(cv - 0.48f);
          inWindow = wx < 0.21f && wy < 0.26f;
          glass = Mix(Rgb{0.16f, 0.20f, 0.26f}, Rgb{0.50f, 0.58f, 0.66f}, (1 - cv) * 0.5f);
          if (lit > 0.6f) glass = Rgb{0.96f, 0.82f, 0.55f};
          // Snow on the sills, on the lintels and along the top of each storey.
          bool sill = wx < 0.27f && cv > 0.74f && cv < 0.80f - 0.02f * Noise(u, v, 32, sd);
          bool lintel = wx < 0.25f && cv > 0.17f && cv < 0.21f;
          bool cornice = cv < 0.05f + 0.02f * Noise(u * 4, v, 16, sd + 2);
          if (sill || lintel || cornice) {
            // Snow is drawn as wall, so it covers the glass; `frame` below skips sills and lintels
            // to keep them from being tinted.
            inWindow = false;
            wall = Mix(Rgb{0.88f, 0.92f, 0.98f}, Rgb{1, 1, 1}, Hash(x, y, sd));
          }
          frame = (wx < 0.24f && wy < 0.29f && !inWindow && !sill && !lintel) ? 0.8f : 0.0f;
          break;
        }
      }
      Rgb c = inWindow ? glass : wall;
      if (frame > 0 && !inWindow) c = Mix(c, Rgb{0.92f, 0.91f, 0.88f}, frame);
      // Grime toward the bottom of each storey.
      c = Scale(c, 0.92f + 0.08f * (1 - cv) + 0.04f * (n - 0.5f));
      Put(*img, x, y, c);
    });
    return Make(img, "Facade");
  });
}

TexturePtr Roof(uint32_t seed) {
  return Cached(Key("roof", {seed}), [&] {
    auto img = std::make_shared<Image>(128, 128);
    ForEachPixel(*img, [&](int x, int y, float u, float v) {
      float n = Fbm(u, v, 8, 3, seed), f = Hash(x, y, seed);
      float g = 0.38f + 0.1f * n + 0.08f * (f - 0.5f);
      Put(*img, x, y, {g, g * 0.98f, g * 0.94f});
    });
    return Make(img, "Roof");
  });
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Car dressing

TexturePtr RimTexture(int style) {
  // Wraps negative and large styles into range before the key is built, so equivalent numbers
  // share one texture and the table lookups stay in bounds.
  style = ((style % kRimStyles) + kRimStyles) % kRimStyles;
  return Cached(Key("rim", {style}), [&] {
    const int s = 128;
    auto img = std::make_shared<Image>(s, s, Rgba8{40, 40, 40, 255});
    const Rgb finishes[kRimStyles] = {{0.78f, 0.80f, 0.83f}, {0.20f, 0.21f, 0.23f}, {0.85f, 0.70f, 0.30f},
                                      {0.90f, 0.90f, 0.92f}, {0.75f, 0.15f, 0.12f}, {0.45f, 0.47f, 0.50f}};
    // A new style needs an entry in each of these tables. One left out would be zero, and zero
    // spokes makes the sector a division by zero.
    const int spokes[kRimStyles] = {5, 10, 6, 7, 5, 12};
    const float spokeWidth[kRimStyles] = {0.16f, 0.06f, 0.12f, 0.09f, 0.22f, 0.05f};
    Rgb metal = finishes[style];
    ForEachPixel(*img, [&](int x, int y, float u, float v) {
      float dx = u - 0.5f, dy = v - 0.5f;
      // r is 1 at the middle of each image side and about 1.41 in the corners, which take the dark
      // colour used beyond 0.96.
      float r = std::sqrt(dx * dx + dy * dy) * 2;  // 0 centre .. 1 rim edge
      float ang = std::atan2(dy, dx);
      float sector = glm::two_pi<float>() / float(spokes[style]);
      // atan2 can be negative, so a full turn is added before fmod. `a` then runs from -0.5 to 0.5
      // across a sector with 0 on the spoke's middle: for five spokes, 36° of a 72° sector gives
      // 0.
      float a = std::fmod(ang + glm::two_pi<float>(), sector) / sector - 0.5f;
      // The width is a share of the sector and shrinks outward. The spokes overlap the hub (0.20
      // to 0.24) and the lip (0.84 to 0.86), so no dark gap opens at either end.
      bool spoke = std::abs(a) < spokeWidth[style] * (1.2f - r * 0.5f) && r > 0.2f && r < 0.86f;
      bool hub = r < 0.24f;
      bool lip = r > 0.84f && r < 0.96f;
      Rgb c{0.08f, 0.08f, 0.09f};  // the dark inside of the wheel
      float shade = 0.85f + 0.3f * (0.5f - dy);
      if (spoke || lip) c = Scale(metal, shade);
      if (hub) c = Scale(metal, 0.75f + 0.25f * (r < 0.1f ? 1.0f : 0.0f));
      if (r > 0.96f) c = {0.06f, 0.06f, 0.06f};
      Put(*img, x, y, c);
    });
    return Make(img, "Rim");
  });
}

TexturePtr DecalTexture(int style) {
  style = ((style % kDecalStyles) + kDecalStyles) % kDecalStyles;
  return Cached(Key("decal", {style}), [&] {
    // Laid along the car's side: u along the length (1 unit = 1 m at the default UV), v up.
    const int w = 256, h = 64;
    auto img = std::make_shared<Image>(w, h, Rgba8{255, 255, 255, 0});
    ForEachPixel(*img, [&](int x, int y, float u, float v) {
      float px = float(x) + 0.5f, py = float(y) + 0.5f;
      float a = 0;
      Rgb c{1, 1, 1};
      switch (style) {
        case 0:  // twin racing stripes
          // The nested absolute values mirror one stripe about the middle, giving bands at v 0.29
          // to 0.43 and 0.57 to 0.71. Multiplying by h converts to pixels for Cover.
          a = Cover((std::abs(std::abs(v - 0.5f) - 0.14f) - 0.07f) * h);
          break;
        case 1: {  // flames licking back along the side
          // The flame's height swings between 0.2 and 0.7 at the start, and the swing dies down
          // along u through (1 - u).
          float f = 0.45f + 0.25f * std::sin(u * 18 + std::sin(u * 7) * 2) * (1 - u);
          a = Cover((std::abs(v - 0.55f) - f * 0.5f) * h) * (u < 0.75f ? 1.0f : 0.0f);
          c = Mix(Rgb{1.0f, 0.85f, 0.1f}, Rgb{0.95f, 0.25f, 0.05f}, std::clamp(std::abs(v - 0.55f) * 3, 0.0f, 1.0f));
          break;
        }
        case 2: {  // a number disc
          float d = std::sqrt((px - w * 0.5f) * (px - w * 0.5f) + (py - h * 0.5f) * (py - h * 0.5f));
          a = Cover(d - 26);
          float seven = std::min(SdSegment(px, py, w * 0.5f - 10, h * 0.5f - 12, w * 0.5f + 10, h * 0.5f - 12),
                                 SdSegment(px, py, w * 0.5f + 10, h * 0.5f - 12, w * 0.5f - 4, h * 0.5f + 14)) - 3.5f;
          // The digit changes only the colour; alpha still comes from the disc.
          if (Cover(seven) > 0.5f) c = {0.1f, 0.1f, 0.1f};
          break;
        }
        case 3:  // a single thick stripe with a thin pinline
          a = std::max(Cover((std::abs(v - 0.5f) - 0.16f) * h), Cover((std::abs(v - 0.78f) - 0.02f) * h));
          break;
        case 4: {  // stars
          for (int k = 0; k < 4; ++k) {
            float cx = 40.0f + float(k) * 58, cy = h * 0.5f + (k % 2 ? 8.0f : -8.0f);
            float dx = px - cx, dy = py - cy;
            float ang = std::atan2(dy, dx), r = std::sqrt(dx * dx + dy * dy);
            // The cosine peaks five times per turn, moving the outline between 1.4 and 14 pixels
            // from the centre.
            float star = 14 * (0.55f + 0.45f * std::cos(5 * ang));
            a = std::max(a, Cover(r - star));
          }
          c = {1.0f, 0.85f, 0.2f};
          break;
        }
        default: {  // checker band
          bool band = std::abs(v - 0.5f) < 0.2f;
          // 24 columns and 6 rows on a 256 by 64 image give square checks of about 10.7 pixels. An
          // even column count keeps the colours alternating where the tile repeats along u.
          bool check = (int(u * 24) + int(v * 6)) % 2 == 0;
          a = band ? 1.0f : 0.0f;
          c = check ? Rgb{1, 1, 1} : Rgb{0.08f, 0.08f, 0.08f};
          break;
        }
      }
      Put(*img, x, y, c, a);
    });
    return Make(img, "Decal");
  });
}

}  // namespace engine::procedural
