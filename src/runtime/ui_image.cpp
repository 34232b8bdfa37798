// UiImage meshes: a plain quad, or a rounded panel whose edge fades over one screen pixel so the
// curve looks smooth at any scale.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/ui_widgets.h"

namespace engine {

namespace {

struct MeshBuilder {
  std::vector<UiMeshVertex>& out;
  Rect rect;    // the drawn rectangle (texture coordinates span it)
  Rect uvRect;
  Rgba8 color;

  UiMeshVertex Vertex(Vec2 p, uint8_t alpha) const {
    float u = rect.width != 0 ? (p.x - rect.x) / rect.width : 0;
    float v = rect.height != 0 ? (p.y - rect.y) / rect.height : 0;
    Rgba8 c = color;
    c.a = uint8_t(int(c.a) * alpha / 255);
    // Texture rows run top to bottom while local y runs up.
    return {p, c, {uvRect.x + u * uvRect.width, uvRect.y + (1 - v) * uvRect.height}};
  }
  void Triangle(const UiMeshVertex& a, const UiMeshVertex& b, const UiMeshVertex& c) {
    out.push_back(a);
    out.push_back(b);
    out.push_back(c);
  }
  void Quad(Vec2 lo, Vec2 hi) {
    UiMeshVertex bl = Vertex(lo, 255), br = Vertex({hi.x, lo.y}, 255), tr = Vertex(hi, 255), tl = Vertex({lo.x, hi.y}, 255);
    Triangle(bl, br, tr);
    Triangle(bl, tr, tl);
  }
};

// Segments per quarter circle so that the chord strays at most ~0.15 pixel from the arc.
int ArcSegments(float radiusPixels) {
  if (radiusPixels <= 0.5f) return 1;
  float half = std::acos(std::max(-1.0f, 1.0f - 0.15f / radiusPixels));
  int n = int(std::ceil((std::numbers::pi_v<float> / 2) / (2 * half)));
  return std::clamp(n, 2, 48);
}

void RoundedPanel(MeshBuilder& b, float radius, float pixelsPerUnit) {
  const Rect& r = b.rect;
  float feather = 1.0f / std::max(pixelsPerUnit, 1e-4f);  // one screen pixel in canvas units
  radius = std::min(radius, 0.5f * std::min(r.width, r.height));
  int segments = ArcSegments(radius * pixelsPerUnit);

  // The outline: four arcs, counter-clockwise from the bottom-right corner, with outward normals.
  // The solid shape is inset by half a pixel and fades to nothing half a pixel outside the edge.
  struct Point {
    Vec2 p, n;
  };
  std::vector<Point> outline;
  const Vec2 centres[4] = {{r.x + r.width - radius, r.y + radius},
                           {r.x + r.width - radius, r.y + r.height - radius},
                           {r.x + radius, r.y + r.height - radius},
                           {r.x + radius, r.y + radius}};
  for (int corner = 0; corner < 4; ++corner) {
    float start = -std::numbers::pi_v<float> / 2 + corner * std::numbers::pi_v<float> / 2;
    for (int i = 0; i <= segments; ++i) {
      float a = start + (std::numbers::pi_v<float> / 2) * float(i) / float(segments);
      Vec2 n{std::cos(a), std::sin(a)};
      outline.push_back({centres[corner] + n * radius, n});
    }
  }
  UiMeshVertex centre = b.Vertex(r.center(), 255);
  size_t count = outline.size();
  for (size_t i = 0; i < count; ++i) {
    const Point& p0 = outline[i];
    const Point& p1 = outline[(i + 1) % count];
    UiMeshVertex in0 = b.Vertex(p0.p - p0.n * (feather * 0.5f), 255);
    UiMeshVertex in1 = b.Vertex(p1.p - p1.n * (feather * 0.5f), 255);
    UiMeshVertex out0 = b.Vertex(p0.p + p0.n * (feather * 0.5f), 0);
    UiMeshVertex out1 = b.Vertex(p1.p + p1.n * (feather * 0.5f), 0);
    b.Triangle(centre, in0, in1);
    b.Triangle(in0, out0, out1);
    b.Triangle(in0, out1, in1);
  }
}

}  // namespace

void UiImage::PopulateMesh(std::vector<UiMeshVertex>& out, const GraphicContext& context) {
  Rect r = context.rect;
  if (preserveAspect && texture && !texture->empty() && r.width > 0 && r.height > 0) {
    float aspect = (float(texture->width()) * uvRect.width) / (float(texture->height()) * uvRect.height);
    if (aspect > 0 && std::isfinite(aspect)) {
      Vec2 size = r.width / r.height > aspect ? Vec2(r.height * aspect, r.height) : Vec2(r.width, r.width / aspect);
      Vec2 c = r.center();
      r = {c.x - size.x / 2, c.y - size.y / 2, size.x, size.y};
    }
  }
  if (r.width <= 0 || r.height <= 0) return;
  MeshBuilder builder{out, r, uvRect, ToRgba8(color)};
  if (cornerRadius > 0)
    RoundedPanel(builder, cornerRadius, context.pixelsPerUnit);
  else
    builder.Quad(r.min(), r.max());
}

}  // namespace engine
