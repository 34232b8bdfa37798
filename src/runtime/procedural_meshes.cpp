// Meshes made in code: cars and the props of the parking lots. Low-poly, faceted shapes that read
// well from a chase camera; sub-mesh order is documented in platform/procedural.h.
#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/procedural.h"
#include "runtime/mesh_builder.h"

namespace engine::procedural {

namespace {

// Sizes the sub-mesh list up front; the index given to SetSubmesh afterwards has to stay below
// this count.
MeshPtr NewMesh(const char* name, int submeshes) {
  auto m = std::make_shared<Mesh>();
  m->name = name;
  m->submeshes.resize(size_t(submeshes));
  return m;
}

// Keeps the part of a convex (z, y) polygon on one side of z = cut.
std::vector<Vec2> ClipZ(const std::vector<Vec2>& poly, float cut, bool keepBelow) {
  std::vector<Vec2> out;
  // In these profiles a Vec2 holds z in x and height in y. Points exactly on the cut count as
  // inside, and a polygon wholly on the dropped side gives an empty result.
  auto inside = [&](Vec2 p) { return keepBelow ? p.x <= cut : p.x >= cut; };
  for (size_t i = 0; i < poly.size(); ++i) {
    Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
    if (inside(a)) out.push_back(a);
    if (inside(a) != inside(b)) {
      // Reached only when the edge's ends lie on different sides, so the divisor is never zero. An
      // edge from z = 1 to z = 3 cut at 1.5 gives t = 0.25.
      float t = (cut - a.x) / (b.x - a.x);
      out.push_back(a + (b - a) * t);
    }
  }
  return out;
}

// Moves every corner of a convex polygon inward by d along its edges' bisectors.
std::vector<Vec2> Inset(const std::vector<Vec2>& poly, float d) {
  size_t n = poly.size();
  // The left-hand normal of an edge points inward only if the polygon runs counter-clockwise; a
  // clockwise one would grow instead of shrink. Neighbouring corners must differ, or normalize
  // divides by zero.
  auto inward = [&](size_t i) {
    Vec2 e = glm::normalize(poly[(i + 1) % n] - poly[i]);
    return Vec2(-e.y, e.x);
  };
  std::vector<Vec2> out(n);
  for (size_t i = 0; i < n; ++i) {
    Vec2 n1 = inward((i + n - 1) % n), n2 = inward(i);
    Vec2 m = glm::normalize(n1 + n2);
    // Dividing by the cosine between bisector and edge normal moves the edges, not just the
    // corner, by d: a right angle moves its corner 1.41 d. The 0.3 floor caps the move at 3.33 d.
    // It applies at the foot of the sports car's shallow windscreen, where the value is about 0.21
    // at the style's own height.
    out[i] = poly[i] + m * (d / std::max(glm::dot(m, n1), 0.3f));
  }
  return out;
}

// ProfileFor fills this by position, so reordering or inserting a field silently shifts the values
// of every style.
struct CarProfile {
  float bottom, belt, roof;      // heights
  float hood, trunk;             // lengths of the lower body ahead of / behind the cabin base
  float windshield, rearWindow;  // horizontal run of the sloped glass
  float nose, tail;              // height of the front / rear faces' top
  float cabinInset;              // cabin narrower than the body, each side
};

CarProfile ProfileFor(const CarShape& s) {
  float L = s.length;
  switch (s.style) {
    case CarStyle::Hatchback: return {0.26f, 0.92f, 1.46f, 0.26f * L, 0.08f * L, 0.62f, 0.18f, 0.74f, 0.82f, 0.12f};
    case CarStyle::Suv: return {0.40f, 1.12f, 1.78f, 0.24f * L, 0.09f * L, 0.62f, 0.22f, 0.92f, 1.00f, 0.10f};
    case CarStyle::Sports: return {0.20f, 0.78f, 1.18f, 0.33f * L, 0.16f * L, 0.95f, 0.70f, 0.58f, 0.70f, 0.14f};
    case CarStyle::Van: return {0.34f, 1.02f, 1.98f, 0.16f * L, 0.04f * L, 0.55f, 0.06f, 0.86f, 0.98f, 0.08f};
    case CarStyle::Pickup: return {0.42f, 1.10f, 1.80f, 0.22f * L, 0.40f * L, 0.58f, 0.10f, 0.92f, 1.08f, 0.10f};
    // A short stubby nose, an upright cabin nearly to the back and a round-shouldered roof.
    case CarStyle::Mini: return {0.24f, 0.90f, 1.50f, 0.17f * L, 0.05f * L, 0.42f, 0.12f, 0.78f, 0.86f, 0.09f};
    case CarStyle::Sedan:
    default: return {0.26f, 0.94f, 1.42f, 0.27f * L, 0.20f * L, 0.70f, 0.55f, 0.72f, 0.80f, 0.13f};
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] Cars

CarMeshes Car(const CarShape& shape) {
  CarMeshes out;
  const float L = shape.length, W = shape.width, r = shape.wheelRadius;
  CarProfile p = ProfileFor(shape);
  if (shape.height > 0) {
    // Keep the floor where the style has it and stretch the rest to the asked roof height.
    float k = (shape.height - p.bottom) / (p.roof - p.bottom);
    for (float* h : {&p.belt, &p.nose, &p.tail}) *h = p.bottom + (*h - p.bottom) * k;
    p.roof = shape.height;
  }
  const float zf = L * 0.5f, zr = -L * 0.5f;
  const float wheelBase = shape.wheelbase > 0 ? shape.wheelbase : L * 0.60f;
  out.wheelRadius = r;
  out.height = p.roof;

  auto body = NewMesh("CarBody", kCarBodyParts);
  MeshBuilder b(*body);
  b.EnableColors();
  // Detail parts share one sub-mesh; their vertex colours tell them apart.
  enum class Part { Paint, Glass, Trim, Headlight, TailHousing, Chrome, GlassShine };
  auto part = [&](Part p) {
    // Glass: a blue-green tint, with a paler streak across it that reads as a reflection.
    static const Color colors[] = {{1, 1, 1, 1},          {0.13f, 0.22f, 0.30f, 1}, {0.09f, 0.09f, 0.10f, 1},
                                   {0.97f, 0.97f, 0.93f, 1}, {0.50f, 0.05f, 0.05f, 1}, {0.86f, 0.87f, 0.88f, 1},
                                   {0.30f, 0.42f, 0.52f, 1}};
    b.SetSubmesh(p == Part::Paint ? kCarPaint : kCarDetails);
    b.SetColor(colors[int(p)]);
  };

  // Lower body: floor, front face, bonnet, belt line, boot, rear face.
  const float cabinFront = zf - p.hood, cabinRear = zr + p.trunk;
  std::vector<Vec2> lower = {
      {zr + 0.10f, p.bottom}, {zf - 0.10f, p.bottom}, {zf, p.bottom + 0.12f}, {zf, p.nose},
      {zf - 0.22f, p.nose + (p.belt - p.nose) * 0.75f}, {cabinFront, p.belt}, {cabinRear, p.belt},
      {zr + 0.10f, p.tail + (p.belt - p.tail) * 0.6f}, {zr, p.tail}, {zr, p.bottom + 0.12f},
  };
  part(Part::Paint);
  b.ExtrudeProfile(lower, -W * 0.5f, W * 0.5f, 0.07f);

  // Cabin: narrower, its sides leaning in (the inset caps), glass laid on as panels.
  const float cw = W * 0.5f - p.cabinInset;
  const Vec2 cabinFrontTop{cabinFront - p.windshield, p.roof}, cabinRearTop{cabinRear + p.rearWindow, p.roof};
  std::vector<Vec2> cabin = {{cabinRear, p.belt - 0.02f}, {cabinFront, p.belt - 0.02f}, cabinFrontTop, cabinRearTop};
  const float cabinBevel = 0.12f;
  b.ExtrudeProfile(cabin, -cw, cw, cabinBevel);

  // Side windows: the cabin's side outline moved in by the pillar width, split by the B pillar.
  std::vector<Vec2> sideOutline = Inset(Inset(cabin, cabinBevel), 0.065f);
  for (Vec2& v : sideOutline) v.y = std::max(v.y, p.belt + 0.05f);
  float bPillar = (cabinFront + cabinRear) * 0.5f + (shape.style == CarStyle::Van ? 0.6f : 0.05f);
  std::vector<Vec2> frontWindow = ClipZ(sideOutline, bPillar + 0.05f, false);
  std::vector<Vec2> rearWindow = ClipZ(sideOutline, bPillar - 0.05f, true);
  part(Part::Glass);
  for (int side = 0; side < 2; ++side) {
    float x = (side ? cw : -cw) + (side ? 0.004f : -0.004f);
    b.SidePolygon(frontWindow, x, side == 1);
    b.SidePolygon(rearWindow, x, side == 1);
  }
  part(Part::GlassShine);
  for (int side = 0; side < 2; ++side) {
    // A pale streak along the upper edge of each side window: a reflection of the sky.
    float x = (side ? cw : -cw) + (side ? 0.007f : -0.007f);
    for (const std::vector<Vec2>* window : {&frontWindow, &rearWindow}) {
      if (window->size() < 3) continue;
      float top = -1e9f, zMin = 1e9f, zMax = -1e9f;
      for (const Vec2& v : *window) top = std::max(top, v.y), zMin = std::min(zMin, v.x), zMax = std::max(zMax, v.x);
      std::vector<Vec2> strip = ClipZ(ClipZ(*window, zMin + 0.12f, false), zMax - 0.12f, true);
      for (Vec2& v : strip) v.y = std::max(v.y, top - 0.07f);
      if (strip.size() >= 3) b.SidePolygon(strip, x, side == 1);
    }
  }
  // Windscreen and rear window: panels on the sloped faces, inside their edges.
  auto slopedGlass = [&](Vec2 lowZy, Vec2 highZy, bool front) {
    Vec3 lo(0, lowZy.y, lowZy.x), hi(0, highZy.y, highZy.x);
    Vec3 up = glm::normalize(hi - lo);
    Vec3 n = glm::normalize(glm::cross(Vec3(front ? -1.0f : 1.0f, 0, 0), up));
    if ((front && n.z < 0) || (!front && n.z > 0)) n = -n;
    float len = glm::length(hi - lo);
    Vec3 c = (lo + hi) * 0.5f + n * 0.006f;
    b.Panel(c, n, up, {cw - cabinBevel - 0.06f, len * 0.5f - 0.05f});
    // The reflection: a slanted pale streak over one side of the glass.
    part(Part::GlassShine);
    float half = cw - cabinBevel - 0.06f, h = len * 0.5f - 0.05f;
    Vec3 side = glm::normalize(glm::cross(up, n));
    Vec3 o = c + n * 0.003f;
    auto at = [&](float sx, float sy) { return o + side * (sx * half) + up * (sy * h); };
    b.Quad(at(-0.62f, -0.9f), at(-0.46f, -0.9f), at(-0.06f, 0.9f), at(-0.22f, 0.9f));
    b.Quad(at(-0.62f, -0.9f), at(-0.22f, 0.9f), at(-0.06f, 0.9f), at(-0.46f, -0.9f));
    part(Part::Glass);
  };
  slopedGlass({cabinFront, p.belt}, cabinFrontTop, true);
  slopedGlass({cabinRear, p.belt}, cabinRearTop, false);

  // Lamps and trim on the front and rear faces.
  const float lampY = p.nose - 0.10f, tailY = p.tail - 0.10f;
  for (int side = -1; side <= 1; side += 2) {
    float x = float(side) * (W * 0.5f - 0.30f);
    part(Part::Headlight);
    b.Panel({x, lampY, zf + 0.004f}, {0, 0, 1}, {0, 1, 0}, {0.20f, 0.065f});
    part(Part::TailHousing);
    b.Panel({x, tailY, zr - 0.004f}, {0, 0, -1}, {0, 1, 0}, {0.22f, 0.07f});
    out.tailLights[side < 0 ? 0 : 1] = {x, tailY, zr};
  }
  if (shape.style == CarStyle::Pickup) {
    // The open load bed: a dark floor just inside the side walls.
    part(Part::Trim);
    float z0 = zr + 0.12f, z1 = cabinRear - 0.06f, y = p.belt + 0.003f, x = W * 0.5f - 0.12f;
    b.Quad({-x, y, z0}, {-x, y, z1}, {x, y, z1}, {x, y, z0});
  }
  part(Part::Trim);
  b.Panel({0, p.nose - 0.24f, zf + 0.004f}, {0, 0, 1}, {0, 1, 0}, {W * 0.5f - 0.55f, 0.09f});  // grille
  b.Box({0, p.bottom + 0.12f, zf - 0.05f}, {W - 0.04f, 0.20f, 0.12f});                       // front bumper
  b.Box({0, p.bottom + 0.12f, zr + 0.05f}, {W - 0.04f, 0.20f, 0.12f});                       // rear bumper
  for (int side = -1; side <= 1; side += 2) b.Box({float(side) * (W * 0.5f - 0.005f), p.bottom + 0.07f, 0}, {0.03f, 0.10f, wheelBase - 2 * r - 0.1f});  // sills
  part(Part::Chrome);
  b.Panel({0, tailY - 0.16f, zr - 0.005f}, {0, 0, -1}, {0, 1, 0}, {0.26f, 0.06f});  // number plate
  b.Panel({0, p.bottom + 0.22f, zf + 0.005f}, {0, 0, 1}, {0, 1, 0}, {0.26f, 0.06f});
  // Mirrors at the front of the side windows.
  part(Part::Paint);
  for (int side = -1; side <= 1; side += 2)
    b.Box({float(side) * (cw + 0.06f), p.belt + 0.08f, cabinFront - 0.15f}, {0.12f, 0.09f, 0.16f});
  // Dark wheel arches on the body sides, behind the tyres' tops.
  part(Part::Trim);
  const float wheelX = shape.track > 0 ? shape.track * 0.5f : W * 0.5f - shape.wheelWidth * 0.5f + 0.015f;
  out.wheelPositions[0] = {-wheelX, r, wheelBase * 0.5f};
  out.wheelPositions[1] = {wheelX, r, wheelBase * 0.5f};
  out.wheelPositions[2] = {-wheelX, r, -wheelBase * 0.5f};
  out.wheelPositions[3] = {wheelX, r, -wheelBase * 0.5f};
  for (const Vec3& wp : out.wheelPositions) {
    bool plusX = wp.x > 0;
    std::vector<Vec2> arch;
    const int n = 10;
    float ro = r + 0.07f;
    for (int i = 0; i <= n; ++i) {  // upper half disc, counter-clockwise in (z, y)
      float a = glm::pi<float>() * float(i) / float(n);
      arch.push_back({wp.z + std::cos(a) * ro, std::max(wp.y + std::sin(a) * ro, p.bottom)});
    }
    b.SidePolygon(arch, (plusX ? W * 0.5f : -W * 0.5f) + (plusX ? 0.003f : -0.003f), plusX);
  }

  // Decal mapping: u from the nose back along the body, v down from the belt line to the sills.
  for (size_t i = 0; i < body->positions.size(); ++i) {
    Vec3 q = body->positions[i];
    body->uvs[i] = {(zf - q.z) / L, (p.belt - q.y) / std::max(p.belt - p.bottom, 0.1f)};
  }
  body->MarkChanged();
  out.body = body;

  // Wheel: tyre with rounded shoulders, rim discs on both faces.
  auto wheel = NewMesh("CarWheel", 2);
  MeshBuilder w(*wheel);
  const float ww = shape.wheelWidth;
  w.SetSubmesh(0);
  // 16 sides: round enough at parking distances, and cheap (cars carry four, lots carry dozens).
  const int sides = 16;
  w.Cylinder({0, 0, 0}, {1, 0, 0}, r, ww * 0.8f, sides, false);
  w.Cylinder({ww * 0.45f, 0, 0}, {1, 0, 0}, r * 0.96f, ww * 0.1f, sides, false, r * 0.86f);
  w.Cylinder({-ww * 0.45f, 0, 0}, {-1, 0, 0}, r * 0.96f, ww * 0.1f, sides, false, r * 0.86f);
  w.SetSubmesh(1);
  for (int side = -1; side <= 1; side += 2) w.Disc({float(side) * ww * 0.5f, 0, 0}, {float(side), 0, 0}, r * 0.87f, sides);
  out.wheel = wheel;

  auto rev = NewMesh("ReverseLights", 1);
  MeshBuilder rb(*rev);
  for (int side = -1; side <= 1; side += 2)
    rb.Panel({float(side) * (W * 0.5f - 0.62f), tailY, zr - 0.006f}, {0, 0, -1}, {0, 1, 0}, {0.09f, 0.05f});
  out.reverseLights = rev;

  auto glow = NewMesh("BrakeGlow", 1);
  MeshBuilder gb(*glow);
  for (int side = -1; side <= 1; side += 2)
    gb.Panel({float(side) * (W * 0.5f - 0.30f), tailY, zr - 0.012f}, {0, 0, -1}, {0, 1, 0}, {0.34f, 0.16f});
  gb.Panel({0, p.roof - 0.1f, cabinRear + p.rearWindow * 0.8f - 0.05f}, {0, 0.5f, -1}, {0, 1, 0}, {0.25f, 0.025f});
  out.brakeGlow = glow;
  return out;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Traffic props

MeshPtr TrafficCone(float h) {
  auto m = NewMesh("TrafficCone", 3);
  MeshBuilder b(*m);
  const float base = 0.035f, r0 = 0.15f, r1 = 0.022f;
  b.SetSubmesh(2);
  b.Box({0, base * 0.5f, 0}, {0.38f, base, 0.38f});
  // Fractions of the height above the base. The same fractions drive the radius, so the stacked
  // bands form one straight taper. At h = 0.75 the second band runs from y = 0.335 to 0.421. Odd
  // bands go to sub-mesh 1, and only the top one is capped, since the others' ends are hidden.
  const float bands[] = {0.0f, 0.42f, 0.54f, 0.66f, 0.76f, 1.0f};
  for (int i = 0; i < 5; ++i) {
    float y0 = base + (h - base) * bands[i], y1 = base + (h - base) * bands[i + 1];
    float ra = r0 + (r1 - r0) * bands[i], rb = r0 + (r1 - r0) * bands[i + 1];
    b.SetSubmesh(i % 2 ? 1 : 0);
    b.Cylinder({0, (y0 + y1) * 0.5f, 0}, {0, 1, 0}, ra, y1 - y0, 12, i == 4, rb);
  }
  return m;
}

MeshPtr Barrier(float length, float height) {
  auto m = NewMesh("Barrier", 2);
  MeshBuilder b(*m);
  b.SetSubmesh(0);
  b.Box({0, height - 0.16f, 0}, {length, 0.26f, 0.05f}, 0.5f);
  b.Box({0, height * 0.45f, 0}, {length * 0.9f, 0.16f, 0.04f}, 0.5f);
  b.SetSubmesh(1);
  for (int side = -1; side <= 1; side += 2) {
    float x = float(side) * (length * 0.5f - 0.12f);
    for (int k = -1; k <= 1; k += 2) {
      glm::mat4 t = glm::translate(Mat4(1), Vec3(x, height * 0.5f, float(k) * 0.12f)) *
                    glm::rotate(Mat4(1), glm::radians(float(k) * 12.0f), Vec3(1, 0, 0));
      b.SetTransform(t);
      b.Box({0, 0, 0}, {0.05f, height, 0.05f});
    }
    // The builder's transform stays in force until replaced, so it is reset here or the foot would
    // be tilted and shifted like the last leg.
    b.SetTransform(Mat4(1));
    b.Box({x, 0.02f, 0}, {0.12f, 0.04f, 0.6f});
  }
  return m;
}

MeshPtr Bollard(float height, float radius) {
  auto m = NewMesh("Bollard", 3);
  MeshBuilder b(*m);
  b.SetSubmesh(0);
  // The shaft stops 0.04 short of the height, leaving exactly the room the cap fills: at 0.9 it
  // ends at 0.86.
  b.Cylinder({0, height * 0.5f - 0.02f, 0}, {0, 1, 0}, radius, height - 0.04f, 16, false);
  b.SetSubmesh(1);
  for (float y : {height * 0.62f, height * 0.80f}) b.Cylinder({0, y, 0}, {0, 1, 0}, radius + 0.004f, 0.07f, 16, false);
  b.SetSubmesh(2);
  b.Cylinder({0, height - 0.02f, 0}, {0, 1, 0}, radius + 0.01f, 0.04f, 16, true, radius * 0.7f);
  b.Cylinder({0, 0.02f, 0}, {0, 1, 0}, radius + 0.04f, 0.04f, 16, true, radius + 0.01f);
  return m;
}

MeshPtr Wall(float length, float height, float thickness) {
  auto m = NewMesh("Wall", 2);
  MeshBuilder b(*m);
  b.SetSubmesh(0);
  b.Box({0, height * 0.5f, 0}, {length, height, thickness}, 2.0f);
  b.SetSubmesh(1);
  // The coping sits on top of the asked height, so the finished wall is 0.1 taller than the height
  // passed in.
  b.Box({0, height + 0.05f, 0}, {length + 0.04f, 0.1f, thickness + 0.08f}, 2.0f);
  return m;
}

MeshPtr JerseyBarrier(float length) {
  auto m = NewMesh("JerseyBarrier", 2);
  MeshBuilder b(*m);
  std::vector<Vec2> profile = {{-0.30f, 0}, {0.30f, 0}, {0.30f, 0.08f}, {0.12f, 0.30f}, {0.08f, 0.80f}, {-0.08f, 0.80f}, {-0.12f, 0.30f}, {-0.30f, 0.08f}};
  // The sub-mesh list has one entry for each of the eight profile corners, so both must be changed
  // together. The 1s fall on the edges starting at corners 3 to 5: the upper faces and the top.
  b.ExtrudeProfile(profile, -length * 0.5f, length * 0.5f, 0.02f, {0, 0, 0, 1, 1, 1, 0, 0}, 0);
  return m;
}

MeshPtr LiftPlatform(float width, float length) {
  auto m = NewMesh("LiftPlatform", 3);
  MeshBuilder b(*m);
  b.SetSubmesh(0);
  b.Box({0, 0.05f, 0}, {width - 0.24f, 0.1f, length - 0.24f}, 1.0f);
  b.SetSubmesh(1);
  // The rim is 0.102 thick against the deck's 0.1, so it stands 1 mm proud. The side strips are
  // shortened by 0.24 to meet the end strips without overlapping at the corners.
  b.Box({0, 0.05f, length * 0.5f - 0.06f}, {width, 0.102f, 0.12f}, 0.5f);
  b.Box({0, 0.05f, -length * 0.5f + 0.06f}, {width, 0.102f, 0.12f}, 0.5f);
  b.Box({width * 0.5f - 0.06f, 0.05f, 0}, {0.12f, 0.102f, length - 0.24f}, 0.5f);
  b.Box({-width * 0.5f + 0.06f, 0.05f, 0}, {0.12f, 0.102f, length - 0.24f}, 0.5f);
  b.SetSubmesh(2);
  // Scissor frame under the deck (reaches down to the ground when the deck is raised).
  for (int side = -1; side <= 1; side += 2)
    for (int k = -1; k <= 1; k += 2) {
      // The two bars on each side tilt 10 degrees opposite ways and cross at y = -0.5. On a
      // platform 5 long their ends lie about 0.39 above and below that.
      glm::mat4 t = glm::translate(Mat4(1), Vec3(float(side) * (width * 0.5f - 0.4f), -0.5f, 0)) *
                    glm::rotate(Mat4(1), glm::radians(float(k) * 10.0f), Vec3(1, 0, 0));
      b.SetTransform(t);
      b.Box({0, 0, 0}, {0.10f, 0.12f, length * 0.9f});
    }
  b.SetTransform(Mat4(1));
  return m;
}

MeshPtr FlyoverRoad(float length, float width, float height) {
  auto m = NewMesh("FlyoverRoad", 3);
  MeshBuilder b(*m);
  const float deck = 0.7f;
  b.SetSubmesh(0);
  float hx = width * 0.5f, hz = length * 0.5f;
  b.Quad({-hx, height, -hz}, {-hx, height, hz}, {hx, height, hz}, {hx, height, -hz}, {0, length / 4}, {0, 0}, {width / 4, 0}, {width / 4, length / 4});
  b.SetSubmesh(1);
  // The deck's top is 2 mm below the road surface to keep the two planes from flickering.
  b.Box({0, height - deck * 0.5f - 0.002f, 0}, {width + 0.2f, deck, length}, 2.0f);
  // One pillar per full 12 of length, but at least one, each centred in an equal share of the
  // span. A length of 40 gives 3, at z = -13.33, 0 and 13.33. The height must exceed the 0.7 deck
  // for the pillars to have any length.
  int pillars = std::max(1, int(length / 12));
  for (int i = 0; i < pillars; ++i) {
    float z = -hz + length * (float(i) + 0.5f) / float(pillars);
    b.Box({0, (height - deck) * 0.5f, z}, {1.2f, height - deck, 1.4f}, 2.0f);
    b.Box({0, height - deck - 0.3f, z}, {width * 0.7f, 0.6f, 1.6f}, 2.0f);
  }
  b.SetSubmesh(2);
  for (int side = -1; side <= 1; side += 2) {
    b.Box({float(side) * (hx + 0.05f), height + 0.45f, 0}, {0.3f, 0.9f, length}, 2.0f);
  }
  return m;
}

MeshPtr Building(float width, float depth, float height, float tile) {
  auto m = NewMesh("Building", 3);
  MeshBuilder b(*m);
  b.SetSubmesh(0);
  float hx = width * 0.5f, hz = depth * 0.5f;
  // Keeps the divisions below away from zero and limits how often the texture can repeat.
  tile = std::max(tile, 0.5f);
  auto facade = [&](Vec3 bl, Vec3 tl, Vec3 tr, Vec3 br, float span) {
    // v is 0 at the roof and grows downward, so a height that is no multiple of the tile cuts the
    // pattern at the ground. A wall 12 wide with tile 3 repeats it 4 times.
    float u = span / tile, v = height / tile;
    b.Quad(bl, tl, tr, br, {0, v}, {0, 0}, {u, 0}, {u, v});
  };
  // Corners go bottom, top, top, bottom so that the cross product of the first upright and the
  // base edge points outward. Another order would turn the wall inside out.
  facade({hx, 0, hz}, {hx, height, hz}, {-hx, height, hz}, {-hx, 0, hz}, width);      // +Z
  facade({-hx, 0, -hz}, {-hx, height, -hz}, {hx, height, -hz}, {hx, 0, -hz}, width);  // −Z
  facade({hx, 0, -hz}, {hx, height, -hz}, {hx, height, hz}, {hx, 0, hz}, depth);      // +X
  facade({-hx, 0, hz}, {-hx, height, hz}, {-hx, height, -hz}, {-hx, 0, -hz}, depth);  // −X
  b.SetSubmesh(1);
  b.Quad({-hx, height, -hz}, {-hx, height, hz}, {hx, height, hz}, {hx, height, -hz}, {0, depth / 4}, {0, 0}, {width / 4, 0}, {width / 4, depth / 4});
  b.SetSubmesh(2);
  const float t = 0.3f, ph = 0.7f;
  b.Box({0, height + ph * 0.5f, hz - t * 0.5f}, {width, ph, t}, 2.0f);
  b.Box({0, height + ph * 0.5f, -hz + t * 0.5f}, {width, ph, t}, 2.0f);
  // The side parapets are shortened by both end parapets' thickness, so the corners are not filled
  // twice.
  b.Box({hx - t * 0.5f, height + ph * 0.5f, 0}, {t, ph, depth - 2 * t}, 2.0f);
  b.Box({-hx + t * 0.5f, height + ph * 0.5f, 0}, {t, ph, depth - 2 * t}, 2.0f);
  b.Box({0, 0.25f, 0}, {width + 0.3f, 0.5f, depth + 0.3f}, 2.0f);
  return m;
}

MeshPtr Tree(float height, uint32_t seed) {
  auto m = NewMesh("Tree", 2);
  MeshBuilder b(*m);
  b.SetSubmesh(0);
  // The trunk ends at half the height, inside the crown, whose lowest blob starts no higher than
  // 0.38 of the height; its open top is therefore hidden.
  b.Cylinder({0, height * 0.25f, 0}, {0, 1, 0}, height * 0.035f, height * 0.5f, 8, false, height * 0.025f);
  b.SetSubmesh(1);
  // A small integer hash, giving the same value from 0 to 1 for the same seed and k, so a seed
  // always grows the same tree. The unsigned products are meant to wrap.
  auto rnd = [&](int k) {
    uint32_t h = seed * 2654435761u + uint32_t(k) * 40503u;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    return float(h & 0xffff) / 65535.0f;
  };
  for (int i = 0; i < 4; ++i) {
    float a = float(i) * 2.1f + rnd(i);
    float rr = height * (0.20f + 0.08f * rnd(i + 10));
    // The i > 0 factor keeps the first blob on the trunk's axis; the others sit a tenth of the
    // height out, roughly 120 degrees apart plus jitter. With centres up to 0.82 and radii up to
    // 0.28 of the height, the crown can reach 1.1 times the asked height.
    Vec3 c(std::cos(a) * height * 0.10f * (i > 0), height * (0.58f + 0.12f * float(i % 3)), std::sin(a) * height * 0.10f * (i > 0));
    b.Sphere(c, rr, 4, 7);
  }
  // Acts on the finished mesh rather than through the builder, so it has to follow the last
  // sphere.
  m->Facet();
  return m;
}

MeshPtr LampPost(float height) {
  auto m = NewMesh("LampPost", 2);
  MeshBuilder b(*m);
  b.SetSubmesh(0);
  b.Cylinder({0, height * 0.5f, 0}, {0, 1, 0}, 0.07f, height, 10, true, 0.05f);
  b.Box({0, height - 0.05f, 0.55f}, {0.08f, 0.08f, 1.2f});
  b.Box({0, height - 0.06f, 1.15f}, {0.32f, 0.12f, 0.6f});
  b.Cylinder({0, 0.15f, 0}, {0, 1, 0}, 0.14f, 0.3f, 10, true, 0.09f);
  b.SetSubmesh(1);
  // The light faces down from 5 mm below the lamp head, whose underside is at height - 0.12.
  b.Panel({0, height - 0.125f, 1.15f}, {0, -1, 0}, {0, 0, 1}, {0.13f, 0.26f});
  return m;
}

MeshPtr Kerb(float length) {
  auto m = NewMesh("Kerb", 1);
  MeshBuilder b(*m);
  // Centring the box at half its height puts the kerb's foot at y = 0.
  b.Box({0, 0.075f, 0}, {length, 0.15f, 0.3f}, 1.0f);
  return m;
}

}  // namespace engine::procedural
