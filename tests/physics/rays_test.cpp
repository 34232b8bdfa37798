// Rays meet the static colliders through a grid of their own: whatever the layout (colliders
// spanning cells, big ones outside the grid, turned ones), however long the ray, and after props
// move and go, a ray finds the nearest collider an exact ray–box test says it should.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "physics/physics_fixture.h"

namespace physics_test {
namespace {

struct Prop {
  engine::GameObject* object;
  Vec3 size;
};

// The distance along the unit direction at which the ray meets the turned box, or infinity.
float RayBoxDistance(const engine::Transform& t, Vec3 size, Vec3 origin, Vec3 dir, float maxDistance) {
  engine::Quat inv = glm::inverse(t.rotation());
  Vec3 o = inv * (origin - t.position()), d = inv * dir, half = size * 0.5f;
  float t0 = 0, t1 = maxDistance;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-9f) {
      if (std::abs(o[i]) > half[i]) return std::numeric_limits<float>::infinity();
      continue;
    }
    float a = (-half[i] - o[i]) / d[i], b = (half[i] - o[i]) / d[i];
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return std::numeric_limits<float>::infinity();
  }
  return t0;
}

class RaysTest : public PhysicsTest {
 protected:
  std::vector<Prop> props;

  void Build() {
    props.push_back({Ground({120, 1, 90}), {120, 1, 90}});
    props.push_back({StaticBox("LongWall", {0, 1.5f, -30}, {100, 3, 0.5f}), {100, 3, 0.5f}});
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-50, 50), z(-40, 40), s(0.3f, 9), yaw(0, 360);
    for (int i = 0; i < 120; ++i) {
      Vec3 size{s(rng), s(rng) * 0.4f, s(rng)};
      auto* o = StaticBox("Prop" + std::to_string(i), {x(rng), size.y / 2, z(rng)}, size);
      if (i % 3 == 0) o->transform().SetRotation(engine::EulerDegrees(0, yaw(rng), 0));
      props.push_back({o, size});
    }
  }

  // Every ray of the table against the exact answer over every prop still there.
  void CheckRays(const char* when) {
    struct Ray {
      Vec3 origin, dir;
      float length;
    };
    std::vector<Ray> rays;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> x(-55, 55), z(-45, 45), u(-1, 1);
    for (int i = 0; i < 300; ++i) rays.push_back({{x(rng), 1.2f, z(rng)}, {0, -1, 0}, 1.5f});  // wheels
    for (int i = 0; i < 200; ++i)  // sensors and the camera's lines, across a few cells
      rays.push_back({{x(rng), 0.6f + u(rng) * 0.5f, z(rng)}, glm::normalize(Vec3(u(rng), u(rng) * 0.2f, u(rng))), 9});
    for (int i = 0; i < 20; ++i)  // longer than the lot
      rays.push_back({{x(rng), 2, z(rng)}, glm::normalize(Vec3(u(rng), -0.05f, u(rng))), 400});
    int hits = 0;
    for (const Ray& r : rays) {
      float best = std::numeric_limits<float>::infinity();
      const engine::GameObject* expected = nullptr;
      for (const Prop& p : props) {
        if (!p.object) continue;
        float d = RayBoxDistance(p.object->transform(), p.size, r.origin, r.dir, r.length);
        if (d < best) best = d, expected = p.object;
      }
      engine::RaycastHit hit;
      bool found = engine::Physics::Raycast(r.origin, r.dir, r.length, &hit);
      ASSERT_EQ(found, expected != nullptr) << when << " ray from " << r.origin.x << "," << r.origin.z;
      if (!found) continue;
      ++hits;
      EXPECT_NEAR(hit.distance, best, 2e-3f) << when << " " << expected->name() << " / " << hit.gameObject()->name();
    }
    EXPECT_GT(hits, 400) << "the table hits things";
  }
};

TEST_F(RaysTest, RaysFindTheNearestStaticColliderAsTheyMoveAndGo) {
  Build();
  Steps(1);
  CheckRays("as built");
  // A third of the props move (some into other cells, some far), a few are removed.
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> jump(-20, 20);
  for (size_t i = 2; i < props.size(); i += 3) {
    engine::Transform& t = props[i].object->transform();
    t.SetPosition(t.position() + Vec3(jump(rng), 0, jump(rng)));
  }
  for (size_t i = 4; i < props.size(); i += 10) {
    engine::Destroy(props[i].object);
    props[i].object = nullptr;
  }
  Steps(1);
  CheckRays("after moves");
}

}  // namespace
}  // namespace physics_test
