// Shape helpers for meshes, and the primitive meshes of platform/render.h.
#include "runtime/mesh_builder.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

namespace engine {

// Normals use the inverse transpose of the 3×3 part, which keeps them perpendicular to surfaces
// under uneven scale: a scale of (2, 1, 1) halves a normal's x before N() makes it unit length
// again. The 3×3 part must therefore be invertible. Vertices already added stay where they are.
void MeshBuilder::SetTransform(const Mat4& t) {
  t_ = t;
  nt_ = glm::transpose(glm::inverse(glm::mat3(t)));
  // A negative determinant means the transform mirrors, as a scale of (−1, 1, 1) does. That
  // reverses the winding, which Triangle undoes by swapping two indices.
  mirrored_ = glm::determinant(glm::mat3(t)) < 0;
}

uint32_t MeshBuilder::Vertex(Vec3 p, Vec3 n, Vec2 uv) {
  // Vertices added before colours were enabled, or without UVs, are padded first so that the
  // arrays stay parallel. With 4 positions and no colours, 4 default colours go in and the new one
  // lands at index 4.
  if (colored_ && m_.colors.size() < m_.positions.size()) m_.colors.resize(m_.positions.size(), Color{});
  if (m_.uvs.size() < m_.positions.size()) m_.uvs.resize(m_.positions.size(), Vec2(0));
  m_.positions.push_back(P(p));
  m_.normals.push_back(N(n));
  m_.uvs.push_back(uv);
  if (colored_) m_.colors.push_back(color_);
  // The index counts through the whole mesh, not one sub-mesh, so triangles of different
  // sub-meshes can share vertices.
  return uint32_t(m_.positions.size() - 1);
}

void MeshBuilder::Triangle(uint32_t a, uint32_t b, uint32_t c) {
  if (m_.submeshes.size() <= size_t(sub_)) m_.submeshes.resize(size_t(sub_) + 1);
  auto& s = m_.submeshes[size_t(sub_)];
  s.push_back(a);
  s.push_back(mirrored_ ? c : b);
  s.push_back(mirrored_ ? b : c);
}

void MeshBuilder::Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 ua, Vec2 ub, Vec2 uc, Vec2 ud) {
  Vec3 n = glm::cross(b - a, c - a);
  // The cross product vanishes when a, b and c lie on a line, for example when a equals b. The
  // other half, a, c, d, then gives the normal, and if that is flat too, +Y stands in, because
  // normalizing a zero vector would give NaN. The threshold is on the squared length.
  if (glm::dot(n, n) < 1e-20f) n = glm::cross(c - a, d - a);
  n = glm::dot(n, n) > 1e-20f ? glm::normalize(n) : Vec3(0, 1, 0);
  uint32_t ia = Vertex(a, n, ua), ib = Vertex(b, n, ub), ic = Vertex(c, n, uc), id = Vertex(d, n, ud);
  Triangle(ia, ib, ic);
  Triangle(ia, ic, id);
}

void MeshBuilder::Panel(Vec3 c, Vec3 n, Vec3 up, Vec2 h) {
  n = glm::normalize(n);
  // Takes out the part of up that lies along n, leaving the perpendicular rest. An up parallel to
  // n would leave nothing to normalize.
  up = glm::normalize(up - n * glm::dot(up, n));
  Vec3 r = glm::cross(n, up);  // the viewer's right, seen from the front
  Quad(c - r * h.x - up * h.y, c - r * h.x + up * h.y, c + r * h.x + up * h.y, c + r * h.x - up * h.y);
}

// Fans triangles from the mean of the corners, which lies inside because the polygon is convex.
// UVs are the (z, −y) coordinates themselves, so a texture keeps its scale whatever the polygon's
// size. Fewer than three points add nothing.
void MeshBuilder::SidePolygon(const std::vector<Vec2>& zy, float x, bool facesPlusX) {
  if (zy.size() < 3) return;
  Vec2 c(0);
  for (Vec2 p : zy) c += p;
  c /= float(zy.size());
  Vec3 n(facesPlusX ? 1.0f : -1.0f, 0, 0);
  auto at = [x](Vec2 p) { return Vec3(x, p.y, p.x); };
  uint32_t ic = Vertex(at(c), n, {c.x, -c.y});
  for (size_t i = 0; i < zy.size(); ++i) {
    Vec2 a = zy[i], b = zy[(i + 1) % zy.size()];
    uint32_t ia = Vertex(at(a), n, {a.x, -a.y}), ib = Vertex(at(b), n, {b.x, -b.y});
    // For points counter-clockwise in (z, y), centre, a, b faces −X: with the centre at the
    // origin, a = (1, 0) and b = (0, 1) become (0, 0, 1) and (0, 1, 0), whose cross product is
    // (−1, 0, 0). Facing +X needs the opposite order.
    if (facesPlusX) {
      Triangle(ic, ib, ia);
    } else {
      Triangle(ic, ia, ib);
    }
  }
}

