/*
 * Merges many shapes into one growing mesh. Each shape helper works out a local transform and
 * passes it to Add, which applies the current frame, appends the vertices and paints them;
 * AddParts then repaints its own range. Take hands the mesh over and starts an empty one, but the
 * frame stays set until it is changed.
 */
#include "content/mesh_kit.h"

#include <glm/gtc/matrix_transform.hpp>
#include <vector>

namespace content {

using engine::Mat4;
using engine::Vec3;

void MeshKit::Add(const engine::Mesh& mesh, const Mat4& transform, engine::Color color) {
  size_t first = mesh_->positions.size();
  // The shape's own transform acts first, then the frame turns and moves the result.
  mesh_->Append(mesh, frame_ * transform);
  mesh_->colors.resize(mesh_->positions.size(), engine::Color{});
  for (size_t i = first; i < mesh_->colors.size(); ++i) mesh_->colors[i] = color;
  // Every part lands in sub-mesh 0: the kit draws with one material.
  if (mesh_->submeshes.size() > 1) {
    for (size_t k = 1; k < mesh_->submeshes.size(); ++k)
      mesh_->submeshes[0].insert(mesh_->submeshes[0].end(), mesh_->submeshes[k].begin(), mesh_->submeshes[k].end());
    mesh_->submeshes.resize(1);
  }
}

void MeshKit::AddParts(const engine::Mesh& mesh, const Mat4& transform, std::initializer_list<engine::Color> colors) {
  // Each vertex takes the colour of the first sub-mesh that uses it.
  engine::Color last = colors.size() ? colors.begin()[colors.size() - 1] : engine::Color{};
  std::vector<engine::Color> perVertex(mesh.positions.size(), last);
  std::vector<bool> seen(mesh.positions.size(), false);
  for (size_t k = 0; k < mesh.submeshes.size(); ++k) {
    engine::Color c = k < colors.size() ? colors.begin()[k] : last;
    for (uint32_t i : mesh.submeshes[k])
      if (i < seen.size() && !seen[i]) seen[i] = true, perVertex[i] = c;
  }
  // Read before Add, so that it marks where this mesh's vertices begin; the plain colour Add
  // paints is overwritten below.
  size_t first = mesh_->positions.size();
  Add(mesh, transform, engine::Color{});
  for (size_t i = 0; i < perVertex.size(); ++i) mesh_->colors[first + i] = perVertex[i];
}

void MeshKit::SetFrame(Vec3 pivot, float yaw) {
  // Points are turned about the origin and then moved: with yaw 90, (1, 0, 0) lands at pivot + (0,
  // 0, -1).
  frame_ = glm::rotate(glm::translate(Mat4(1.0f), pivot), glm::radians(yaw), Vec3(0, 1, 0));
}

void MeshKit::Box(Vec3 centre, Vec3 size, engine::Color color, float yaw) {
  static const engine::MeshPtr unit = engine::meshes::Box();
  Mat4 t = glm::rotate(glm::translate(Mat4(1.0f), centre), glm::radians(yaw), Vec3(0, 1, 0));
  // Scaling acts first, along the box's own axes, so a turned box keeps its right angles.
  Add(*unit, glm::scale(t, size), color);
}

void MeshKit::Cylinder(Vec3 base, float radius, float height, engine::Color color, int segments) {
  Add(*engine::meshes::Cylinder(radius, height, segments), glm::translate(Mat4(1.0f), base + Vec3(0, height * 0.5f, 0)), color);
}

void MeshKit::Cone(Vec3 base, float r0, float r1, float height, engine::Color color, int segments) {
  Add(*engine::meshes::Cone(r0, r1, height, segments), glm::translate(Mat4(1.0f), base), color);
}

void MeshKit::Sphere(Vec3 centre, Vec3 radii, engine::Color color) {
  static const engine::MeshPtr unit = engine::meshes::Sphere(1.0f, 8, 12);
  Add(*unit, glm::scale(glm::translate(Mat4(1.0f), centre), radii), color);
}

engine::MeshPtr MeshKit::Take() {
  engine::MeshPtr out = std::move(mesh_);
  // The move leaves mesh_ null, and Add and empty() dereference it, so a new mesh must follow at
  // once.
  mesh_ = std::make_shared<engine::Mesh>();
  out->MarkChanged();
  return out;
}

}  // namespace content
