/*
 * Recolours the vertices of a mesh by height in two passes: the first finds the lowest and highest
 * point, the second writes each vertex back with its blended colour.
 */
#include "menu/myGradient.h"

#include <algorithm>
#include <vector>

namespace {
uint8_t Channel(uint8_t bottom, uint8_t top, float t) {
  // The blend is done in float because top may be below bottom: from 200 down to 100 at t = 0.25
  // gives 175.
  float value = float(bottom) + (float(top) - float(bottom)) * t;
  return uint8_t(std::clamp(int(value), 0, 255));  // cut toward zero (the value is never negative)
}
}  // namespace

void myGradient::ModifyMesh(engine::VertexHelper& helper) {
  if (!isActiveAndEnabled()) return;
  int count = helper.currentVertCount();
  if (count == 0) return;

  std::vector<engine::UiMeshVertex> stream;
  helper.GetUIVertexStream(stream);
  float low = stream[0].position.y, high = stream[0].position.y;
  for (const auto& v : stream) {
    low = std::min(low, v.position.y);
    high = std::max(high, v.position.y);
  }
  float span = high - low;

  engine::UiMeshVertex vertex;
  for (int i = 0; i < count; ++i) {
    helper.PopulateUIVertex(vertex, i);
    // With low 10 and high 30, a vertex at 20 gets t = 0.5. The span test avoids dividing by zero
    // on a flat mesh.
    float t = span > 0 ? std::clamp((vertex.position.y - low) / span, 0.0f, 1.0f) : 1.0f;
    vertex.color = {Channel(bottomColor.r, topColor.r, t), Channel(bottomColor.g, topColor.g, t),
                    Channel(bottomColor.b, topColor.b, t), Channel(bottomColor.a, topColor.a, t)};
    helper.SetUIVertex(vertex, i);
  }
}
