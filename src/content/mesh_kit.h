// Builds one mesh out of many coloured primitives (boxes, cylinders, cones, spheres): the props of a
// setting's surroundings and its level props are drawn with one material and vertex colours, so a
// whole backdrop costs a few draw calls instead of one per prop.
#pragma once

#include <initializer_list>

#include "platform/render.h"

namespace content {

class MeshKit {
 public:
  // Sizes in metres; `base` is the bottom centre (boxes: their centre when `centred`).
  void Box(engine::Vec3 centre, engine::Vec3 size, engine::Color color, float yaw = 0);
  void Cylinder(engine::Vec3 base, float radius, float height, engine::Color color, int segments = 12);
  void Cone(engine::Vec3 base, float r0, float r1, float height, engine::Color color, int segments = 12);
  void Sphere(engine::Vec3 centre, engine::Vec3 radii, engine::Color color);
  // Any mesh, moved by `transform`, in one colour.
  void Add(const engine::Mesh& mesh, const engine::Mat4& transform, engine::Color color);
  // A mesh of several sub-meshes with a colour each (a tree's trunk and foliage); the last colour
  // serves the sub-meshes beyond the list.
  void AddParts(const engine::Mesh& mesh, const engine::Mat4& transform, std::initializer_list<engine::Color> colors);
  // Everything added later is turned by `yaw` degrees about `pivot` and moved there (a prop's frame).
  void SetFrame(engine::Vec3 pivot, float yaw);
  void ClearFrame() { frame_ = engine::Mat4(1.0f); }

  bool empty() const { return mesh_->positions.empty(); }
  // The mesh made so far (one sub-mesh); the kit starts afresh.
  engine::MeshPtr Take();

 private:
  engine::MeshPtr mesh_ = std::make_shared<engine::Mesh>();
  engine::Mat4 frame_{1.0f};
};

}  // namespace content
