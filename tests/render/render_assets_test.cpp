// Drawing data without a GPU: mesh winding and normals, merged meshes, procedural art, cameras,
// the registry the renderer walks, and particles on the game clock.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "platform/engine.h"
#include "platform/procedural.h"
#include "platform/render.h"
#include "runtime/engine.h"
#include "runtime/headless_runner.h"

namespace {

using engine::Mesh;
using engine::MeshPtr;
using engine::Vec3;

// Every triangle's face (cross(b − a, c − a)) must agree with its vertices' normals, or the
// renderer culls the wrong side.
int WrongWayTriangles(const Mesh& m) {
  // A count is returned, not a yes or no, so a failing test tells one flipped triangle from a mesh
  // turned inside out. The index lists of all submeshes point into the one shared set of positions
  // and normals.
  int wrong = 0;
  for (const auto& sub : m.submeshes)
    for (size_t i = 0; i + 2 < sub.size(); i += 3) {
      Vec3 a = m.positions[sub[i]], b = m.positions[sub[i + 1]], c = m.positions[sub[i + 2]];
      Vec3 face = glm::cross(b - a, c - a);
      // The cross product's length is twice the triangle's area. A triangle with no area has a
      // face of zero, so its dot product would be 0 and the `<= 0` test below would count it as
      // wrong.
      if (glm::length(face) < 1e-7f) continue;  // degenerate (cone tips, poles)
      Vec3 n = m.normals[sub[i]] + m.normals[sub[i + 1]] + m.normals[sub[i + 2]];
      // Only the sign matters, so neither the face nor the sum of the three normals is scaled to
      // unit length. A face at right angles to its normals counts as wrong too.
      wrong += glm::dot(face, n) <= 0;
    }
  return wrong;
}

TEST(Meshes, EveryShapeFacesOutward) {
  namespace p = engine::procedural;
  struct Named {
    const char* name;
    MeshPtr mesh;
  };
  p::CarMeshes car = p::Car();
  const Named shapes[] = {
      {"box", engine::meshes::Box({1, 2, 3})}, {"cylinder", engine::meshes::Cylinder()}, {"plane", engine::meshes::Plane()},
      {"quad", engine::meshes::Quad()},        {"sphere", engine::meshes::Sphere()},     {"cone", engine::meshes::Cone(0.5f, 0.1f, 1)},
      {"car body", car.body},                  {"wheel", car.wheel},                     {"traffic cone", p::TrafficCone()},
      {"barrier", p::Barrier()},               {"bollard", p::Bollard()},                {"wall", p::Wall(4, 2)},
      {"jersey", p::JerseyBarrier()},          {"lift", p::LiftPlatform()},              {"flyover", p::FlyoverRoad()},
      {"building", p::Building(10, 8, 12)},    {"tree", p::Tree()},                      {"lamp", p::LampPost()},
      {"kerb", p::Kerb(5)},
  };
  for (const Named& s : shapes) {
    // An empty mesh has no wrong triangles and would pass the last check. The sizes must match
    // before WrongWayTriangles runs, because it uses one index for both positions and normals;
    // hence ASSERT here and EXPECT after.
    ASSERT_GT(s.mesh->triangleCount(), 0u) << s.name;
    ASSERT_EQ(s.mesh->normals.size(), s.mesh->positions.size()) << s.name;
    EXPECT_EQ(WrongWayTriangles(*s.mesh), 0) << s.name;
  }
  // The plane faces up and the quad faces −Z, as documented.
  EXPECT_GT(engine::meshes::Plane()->normals[0].y, 0.99f);
  EXPECT_LT(engine::meshes::Quad()->normals[0].z, -0.99f);
}

TEST(Meshes, CarPartsSitWhereTheShapeSays) {
  engine::procedural::CarShape shape;
  shape.length = 4.6f;
  shape.width = 1.8f;
  shape.height = 1.45f;
  shape.wheelbase = 2.75f;
  shape.track = 1.55f;
  auto car = engine::procedural::Car(shape);
  engine::Bounds b = car.body->bounds();
  EXPECT_NEAR(b.size().z, 4.6f, 0.05f);
  EXPECT_NEAR(b.max.y, 1.45f, 0.02f);
  // Wheel 0 lies ahead of wheel 2 by the wheelbase, and wheel 1 lies to the +X side of wheel 0 by
  // the track. Code that places wheels by index relies on this order.
  EXPECT_NEAR(car.wheelPositions[0].z - car.wheelPositions[2].z, 2.75f, 1e-4f);
  EXPECT_NEAR(car.wheelPositions[1].x - car.wheelPositions[0].x, 1.55f, 1e-4f);
  EXPECT_LT(car.tailLights[0].x, 0);
  // The body is centred along Z, so its rear face is at minus half the length: −4.6 / 2 = −2.3.
  EXPECT_NEAR(car.tailLights[0].z, -2.3f, 1e-4f) << "tail lamps on the rear face";
  EXPECT_EQ(car.body->submeshes.size(), size_t(engine::procedural::kCarBodyParts));
}

TEST(Meshes, AppendMovesAndKeepsMirroredFacesOutward) {
  Mesh m;
  auto box = engine::meshes::Box();
  m.Append(*box, glm::translate(engine::Mat4(1), Vec3(5, 0, 0)));
  // A scale of −1 on one axis reverses the winding of each triangle, so Append has to turn the
  // index order back for the faces to agree with the mirrored normals. The last argument, 1, puts
  // this box in a second submesh.
  m.Append(*box, glm::scale(engine::Mat4(1), Vec3(-1, 1, 1)), 1);  // a mirror
  EXPECT_EQ(m.submeshes.size(), 2u);
  // The first box reaches 0.5 from its centre and was moved by 5, so its far side is at 5.5. The
  // mirrored one stays around the origin.
  EXPECT_NEAR(m.bounds().max.x, 5.5f, 1e-5f);
  EXPECT_EQ(WrongWayTriangles(m), 0);
  uint64_t v = m.version();
  m.Facet();
  // Facet changes the mesh in place, and the version has to rise so that a holder of the earlier
  // data can tell it is out of date.
  EXPECT_GT(m.version(), v);
  EXPECT_EQ(WrongWayTriangles(m), 0);
}

TEST(ProceduralTextures, TileSeamlesslyAndAreShared) {
  namespace p = engine::procedural;
  for (engine::TexturePtr t : {p::Asphalt(128), p::Concrete(128), p::Snow(128), p::Grass(128)}) {
    const engine::Image& img = *t->image;
    // Across the wrap the step matches the steps inside the picture.
    double wrapStep = 0, innerStep = 0;
    for (int y = 0; y < img.height(); ++y) {
      // Column 0 and the last column become neighbours when the picture is tiled. Their difference
      // in green, summed over the rows, is set against that of the two middle columns.
      wrapStep += std::abs(img.GetPixel(0, y).g - img.GetPixel(img.width() - 1, y).g);
      innerStep += std::abs(img.GetPixel(img.width() / 2, y).g - img.GetPixel(img.width() / 2 - 1, y).g);
    }
    // The height adds one level of slack per row, so a nearly flat picture does not fail on
    // rounding. With 128 rows and an inner sum of 200, the wrap may reach 200 × 2.5 + 128 = 628.
    EXPECT_LT(wrapStep, innerStep * 2.5 + img.height()) << t->name;
  }
  // This compares the texture pointers, not their pixels: a second call with the same argument
  // must hand back the same object.
  EXPECT_EQ(p::Asphalt(128), p::Asphalt(128)) << "made once per argument set";
  EXPECT_NE(p::BuildingFacade(p::FacadeLook::Office), p::BuildingFacade(p::FacadeLook::Brick));
  // The bay's entry (bottom row, middle) is open; its sides are painted.
  auto bay = p::BayLines()->image;
  EXPECT_EQ(bay->GetPixel(bay->width() / 2, bay->height() - 1).a, 0);
  int painted = 0;
  // Column 4 runs down close to the left edge. A pixel counts as painted when its alpha is above
  // 128, and more than half of the rows must be.
  for (int y = 0; y < bay->height(); ++y) painted += bay->GetPixel(4, y).a > 128;
  EXPECT_GT(painted, bay->height() / 2);
}

// As at start-up: the textures are made on threads of their own while this thread asks for some of
// them (scripts/tsan runs this under ThreadSanitizer). Each is made once, whoever asks first.
TEST(ProceduralTextures, PrewarmedOnOtherThreadsEachIsMadeOnce) {
  namespace p = engine::procedural;
  std::thread prewarm(p::PrewarmTextures);
  engine::TexturePtr asphalt = p::Asphalt(), office = p::BuildingFacade(p::FacadeLook::Office), rim = p::RimTexture(0);
  prewarm.join();
  EXPECT_EQ(asphalt, p::Asphalt());
  EXPECT_EQ(office, p::BuildingFacade(p::FacadeLook::Office));
  EXPECT_EQ(rim, p::RimTexture(0));
  for (const engine::TexturePtr& t : {asphalt, office, rim}) {
    ASSERT_TRUE(t && t->image) << "made in full";
    EXPECT_GT(t->image->width(), 0) << t->name;
  }
}

TEST(Materials, NamedColoursAndTheMainColour) {
  engine::Material m("Body", {1, 0, 0, 1});
  EXPECT_EQ(m.GetColor("_ColOut"), (engine::Color{1, 1, 1, 1})) << "unset names read white";
  m.SetColor("_ColOut", {0, 0, 1, 1});
  m.SetColor("_Color", {0, 1, 0, 1});
  EXPECT_EQ(m.GetColor("_ColOut"), (engine::Color{0, 0, 1, 1}));
  // The name "_Color" is tied to the `color` member, so setting it by name changes the member as
  // well. "_ColOut" is kept apart from it.
  EXPECT_EQ(m.color, (engine::Color{0, 1, 0, 1}));
  EXPECT_TRUE(m.HasColor("_ColOut"));
  // GetColor gives white for a missing name, so only HasColor can tell an unset colour from one
  // set to white.
  EXPECT_FALSE(m.HasColor("_ColIn"));
}

// The runner is bound to the engine, so the engine must be declared first: members are built in
// this order and destroyed in reverse.
struct SceneTest : ::testing::Test {
  engine::Engine engine;
  engine::HeadlessRunner runner{engine, 1.0f / 60};
};

TEST_F(SceneTest, CameraProjectsAndUnprojectsAndTheMainOneIsChosen) {
  auto* a = engine::GameObject::Create("A")->AddComponent<engine::Camera>();
  auto* b = engine::GameObject::Create("B");
  b->SetTag("MainCamera");
  auto* main = b->AddComponent<engine::Camera>();
  EXPECT_EQ(engine::Camera::main(), main);
  main->gameObject()->SetActive(false);
  // With the tagged camera's object inactive, the choice falls back to an active camera that has
  // no tag.
  EXPECT_EQ(engine::Camera::main(), a);
  // A point straight ahead lands in the middle, one to the right lands right of it.
  a->transform().SetPosition({0, 1, 0});
  engine::Vec2 screen(1280, 720);
  Vec3 centre = a->WorldToScreenPoint({0, 1, 10}, screen);
  EXPECT_NEAR(centre.x, 640, 1e-2f);
  EXPECT_NEAR(centre.y, 360, 1e-2f);
  // The third component is the distance ahead of the camera, not a value squeezed into 0 to 1.
  EXPECT_NEAR(centre.z, 10, 1e-3f);
  EXPECT_GT(a->WorldToScreenPoint({2, 1, 10}, screen).x, 640);
  EXPECT_LT(a->WorldToScreenPoint({0, 3, 10}, screen).y, 360) << "up is toward the top row";
  Vec3 origin, dir;
  a->ScreenPointToRay({900, 200}, screen, origin, dir);
  // The ray is followed to where it is 10 ahead of the camera, which stands at z = 0. Dividing by
  // dir.z makes this work for a direction of any length.
  Vec3 hit = origin + dir * 10.0f / dir.z;
  Vec3 back = a->WorldToScreenPoint(hit, screen);
  EXPECT_NEAR(back.x, 900, 0.05f);
  EXPECT_NEAR(back.y, 200, 0.05f);
}

TEST_F(SceneTest, RegistryFollowsEnableAndHide) {
  auto* o = engine::GameObject::Create("Prop");
  auto* r = o->AddComponent<engine::MeshRenderer>(engine::meshes::Box(), std::vector{engine::MakeMaterial("M", {})});
  auto* sun = engine::GameObject::Create("Sun")->AddComponent<engine::Light>();
  EXPECT_EQ(engine::render_registry::Renderers().size(), 1u);
  EXPECT_EQ(engine::render_registry::Sun(), sun);
  o->SetActive(false);
  EXPECT_TRUE(engine::render_registry::Renderers().empty());
  // The object is shown again first, so that the second empty registry can come only from
  // disabling the component.
  o->SetActive(true);
  r->SetEnabled(false);
  EXPECT_TRUE(engine::render_registry::Renderers().empty());
  // A copy of a template shares its materials.
  auto* tmpl = engine::GameObject::CreateTemplate("T");
  tmpl->AddComponent<engine::MeshRenderer>(engine::meshes::Box(), std::vector{engine::MakeMaterial("Shared", {})});
  auto* copy = engine::Instantiate(tmpl);
  EXPECT_EQ(copy->GetComponent<engine::MeshRenderer>()->sharedMaterial(), tmpl->GetComponent<engine::MeshRenderer>()->sharedMaterial());
}

TEST_F(SceneTest, RainKeepsFallingAndConfettiBurstsThenSettles) {
  engine::Drawing::SetEnabled(true);  // particles move only in runs that draw them
  // Set up hidden, as scenes and effect templates do; showing them starts them.
  auto* rainObject = engine::GameObject::Create("Rain");
  rainObject->SetActive(false);
  auto* rain = rainObject->AddComponent<engine::ParticleSystem>();
  engine::ParticleSystem::ConfigureRain(*rain);
  auto* confettiObject = engine::GameObject::Create("Confetti");
  confettiObject->SetActive(false);
  auto* confetti = confettiObject->AddComponent<engine::ParticleSystem>();
  engine::ParticleSystem::ConfigureConfetti(*confetti);
  EXPECT_EQ(rain->particleCount(), 0);
  rainObject->SetActive(true);
  confettiObject->SetActive(true);
  EXPECT_EQ(confetti->particleCount(), confetti->burstCount) << "the burst comes at once";
  runner.RunFor(2);
  int steady = rain->particleCount();
  EXPECT_GT(steady, 1000);
  EXPECT_LE(steady, rain->maxParticles);
  for (const auto& p : rain->particles()) ASSERT_LT(p.velocity.y, 0) << "rain falls";
  // Game time stopped: nothing moves, nothing is born or dies.
  engine::Time::setTimeScale(0);
  // The position is taken as a copy, since a reference into the particle list would change along
  // with it and the comparison would prove nothing.
  Vec3 first = rain->particles()[0].position;
  runner.RunFor(1);
  EXPECT_EQ(rain->particles()[0].position, first);
  engine::Time::setTimeScale(1);
  // By now the confetti has had seven seconds of game time, two before the stop and five after;
  // the stopped second does not count.
  runner.RunFor(5);
  EXPECT_FALSE(confetti->isPlaying());
  EXPECT_EQ(confetti->particleCount(), 0) << "a one-shot effect ends";
  EXPECT_TRUE(rain->isPlaying());
  rain->Stop();
  // The count is checked only after 1.5 s, so the test does not ask Stop to clear the drops at
  // once.
  runner.RunFor(1.5);
  EXPECT_EQ(rain->particleCount(), 0);
  // Without drawing (headless) nothing is simulated: what is there stays, nothing is born or dies.
  engine::Drawing::SetEnabled(false);
  // The rain is stopped and empty here, so the ten particles come from this call alone and the
  // count below can be exact.
  rain->Emit(10);
  Vec3 at = rain->particles()[0].position;
  runner.RunFor(2);
  EXPECT_EQ(rain->particleCount(), 10);
  EXPECT_EQ(rain->particles()[0].position, at);
}

}  // namespace