void MeshBuilder::Box(Vec3 center, Vec3 size, float uvScale) {
  Vec3 h = size * 0.5f;
  struct Face {
    Vec3 n, up;
  };
  const Face faces[] = {{{0, 0, 1}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}}, {{1, 0, 0}, {0, 1, 0}},
                        {{-1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}}, {{0, -1, 0}, {0, 0, -1}}};
  for (const Face& f : faces) {
    Vec3 r = glm::cross(f.n, f.up);
    // The axes are unit vectors along X, Y or Z, so each dot product picks one half extent. For
    // size (2, 4, 6) and the +X face, r is +Z, giving hn = 1, hr = 3 and hu = 2; a uvScale of 2
    // then makes uvMax (3, 2).
    float hn = glm::dot(glm::abs(f.n), h), hr = glm::dot(glm::abs(r), h), hu = glm::dot(glm::abs(f.up), h);
    Vec3 c = center + f.n * hn;
    Vec2 uvMax = uvScale > 0 ? Vec2(2 * hr, 2 * hu) / uvScale : Vec2(1, 1);
    Quad(c - r * hr - f.up * hu, c - r * hr + f.up * hu, c + r * hr + f.up * hu, c + r * hr - f.up * hu, {0, uvMax.y}, {0, 0},
         {uvMax.x, 0}, {uvMax.x, uvMax.y});
  }
}

