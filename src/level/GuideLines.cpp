/*
 * Draws a flat mesh on the ground whose shape follows the steering angle. Start builds it once
 * with a fixed vertex count and index list and leaves it hidden. LateUpdate sets visibility from
 * the car's gear and, when the steering or the rear gap has moved enough since the last build, has
 * Rebuild rewrite positions and colours in place. PointAfterReversing supplies the positions and
 * depends on nothing but its arguments.
 */
#include "level/GuideLines.h"

#include <cmath>

#include "level/ParkingSensors.h"
#include "platform/vehicle.h"

using engine::Color;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr int kSamples = 26;            // along each line, every 0.1 m of the 2.5 m
constexpr float kLineHalfWidth = 0.05f;  // m
constexpr float kMarkHalfDepth = 0.04f;
constexpr float kLift = 0.03f;  // above the ground, clear of the road's own markings
constexpr int kLineVertices = 2 * kSamples;
// 26 samples with two edges give 52 vertices per line; two lines and three marks of four make 116.
// The lines take 0 to 51 and 52 to 103, the marks 104 to 115. Start's indices and Rebuild's
// positions both rely on this layout.
constexpr int kVertices = 2 * kLineVertices + 4 * int(GuideLines::kMarks.size());

constexpr Color kRoom{0.25f, 0.92f, 0.35f, 0.9f}, kClosing{1.0f, 0.72f, 0.12f, 0.9f}, kNear{1.0f, 0.22f, 0.16f, 0.9f};
constexpr Color kBlocked{1.0f, 0.22f, 0.16f, 0.5f};

Color ColourFor(float gap) { return gap >= 1.0f ? kRoom : gap >= ParkingSensors::kContinuousGap ? kClosing : kNear; }

}  // namespace

Vec2 GuideLines::PointAfterReversing(const Geometry& car, float steerDegrees, float distance, Vec2 offset) {
  // Signed travel s (negative backwards); heading gain k per metre of it: θ = k·s.
  float s = -distance;
  // k is one over the turning radius. At 30° and a 2.6 m wheelbase it is about 0.222, a radius of
  // 4.5 m; reversing 1 m gives θ of about −0.222 rad and moves the axle 0.11 m right and 0.99 m
  // back. Near 0° the arc formula would divide by zero, hence the straight branch.
  float k = std::tan(glm::radians(steerDegrees)) / car.wheelbase;
  float theta = k * s;
  // The rear axle's midpoint on its circle about the turning centre (a straight line when k is 0).
  Vec2 axle = std::abs(k) < 1e-6f ? Vec2{0, car.rearAxleZ + s}
                                  : Vec2{(1 - std::cos(theta)) / k, car.rearAxleZ + std::sin(theta) / k};
  // The car's right and forward axes turned by θ (yaw toward +X).
  Vec2 right{std::cos(theta), -std::sin(theta)}, forward{std::sin(theta), std::cos(theta)};
  return axle + right * offset.x + forward * offset.y;
}

void GuideLines::Start() {
  auto* look = GetComponent<engine::MeshRenderer>();
  if (!look) look = gameObject()->AddComponent<engine::MeshRenderer>();
  mesh_ = std::make_shared<engine::Mesh>();
  mesh_->name = "GuideLines";
  mesh_->positions.assign(kVertices, Vec3(0));
  mesh_->normals.assign(kVertices, Vec3(0, 1, 0));
  mesh_->colors.assign(kVertices, kRoom);
  std::vector<uint32_t> quads;
  // Corners come as left, right, next left, next right; both triangles wind the same way.
  auto quad = [&](uint32_t a, uint32_t b, uint32_t c, uint32_t d) { quads.insert(quads.end(), {a, b, c, b, d, c}); };
  for (uint32_t line = 0; line < 2; ++line)
    for (uint32_t i = 0; i + 1 < kSamples; ++i) {
      uint32_t base = line * kLineVertices + 2 * i;
      quad(base, base + 1, base + 2, base + 3);
    }
  for (uint32_t m = 0; m < kMarks.size(); ++m) {
    uint32_t base = 2 * kLineVertices + 4 * m;
    quad(base, base + 1, base + 2, base + 3);
  }
  mesh_->submeshes = {quads};
  look->mesh = mesh_;
  auto material = engine::MakeMaterial("GuideLines", {1, 1, 1, 1}, engine::Shading::Unlit);
  material->transparent = true;
  material->doubleSided = true;
  look->SetSharedMaterial(material);
  look->castShadows = false;
  look->SetEnabled(false);
}

void GuideLines::Rebuild(float steerDegrees, float gap) {
  // The rear corners measured from the axle: with the default geometry oz is −2.1 + 1.3 = −0.8 m,
  // so at distance 0 the lines start at the bumper.
  const float ox = geometry.halfWidth, oz = geometry.rearBumperZ - geometry.rearAxleZ;
  Color colour = ColourFor(gap);
  auto at = [&](float distance, float x) {
    Vec2 p = PointAfterReversing(geometry, steerDegrees, distance, {x, oz});
    return Vec3(p.x, kLift, p.y);
  };
  for (int line = 0; line < 2; ++line) {
    float side = line == 0 ? -ox : ox;
    for (int i = 0; i < kSamples; ++i) {
      float d = kLength * float(i) / float(kSamples - 1);
      size_t v = size_t(line * kLineVertices + 2 * i);
      mesh_->positions[v] = at(d, side - kLineHalfWidth);
      mesh_->positions[v + 1] = at(d, side + kLineHalfWidth);
      // With a gap of 1.25 m, samples up to 1.2 m are green and those from 1.3 m on are faint red.
      mesh_->colors[v] = mesh_->colors[v + 1] = d > gap ? kBlocked : colour;
    }
  }
  for (size_t m = 0; m < kMarks.size(); ++m) {
    size_t v = size_t(2 * kLineVertices) + 4 * m;
    float d = kMarks[m];
    mesh_->positions[v] = at(d - kMarkHalfDepth, -ox);
    mesh_->positions[v + 1] = at(d - kMarkHalfDepth, ox);
    mesh_->positions[v + 2] = at(d + kMarkHalfDepth, -ox);
    mesh_->positions[v + 3] = at(d + kMarkHalfDepth, ox);
    for (size_t k = 0; k < 4; ++k) mesh_->colors[v + k] = d > gap ? kBlocked : colour;
  }
  mesh_->MarkChanged();
  builtSteer_ = steerDegrees;
  builtGap_ = gap;
}

void GuideLines::LateUpdate() {
  auto* look = GetComponent<engine::MeshRenderer>();
  const auto* car = GetComponentInParent<CarController>();
  shown_ = active && car && car->gear() == CarController::kReverse;
  if (look && look->enabled() != shown_) look->SetEnabled(shown_);
  // Headless runs draw nothing: the lines are shaped only for a drawn frame.
  if (!shown_ || !mesh_ || !engine::Drawing::enabled()) return;
  const auto* sensors = GetComponentInParent<ParkingSensors>();
  // The cap of 3.5 m lies past the last sample, so a distant obstacle blocks nothing and its
  // movement causes no rebuild. A car without sensors counts as having room.
  float gap = sensors ? std::min(sensors->gap(ParkingSensors::Rear), kLength + 1) : kLength + 1;
  // Compared with the last built values, not the last frame's, so a slow turn still adds up to a
  // rebuild. The initial 1e9 and −1 force the first one. The car can't be null here, as shown_
  // requires it.
  if (std::abs(car->steerAngle() - builtSteer_) > 0.25f || std::abs(gap - builtGap_) > 0.05f) Rebuild(car->steerAngle(), gap);
}
