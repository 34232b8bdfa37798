// Helpers that append shapes to a Mesh: the primitives and the procedural props and cars use them.
#pragma once

#include <vector>

#include "platform/render.h"

namespace engine {

class MeshBuilder {
 public:
  explicit MeshBuilder(Mesh& mesh) : m_(mesh) {}

  // Next shapes go to this sub-mesh; colour multiplies the material colour.
  void SetSubmesh(int s) { sub_ = s; }
  void SetColor(Color c) { color_ = c; }
  // Later shapes are moved by this transform.
  void SetTransform(const Mat4& t);

  uint32_t Vertex(Vec3 p, Vec3 n, Vec2 uv);
  void Triangle(uint32_t a, uint32_t b, uint32_t c);
  // A quad given by its corners bottom-left, top-left, top-right, bottom-right as seen from its
  // front side (so its normal is cross(b − a, c − a)); uv of each corner, image top at v = 0.
  void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 ua = {0, 1}, Vec2 ub = {0, 0}, Vec2 uc = {1, 0}, Vec2 ud = {1, 1});
  // A rectangle facing `normal`, its `up` side up (up need not be exactly perpendicular).
  void Panel(Vec3 center, Vec3 normal, Vec3 up, Vec2 halfSize);
  // A convex polygon of (z, y) points lying in the plane x = const, facing +X or −X.
  void SidePolygon(const std::vector<Vec2>& zy, float x, bool facesPlusX);
  // An axis-aligned box (before the builder's transform); uvScale > 0 maps UVs in metres.
  void Box(Vec3 center, Vec3 size, float uvScale = 0);
  // A cylinder along `axis` (unit X, Y or Z) through center.
  void Cylinder(Vec3 center, Vec3 axis, float radius, float length, int segments, bool caps = true, float r1 = -1);
  void Sphere(Vec3 center, float radius, int rings, int segments);
  // A flat disc facing `normal`, UVs mapping the unit square onto it.
  void Disc(Vec3 center, Vec3 normal, float radius, int segments);
  // Prism: a convex polygon of (z, y) points extruded across x in [x0, x1]; the caps are inset by
  // `bevel` metres, which chamfers every edge round them. Polygon counter-clockwise in (z, y)
  // (z to the right, y up). Strip face i (edge i → i+1) goes to faceSubmesh[i] when given.
  void ExtrudeProfile(const std::vector<Vec2>& yzPolygon, float x0, float x1, float bevel,
                      const std::vector<int>& faceSubmesh = {}, int capSubmesh = -1);

 private:
  Vec3 P(Vec3 p) const { return Vec3(t_ * Vec4(p, 1)); }
  Vec3 N(Vec3 n) const { return glm::normalize(nt_ * n); }
  Mesh& m_;
  int sub_ = 0;
  Color color_{};
  bool colored_ = false;
  Mat4 t_{1.0f};
  glm::mat3 nt_{1.0f};
  bool mirrored_ = false;

 public:
  // Use vertex colours at all (the mesh then carries a colour per vertex).
  void EnableColors() { colored_ = true; }
};

}  // namespace engine