void MeshBuilder::Cylinder(Vec3 center, Vec3 axis, float radius, float length, int segments, bool caps, float r1) {
  segments = std::max(segments, 3);
  // A negative r1 means the same radius at both ends, so 0 remains available for a pointed top.
  float rTop = r1 >= 0 ? r1 : radius;
  axis = glm::normalize(axis);
  // Crossing with +Y fails for an axis along Y, so X is used there. Since u × w equals the axis,
  // growing angles turn counter-clockwise round it, and the winding below relies on this.
  Vec3 u = std::abs(axis.y) < 0.9f ? glm::normalize(glm::cross(axis, Vec3(0, 1, 0))) : Vec3(1, 0, 0);
  Vec3 w = glm::cross(axis, u);
  Vec3 bottom = center - axis * (length * 0.5f), top = center + axis * (length * 0.5f);
  auto radial = [&](int i) {
    float a = float(i) / float(segments) * glm::two_pi<float>();
    return u * std::cos(a) + w * std::sin(a);
  };
  // Side: smooth normals around, leaning for a cone.
  float slope = (radius - rTop) / std::max(length, 1e-6f);
  for (int i = 0; i < segments; ++i) {
    Vec3 ra = radial(i), rb = radial(i + 1);
    Vec3 na = glm::normalize(ra + axis * slope), nb = glm::normalize(rb + axis * slope);
    float ua = float(i) / float(segments), ub = float(i + 1) / float(segments);
    // Each segment has its own four vertices, so at the seam u can reach 1 on the last segment
    // while the first starts at 0.
    uint32_t a = Vertex(bottom + rb * radius, nb, {ub, 1});
    uint32_t b = Vertex(top + rb * rTop, nb, {ub, 0});
    uint32_t c = Vertex(top + ra * rTop, na, {ua, 0});
    uint32_t d = Vertex(bottom + ra * radius, na, {ua, 1});
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
  if (!caps) return;
  for (int end = 0; end < 2; ++end) {
    Vec3 c = end ? top : bottom;
    Vec3 n = end ? axis : -axis;
    float r = end ? rTop : radius;
    // A pointed end has no cap to draw.
    if (r <= 0) continue;
    uint32_t ic = Vertex(c, n, {0.5f, 0.5f});
    for (int i = 0; i < segments; ++i) {
      Vec3 ra = radial(i), rb = radial(i + 1);
      auto uv = [&](Vec3 rr) { return Vec2(0.5f + 0.5f * glm::dot(rr, u), 0.5f - 0.5f * glm::dot(rr, w)); };
      uint32_t ia = Vertex(c + ra * r, n, uv(ra)), ib = Vertex(c + rb * r, n, uv(rb));
      if (end) {
        Triangle(ic, ia, ib);
      } else {
        Triangle(ic, ib, ia);
      }
    }
  }
}

void MeshBuilder::Disc(Vec3 center, Vec3 normal, float radius, int segments) {
  segments = std::max(segments, 3);
  Vec3 n = glm::normalize(normal);
  Vec3 u = std::abs(n.y) < 0.9f ? glm::normalize(glm::cross(n, Vec3(0, 1, 0))) : Vec3(1, 0, 0);
  Vec3 w = glm::cross(n, u);  // u × w = n: counter-clockwise round n
  uint32_t c = Vertex(center, n, {0.5f, 0.5f});
  uint32_t first = 0, prev = 0;
  // Runs one step past the last corner, where the first corner's index is used again to close the
  // ring. With 4 segments this makes 5 vertices, centre included, and 4 triangles.
  for (int i = 0; i <= segments; ++i) {
    float a = float(i) / float(segments) * glm::two_pi<float>();
    Vec3 r = u * std::cos(a) + w * std::sin(a);
    uint32_t v = i == segments ? first : Vertex(center + r * radius, n, {0.5f + 0.5f * std::cos(a), 0.5f - 0.5f * std::sin(a)});
    if (i == 0) first = v;
    if (i > 0) Triangle(c, prev, v);
    prev = v;
  }
}

void MeshBuilder::Sphere(Vec3 center, float radius, int rings, int segments) {
  rings = std::max(rings, 2);
  segments = std::max(segments, 3);
  auto point = [&](int j, int i) {
    // Latitude goes from −90° at j = 0 to +90° at j = rings. The point lies on the unit sphere, so
    // it also serves as the normal.
    float lat = -glm::half_pi<float>() + glm::pi<float>() * float(j) / float(rings);
    float lon = glm::two_pi<float>() * float(i) / float(segments);
    // Around +Y; u = X, w = cross(Y, X) = −Z.
    return Vec3(std::cos(lat) * std::cos(lon), std::sin(lat), -std::cos(lat) * std::sin(lon));
  };
  for (int j = 0; j < rings; ++j)
    for (int i = 0; i < segments; ++i) {
      Vec3 p[4] = {point(j, i + 1), point(j + 1, i + 1), point(j + 1, i), point(j, i)};
      uint32_t idx[4];
      for (int k = 0; k < 4; ++k) {
        // Repeats the (row, column) choice made in p, since the UVs need the unwrapped numbers:
        // the seam column gets u = 1, not 0. In the first and last rows two corners meet at the
        // pole, so one of the two triangles there has no area.
        int jj = (k == 1 || k == 2) ? j + 1 : j, ii = (k < 2) ? i + 1 : i;
        idx[k] = Vertex(center + p[k] * radius, p[k], {float(ii) / float(segments), 1 - float(jj) / float(rings)});
      }
      Triangle(idx[0], idx[1], idx[2]);
      Triangle(idx[0], idx[2], idx[3]);
    }
}

void MeshBuilder::ExtrudeProfile(const std::vector<Vec2>& poly, float x0, float x1, float bevel, const std::vector<int>& faceSubmesh,
                                 int capSubmesh) {
  size_t n = poly.size();
  if (n < 3) return;
  // Inset polygon for the caps: each corner moves along the bisector of its edges' inward normals.
  auto inward = [&](size_t i) {  // of edge i → i+1, for a counter-clockwise polygon in (z, y)
    Vec2 e = glm::normalize(poly[(i + 1) % n] - poly[i]);
    return Vec2(-e.y, e.x);
  };
  std::vector<Vec2> inset(n);
  for (size_t i = 0; i < n; ++i) {
    Vec2 n1 = inward((i + n - 1) % n), n2 = inward(i);
    Vec2 m = glm::normalize(n1 + n2);
    // Dividing by the cosine between bisector and normal shifts both edges by the full bevel. At a
    // square corner the dot product is 0.707, so a bevel of 0.1 moves the corner 0.141, that is
    // 0.1 along each axis. The floor of 0.3 keeps a sharp corner from moving more than 3.3 bevels.
    float d = bevel / std::max(glm::dot(m, n1), 0.3f);
    inset[i] = poly[i] + m * d;
  }
  auto at = [](float x, Vec2 zy) { return Vec3(x, zy.y, zy.x); };
  int keep = sub_;
  // The full outline spans xa to xb, so twice the bevel must stay below x1 − x0 or the strips
  // would fold over.
  float xa = x0 + bevel, xb = x1 - bevel;
  for (size_t i = 0; i < n; ++i) {
    size_t j = (i + 1) % n;
    // Faces beyond the end of faceSubmesh use the sub-mesh that was set on entry, which is
    // restored at the end.
    sub_ = i < faceSubmesh.size() ? faceSubmesh[i] : keep;
    float len = glm::length(poly[j] - poly[i]);
    // These strips join the full outline to the inset caps. With no bevel they would have zero
    // width.
    if (bevel > 0) {
      Quad(at(x0, inset[i]), at(xa, poly[i]), at(xa, poly[j]), at(x0, inset[j]));
      Quad(at(xb, poly[i]), at(x1, inset[i]), at(x1, inset[j]), at(xb, poly[j]));
    }
    Quad(at(xa, poly[i]), at(xb, poly[i]), at(xb, poly[j]), at(xa, poly[j]), {0, len}, {x1 - x0, len}, {x1 - x0, 0}, {0, 0});
  }
  sub_ = capSubmesh >= 0 ? capSubmesh : keep;
  Vec2 c(0);
  for (const Vec2& p : inset) c += p;
  c /= float(n);
  for (int side = 0; side < 2; ++side) {
    float x = side ? x1 : x0;
    Vec3 nrm(side ? 1.0f : -1.0f, 0, 0);
    auto uv = [&](Vec2 p) { return Vec2(p.x, -p.y); };
    uint32_t ic = Vertex(at(x, c), nrm, uv(c));
    for (size_t i = 0; i < n; ++i) {
      size_t j = (i + 1) % n;
      uint32_t ia = Vertex(at(x, inset[i]), nrm, uv(inset[i])), ib = Vertex(at(x, inset[j]), nrm, uv(inset[j]));
      if (side) {
        Triangle(ic, ib, ia);
      } else {
        Triangle(ic, ia, ib);
      }
    }
  }
  sub_ = keep;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Primitives

namespace meshes {

namespace {
MeshPtr Named(const char* name) {
  auto m = std::make_shared<Mesh>();
  m->name = name;
  return m;
}
}  // namespace

MeshPtr Box(Vec3 size, float metresPerUv) {
  auto m = Named("Box");
  // The temporary builder writes through its reference to the mesh, so nothing has to be finished
  // or copied afterwards.
  MeshBuilder(*m).Box(Vec3(0), size, metresPerUv);
  return m;
}

MeshPtr Cylinder(float radius, float height, int segments) {
  auto m = Named("Cylinder");
  MeshBuilder(*m).Cylinder(Vec3(0), Vec3(0, 1, 0), radius, height, segments);
  return m;
}

// Faces +Y. uvScale is how many times the texture repeats across the whole plane, whatever its
// size in metres.
MeshPtr Plane(float width, float depth, Vec2 uvScale) {
  auto m = Named("Plane");
  float x = width * 0.5f, z = depth * 0.5f;
  // Seen from above: bottom-left is (−x, −z) with +Z up the picture.
  MeshBuilder(*m).Quad({-x, 0, -z}, {-x, 0, z}, {x, 0, z}, {x, 0, -z}, {0, uvScale.y}, {0, 0}, {uvScale.x, 0}, {uvScale.x, uvScale.y});
  return m;
}

MeshPtr Quad(float width, float height) {
  auto m = Named("Quad");
  float x = width * 0.5f, y = height * 0.5f;
  // Seen from −Z (looking along +Z), +X is on the viewer's right.
  MeshBuilder(*m).Quad({-x, -y, 0}, {-x, y, 0}, {x, y, 0}, {x, -y, 0});
  return m;
}

MeshPtr Sphere(float radius, int rings, int segments) {
  auto m = Named("Sphere");
  MeshBuilder(*m).Sphere(Vec3(0), radius, rings, segments);
  return m;
}

MeshPtr Cone(float r0, float r1, float height, int segments) {
  auto m = Named("Cone");
  // Raising the centre by half the height puts the base at y = 0, unlike Cylinder, which is
  // centred on the origin.
  MeshBuilder(*m).Cylinder(Vec3(0, height * 0.5f, 0), Vec3(0, 1, 0), r0, height, segments, true, r1);
  return m;
}

}  // namespace meshes

}  // namespace engine
