// The demo parking lot. Layout (metres): the player's car starts at the origin facing +Z down a
// lane between two rows of bays (left row x −9.2..−4, right row x 4..9.2, bays 2.6 m wide along Z);
// the target spot is a bay of the left row ahead of the car. Kerbs and pavements frame the lot,
// buildings, trees and lamps stand around it.
#include "content/demo_scene.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "camera/AutoCam.h"
#include "content/car_visuals.h"
#include "content/cars.h"
#include "content/chase_camera.h"
#include "level/HoverBob.h"
#include "level/KeyboardCarDriver.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/procedural.h"
#include "platform/render.h"

using engine::Color;
using engine::GameObject;
using engine::MakeMaterial;
using engine::MaterialPtr;
using engine::MeshPtr;
using engine::Shading;
using engine::Vec2;
using engine::Vec3;
namespace procedural = engine::procedural;

namespace {

// A bay reaches from x 4.0 at the lane's edge to 9.2 at its back, so bay centres lie at x ±6.6.
// The markings, the target spot and the parked cars derive their places from these values, but the
// cones' x, the dashes and the kerbs are plain numbers and do not follow a change here.
constexpr float kBayWidth = 2.6f, kBayDepth = 5.2f, kLaneHalf = 4.0f;
constexpr float kFirstBayZ = -6.0f;
constexpr int kBaysPerRow = 12;
constexpr int kTargetBay = 5;  // in the left row

// The position and yaw are local to `parent`; without one the object stands at the scene's root.
// The materials go to the mesh's sub-meshes in order. No collider comes with it, so whatever the
// car should hit gets one from the caller through the returned object.
GameObject* Place(const char* name, MeshPtr mesh, std::vector<MaterialPtr> mats, Vec3 position, float yaw = 0,
                  engine::Transform* parent = nullptr) {
  auto* o = GameObject::Create(name, parent);
  o->transform().SetLocalPosition(position);
  o->transform().SetLocalRotation(engine::EulerDegrees(0, yaw, 0));
  o->AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(mats));
  return o;
}

MaterialPtr Textured(const char* name, engine::TexturePtr tex, Color color = {}, Vec2 scale = {1, 1}, Shading shading = Shading::Lit) {
  auto m = MakeMaterial(name, color, shading);
  m->mainTexture = std::move(tex);
  m->mainTextureScale = scale;
  return m;
}

// Paint for planes lying just over the asphalt. The users keep them 12 to 14 mm above the ground,
// since surfaces at the same height would flicker through each other; overlapping decals need
// different heights for the same reason.
MaterialPtr Decal(const char* name, engine::TexturePtr tex, Color color, Shading shading = Shading::Lit) {
  auto m = Textured(name, std::move(tex), color, {1, 1}, shading);
  m->transparent = true;
  m->smoothness = 0.2f;
  return m;
}

// A vertical fade from `alpha` at the bottom to nothing at the top: the glow walls of the spot.
engine::TexturePtr GlowFade(float alpha) {
  // Four equal columns are enough, as the picture changes only from row to row. The power 2.2
  // keeps the glow near the ground: with alpha 0.55 the bottom row gets 140 of 255, row 32 only 31
  // and the top row 0. The pixels stay white so that the material's colour gives the tint.
  auto img = std::make_shared<engine::Image>(4, 64);
  for (int y = 0; y < 64; ++y) {
    float t = float(y) / 63.0f;  // 0 top .. 1 bottom
    uint8_t a = uint8_t(std::clamp(std::pow(t, 2.2f) * alpha, 0.0f, 1.0f) * 255);
    for (int x = 0; x < 4; ++x) img->SetPixel(x, y, {255, 255, 255, a});
  }
  img->MarkChanged();
  auto tex = std::make_shared<engine::Texture>(img, "GlowFade");
  // With a repeating texture, filtering at the top edge would mix in the bright bottom row and
  // draw a thin line along the top of the walls.
  tex->wrap = engine::TextureWrap::Clamp;
  return tex;
}

// The middle of bay i along Z: bay 0 is at −4.7, the target bay 5 at 8.3 and the last bay, 11, at
// 23.9. Index 12 gives 26.5, one bay past the row, which the no-parking box uses.
float BayZ(int i) { return kFirstBayZ + (float(i) + 0.5f) * kBayWidth; }

void Lighting() {
  // The settings are shared by the whole program, so the reset comes before any value is written.
  // It also covers what is not set below, such as sunDisc, which DemoWeather may have turned off
  // in an earlier run of the scene.
  engine::RenderSettings::ResetToDefaults();
  auto& rs = engine::RenderSettings::current();
  rs.skyTopColor = {0.20f, 0.45f, 0.85f, 1};
  rs.skyHorizonColor = {0.70f, 0.83f, 0.96f, 1};
  rs.groundColor = {0.33f, 0.33f, 0.32f, 1};
  rs.ambientSkyColor = {0.52f, 0.60f, 0.74f, 1};
  rs.ambientGroundColor = {0.34f, 0.31f, 0.27f, 1};
  rs.fogColor = {0.72f, 0.82f, 0.94f, 1};
  rs.fogStart = 70;
  rs.fogEnd = 300;
  // The only Light created here, which lets DemoWeather find it by type alone. The lamp posts
  // merely look lit.
  auto* sun = GameObject::Create("Directional Light");
  sun->transform().SetRotation(engine::EulerDegrees(40, -58, 0));
  auto* light = sun->AddComponent<engine::Light>();
  light->color = {1.0f, 0.95f, 0.86f, 1};
  light->intensity = 1.0f;
  light->shadowStrength = 0.85f;
}

// Static colliders of the lot, so the demo car can drive: ground and kerb walls.
void Ground(engine::Transform* lot) {
  auto asphalt = Textured("Asphalt", procedural::Asphalt(), {0.92f, 0.92f, 0.92f, 1});
  asphalt->smoothness = 0.1f;  // matt: no highlight to shade over most of the screen
  auto* ground = Place("Ground", engine::meshes::Plane(64, 84, {64.0f / 7, 84.0f / 7}), {asphalt}, {0, 0, 10}, 0, lot);
  ground->GetComponent<engine::MeshRenderer>()->castShadows = false;
  // The box is 1 m thick and its centre lies half a metre down, so its top is exactly the visible
  // plane at y 0. Its 64 by 84 m must be kept equal to the plane's size.
  auto* col = ground->AddComponent<engine::BoxCollider>();
  col->SetSize({64, 1, 84});
  col->SetCenter({0, -0.5f, 0});

  // Pavement and grass beyond the kerbs.
  auto concrete = Textured("Pavement", procedural::Concrete(), {0.95f, 0.94f, 0.92f, 1}, {1, 1});
  auto grass = Textured("Grass", procedural::Grass(), {0.9f, 1, 0.9f, 1});
  auto kerbMat = Textured("Kerb", procedural::Concrete(), {0.85f, 0.85f, 0.84f, 1});
  struct Edge {
    Vec3 center;
    float length, yaw;
  };
  // The side kerbs run from z −22 to 42 at x ±13.5, and the far kerb is 27 m long at z 42, so the
  // three meet at the corners.
  const Edge edges[] = {{{-13.5f, 0, 10}, 64, 90}, {{13.5f, 0, 10}, 64, 90}, {{0, 0, 42}, 27, 0}};
  for (const Edge& e : edges) {
    Place("Kerb", procedural::Kerb(e.length), {kerbMat}, e.center, e.yaw, lot);
    float out = 3.2f;
    // The direction away from the lot. An edge with yaw 0 is taken to be the far one, so a near
    // edge added to the table would need a case of its own.
    Vec3 dir = e.yaw == 0 ? Vec3(0, 0, 1) : Vec3(e.center.x > 0 ? 1.0f : -1.0f, 0, 0);
    // Measured outward from the kerb's centre, the pavement covers 0.2 to 6.2 m and the grass 6.2
    // to 36.2 m, so they meet without overlapping. Changing the pavement's width or offset means
    // moving the grass too.
    auto* walk = Place("Pavement", engine::meshes::Plane(e.length, 6, {e.length / 3, 2}), {concrete}, e.center + dir * out + Vec3(0, 0.15f, 0),
                       e.yaw, lot);
    walk->GetComponent<engine::MeshRenderer>()->castShadows = false;
    auto* g = Place("Grass", engine::meshes::Plane(e.length + 20, 30, {(e.length + 20) / 4, 30.0f / 4}), {grass},
                    e.center + dir * 21.2f + Vec3(0, 0.05f, 0), e.yaw, lot);
    g->GetComponent<engine::MeshRenderer>()->castShadows = false;
    // An unseen wall from the ground to 0.6 m. The cars' body boxes start about 0.16 to 0.21 m up,
    // so a wall only as high as the pavement (0.15 m) would pass beneath them.
    auto* wall = GameObject::Create("KerbCollider", lot);
    wall->transform().SetLocalPosition(e.center + Vec3(0, 0.3f, 0));
    wall->transform().SetLocalRotation(engine::EulerDegrees(0, e.yaw, 0));
    wall->AddComponent<engine::BoxCollider>()->SetSize({e.length, 0.6f, 0.3f});
  }
}

void Markings(engine::Transform* lot) {
  auto bay = Decal("BayLines", procedural::BayLines(), {0.96f, 0.96f, 0.94f, 1});
  auto bayMesh = engine::meshes::Plane(kBayWidth, kBayDepth);
  for (int side = -1; side <= 1; side += 2)
    for (int i = 0; i < kBaysPerRow; ++i) {
      // The target bay gets its own marker from TargetSpot; bay lines here would show through it.
      if (side < 0 && i == kTargetBay) continue;
      float x = float(side) * (kLaneHalf + kBayDepth * 0.5f);
      // The picture's entry edge (its bottom, −Z) turns to face the lane.
      Place("Bay", bayMesh, {bay}, {x, 0.012f, BayZ(i)}, side < 0 ? -90.0f : 90.0f, lot);
    }
  // Dashed yellow centre line and white arrows down the lane.
  auto dash = Decal("GuideLine", procedural::PaintedLine(), {1.0f, 0.80f, 0.12f, 1});
  dash->mainTextureScale = {1, 0.5f};
  auto dashMesh = engine::meshes::Plane(0.16f, 2.4f);
  // Dashes of 2.4 m every 4.2 m leave gaps of 1.8 m.
  for (int i = 0; i < 9; ++i) Place("Dash", dashMesh, {dash}, {0, 0.012f, 2.0f + float(i) * 4.2f}, 0, lot);
  auto arrow = Decal("LaneArrow", procedural::GuideArrow(), {0.95f, 0.95f, 0.93f, 0.9f});
  auto arrowMesh = engine::meshes::Plane(1.1f, 2.2f);
  // Each side of the lane has its own direction: yaw 0 at x −2, yaw 180 at x 2. The right-hand
  // arrows stand 4 m further on, so the pairs are staggered.
  for (float z : {6.0f, 20.0f}) {
    Place("Arrow", arrowMesh, {arrow}, {-2.0f, 0.013f, z}, 0, lot);
    Place("Arrow", arrowMesh, {arrow}, {2.0f, 0.013f, z + 4}, 180, lot);
  }
  // Hatched no-parking box at the far end of the right row.
  auto hatch = Decal("Hatching", procedural::Hatching(), {1.0f, 0.85f, 0.15f, 0.9f});
  hatch->mainTextureScale = {2, 3};
  // The row of bays ends at z 25.2. The box is two bays (5.2 m) long and centred at 26.5 + 1.3 =
  // 27.8, so it starts right at that edge.
  Place("NoParking", engine::meshes::Plane(kBayDepth, 2 * kBayWidth), {hatch}, {kLaneHalf + kBayDepth * 0.5f, 0.012f, BayZ(kBaysPerRow) + 1.3f}, 0, lot);
}

void TargetSpot(engine::Transform* lot) {
  // Everything of the spot hangs from this object, which carries the quarter turn. In its frame x
  // runs across the bay's width and z along its depth, so the parts below are placed as if the bay
  // were not turned.
  auto* spot = GameObject::Create("ParkingSpot", lot);
  float x = -(kLaneHalf + kBayDepth * 0.5f);
  spot->transform().SetLocalPosition({x, 0, BayZ(kTargetBay)});
  spot->transform().SetLocalRotation(engine::EulerDegrees(0, -90, 0));
  spot->SetTag("Finish");
  auto marker = Decal("SpotMarker", procedural::ParkingSpotMarker(), {1.0f, 0.86f, 0.10f, 1}, Shading::Unlit);
  Place("Marker", engine::meshes::Plane(kBayWidth, kBayDepth), {marker}, {0, 0.014f, 0}, 0, &spot->transform())
      ->GetComponent<engine::MeshRenderer>()
      ->castShadows = false;
  // Glowing walls round the spot.
  auto glow = Textured("SpotGlow", GlowFade(0.55f), {0.45f, 1.0f, 0.35f, 1}, {1, 1}, Shading::Unlit);
  glow->transparent = true;
  // The walls are seen from inside the spot as well as from the lane.
  glow->doubleSided = true;
  auto wallX = engine::meshes::Quad(kBayWidth - 0.1f, 1.1f), wallZ = engine::meshes::Quad(kBayDepth - 0.1f, 1.1f);
  // The walls stand 5 cm inside the bay's outline, at 1.25 and 2.55 m from the centre. The quads
  // are 0.1 m shorter than the bay's sides to match, so they meet at the corners.
  const float hx = kBayWidth * 0.5f - 0.05f, hz = kBayDepth * 0.5f - 0.05f;
  struct W {
    MeshPtr mesh;
    Vec3 p;
    float yaw;
  };
  for (const W& w : {W{wallX, {0, 0.55f, hz}, 0}, W{wallX, {0, 0.55f, -hz}, 180}, W{wallZ, {hx, 0.55f, 0}, 90}, W{wallZ, {-hx, 0.55f, 0}, -90}})
    Place("Glow", w.mesh, {glow}, w.p, w.yaw, &spot->transform())->GetComponent<engine::MeshRenderer>()->castShadows = false;
  // A turning arrow over the spot, pointing down.
  auto arrowMat = MakeMaterial("SpotArrow", {1.0f, 0.82f, 0.10f, 1}, Shading::Lit);
  arrowMat->emission = {0.55f, 0.42f, 0.02f, 1};
  auto* arrowRoot = GameObject::Create("Arrow", &spot->transform());
  arrowRoot->transform().SetLocalPosition({0, 2.6f, 0});
  // HoverBob sits on the parent so that head and shaft move as one piece.
  arrowRoot->AddComponent<HoverBob>();
  // Place can only turn about the vertical axis, so the rotation it sets is replaced here by one
  // that also flips the cone tip down.
  Place("Head", engine::meshes::Cone(0.55f, 0.0f, 0.75f, 4), {arrowMat}, {0, 0, 0}, 45, &arrowRoot->transform())
      ->transform()
      .SetLocalRotation(engine::EulerDegrees(180, 45, 0));
  Place("Shaft", engine::meshes::Box({0.3f, 0.6f, 0.3f}), {arrowMat}, {0, 0.3f, 0}, 45, &arrowRoot->transform());
}

void ParkedCars(engine::Transform* lot) {
  const Color paints[] = {{0.85f, 0.85f, 0.86f, 1}, {0.08f, 0.09f, 0.10f, 1}, {0.70f, 0.08f, 0.08f, 1}, {0.16f, 0.34f, 0.70f, 1},
                          {0.55f, 0.56f, 0.58f, 1}, {0.96f, 0.96f, 0.94f, 1}, {0.10f, 0.40f, 0.30f, 1}, {0.90f, 0.55f, 0.08f, 1}};
  const procedural::CarStyle styles[] = {procedural::CarStyle::Sedan, procedural::CarStyle::Suv, procedural::CarStyle::Hatchback,
                                         procedural::CarStyle::Van, procedural::CarStyle::Sports, procedural::CarStyle::Pickup};
  // Which bays hold a car: the two beside the target are taken, so the player must park between them.
  const bool left[kBaysPerRow] = {1, 0, 1, 1, 1, 0, 1, 1, 0, 1, 1, 0};
  const bool right[kBaysPerRow] = {0, 1, 1, 0, 1, 1, 0, 1, 0, 1, 1, 0};
  // Counts parked cars, not bays, and seeds all their variation, so the lot looks the same on
  // every run. Filling or emptying a bay changes the look of the cars after it.
  int n = 0;
  for (int side = -1; side <= 1; side += 2)
    for (int i = 0; i < kBaysPerRow; ++i) {
      if (!(side < 0 ? left : right)[i]) continue;
      ++n;
      float x = float(side) * (kLaneHalf + kBayDepth * 0.5f + 0.15f);
      // Turns each car by up to 3.6 degrees either way, and every third one right round. Car 1: 37
      // % 7 − 3 = −1, so −90 − 1.2 = −91.2. Car 3: 111 % 7 − 3 = 3, so −90 + 3.6 + 180 = 93.6.
      float yaw = (side < 0 ? -90.0f : 90.0f) + ((n * 37) % 7 - 3) * 1.2f + (n % 3 == 0 ? 180 : 0);
      // The multipliers share no factor with the table sizes 6 and 8, so every style and paint
      // gets its turn, and a pair of both returns only after 24 cars; the 15 here all differ. Car
      // 1 takes style 5 and paint 3. A longer table needs its modulus changed as well.
      auto* car = CreateParkedCar("ParkedCar" + std::to_string(n), styles[(n * 5) % 6], paints[(n * 3) % 8], lot, uint32_t(n));
      // Shifts the car by up to 10 cm along the row: for car 1, 13 % 5 − 2 = 1, so 5 cm.
      car->transform().SetLocalPosition({x, 0, BayZ(i) + ((n * 13) % 5 - 2) * 0.05f});
      car->transform().SetLocalRotation(engine::EulerDegrees(0, yaw, 0));
      car->SetTag("cars");
      // CreateParkedCar makes no collider. One box size serves every style, so it only roughly
      // fits the visible body.
      auto* col = car->AddComponent<engine::BoxCollider>();
      col->SetSize({1.9f, 1.5f, 4.6f});
      col->SetCenter({0, 0.8f, 0});
    }
}

void Props(engine::Transform* lot) {
  auto orange = MakeMaterial("ConeOrange", {0.98f, 0.36f, 0.04f, 1});
  auto white = MakeMaterial("ConeWhite", {0.96f, 0.96f, 0.96f, 1});
  white->smoothness = 0.6f;
  auto black = MakeMaterial("Rubber", {0.06f, 0.06f, 0.06f, 1});
  auto cone = procedural::TrafficCone();
  // The first two cones flank the entry of the target bay: 2.0 m from its middle, they stand 0.7 m
  // outside its 1.3 m half width and leave the way in open.
  const Vec3 cones[] = {{-3.3f, 0, BayZ(kTargetBay) - 2.0f}, {-3.3f, 0, BayZ(kTargetBay) + 2.0f}, {3.4f, 0, 0.5f}, {3.1f, 0, 12.0f}, {-3.4f, 0, 29.0f}};
  for (const Vec3& p : cones) {
    auto* c = Place("Cone", cone, {orange, white, black}, p, p.z * 17);
    c->SetTag("crash");
    auto* col = c->AddComponent<engine::BoxCollider>();
    col->SetSize({0.36f, 0.75f, 0.36f});
    col->SetCenter({0, 0.375f, 0});
  }
  // Striped barriers closing the lane's far end.
  auto stripes = Textured("BarrierStripes", procedural::Stripes({220, 30, 30, 255}, {245, 245, 245, 255}, 2), {}, {1, 1});
  auto metal = MakeMaterial("Metal", {0.55f, 0.56f, 0.58f, 1});
  metal->smoothness = 0.6f;
  // Each barrier is 3.6 m wide, so the pair covers x −3.9 to 3.9 with a gap of 0.6 m in the
  // middle, too narrow for any car.
  for (float x : {-2.1f, 2.1f}) {
    auto* b = Place("Barrier", procedural::Barrier(3.6f), {stripes, metal}, {x, 0, 34.5f});
    b->SetTag("crash");
    auto* col = b->AddComponent<engine::BoxCollider>();
    col->SetSize({3.6f, 1.0f, 0.4f});
    col->SetCenter({0, 0.5f, 0});
  }
  // Bollards along the kerb of the right side, yellow with reflective bands.
  auto yellow = MakeMaterial("BollardYellow", {0.98f, 0.76f, 0.06f, 1});
  yellow->smoothness = 0.5f;
  auto band = MakeMaterial("BollardBand", {0.1f, 0.1f, 0.1f, 1});
  auto bollard = procedural::Bollard();
  for (int i = 0; i < 6; ++i) Place("Bollard", bollard, {yellow, band, band}, {12.8f, 0.15f, -4.0f + float(i) * 6.0f});
  // Jersey barriers and a wall behind the left row.
  auto concrete = Textured("BarrierConcrete", procedural::Concrete(), {0.9f, 0.9f, 0.88f, 1});
  auto paint = MakeMaterial("BarrierPaint", {0.95f, 0.78f, 0.1f, 1});
  // Three pieces in a line across the lane's end, 4 m behind the striped barriers; the 3.05 m step
  // leaves joints of 5 cm.
  for (int i = 0; i < 3; ++i) Place("Jersey", procedural::JerseyBarrier(3.0f), {concrete, paint}, {-3.0f + float(i) * 3.05f, 0, 38.5f});
  auto wallMat = Textured("Wall", procedural::Concrete(), {0.80f, 0.78f, 0.74f, 1});
  // The 0.15 m lift sets the wall on top of the pavement rather than on the asphalt.
  Place("Wall", procedural::Wall(30, 1.4f), {wallMat, concrete}, {-16.2f, 0.15f, 14}, 90, lot);
}

void Surroundings(engine::Transform* lot) {
  auto roof = Textured("Roof", procedural::Roof(), {});
  auto parapet = Textured("Parapet", procedural::Concrete(), {0.85f, 0.84f, 0.82f, 1});
  struct B {
    procedural::FacadeLook look;
    Vec3 p;
    // Width, height and depth before the yaw. The mesh builder takes the height last, hence the
    // order x, z, y in the call below.
    Vec3 size;
    float yaw;
  };
  const B buildings[] = {
      {procedural::FacadeLook::Office, {-6, 0, 58}, {26, 28, 16}, 0},
      {procedural::FacadeLook::Brick, {16, 0, 56}, {14, 14, 14}, 0},
      {procedural::FacadeLook::Shopfront, {30, 0, 22}, {14, 21, 18}, 90},
      {procedural::FacadeLook::Concrete, {30, 0, -4}, {14, 28, 14}, 90},
      {procedural::FacadeLook::Brick, {-31, 0, 30}, {16, 21, 14}, 90},
      {procedural::FacadeLook::Office, {-31, 0, 0}, {18, 35, 16}, 90},
      {procedural::FacadeLook::Shopfront, {-24, 0, 56}, {12, 14, 14}, 0},
  };
  for (const B& b : buildings) {
    // Made anew for each building because picture and smoothness depend on its look; roof and
    // parapet are shared.
    auto facade = Textured("Facade", procedural::BuildingFacade(b.look), {});
    facade->smoothness = b.look == procedural::FacadeLook::Office ? 0.75f : 0.3f;
    Place("Building", procedural::Building(b.size.x, b.size.z, b.size.y), {facade, roof, parapet}, b.p, b.yaw, lot);
  }
  auto bark = MakeMaterial("Bark", {0.36f, 0.25f, 0.16f, 1});
  auto leaves = MakeMaterial("Leaves", {0.30f, 0.52f, 0.20f, 1});
  leaves->smoothness = 0.1f;
  const Vec3 trees[] = {{-18, 0, -6}, {-18, 0, 8}, {-18, 0, 22}, {-18, 0, 36}, {18, 0, -8}, {18, 0, 6}, {18, 0, 20}, {18, 0, 34}, {-8, 0, 46}, {8, 0, 46}};
  int k = 0;
  for (const Vec3& p : trees) {
    ++k;
    // The running number varies height, shape and turn: tree 1 is 5.3 m high, tree 2 6.1 m, tree 3
    // 4.5 m, and then the heights repeat.
    Place("Tree", procedural::Tree(4.5f + float(k % 3) * 0.8f, uint32_t(k)), {bark, leaves}, p, float(k) * 40, lot);
  }
  auto pole = MakeMaterial("Pole", {0.25f, 0.27f, 0.29f, 1});
  pole->smoothness = 0.5f;
  // Unlit, so the glass looks bright in any weather although no Light is attached.
  auto lamp = MakeMaterial("LampGlass", {1.0f, 0.95f, 0.8f, 1}, Shading::Unlit);
  auto lampMesh = procedural::LampPost(6.5f);
  for (float z : {-2.0f, 16.0f, 32.0f}) {
    Place("Lamp", lampMesh, {pole, lamp}, {-14.6f, 0.15f, z}, 90, lot);
    Place("Lamp", lampMesh, {pole, lamp}, {14.6f, 0.15f, z + 8}, -90, lot);
  }
}

// Turns the rain on when the chase camera decided the level is rainy: overcast light, wet look.
class DemoWeather : public engine::ComponentOf<DemoWeather> {
 public:
  void Start() override {
    // In dry weather the values from Lighting simply stand. The rain branch overrides only some of
    // them, so the ground colours still come from Lighting, which must have run before.
    if (!AutoCam::rain) return;
    auto& rs = engine::RenderSettings::current();
    rs.skyTopColor = {0.36f, 0.40f, 0.46f, 1};
    rs.skyHorizonColor = {0.60f, 0.63f, 0.67f, 1};
    rs.ambientSkyColor = {0.55f, 0.58f, 0.64f, 1};
    rs.fogColor = {0.58f, 0.61f, 0.65f, 1};
    rs.fogStart = 25;
    rs.fogEnd = 160;
    rs.sunDisc = false;
    if (auto* sun = engine::FindObjectOfType<engine::Light>()) {
      sun->intensity = 0.35f;
      sun->shadowStrength = 0.4f;
    }
  }
};

void PlayerCarAndCamera(int carNumber) {
  GameObject* carTemplate = BuildCarTemplate(carNumber);
  AddCarVisuals(carTemplate, carNumber);
  // Visuals and driver go onto the template, before the copy is made, so that the player's car
  // comes with them.
  auto* driver = carTemplate->AddComponent<KeyboardCarDriver>();
  // This is the shared material that the brake lamps are drawn with, so a change the driver makes
  // to it shows on the car.
  driver->backLights = CarMaterialsFor(carNumber).backLights;
  // The wheels' lowest points are at the car's origin height; 2 cm of air keeps them from starting
  // inside the ground.
  GameObject* car = engine::Instantiate(carTemplate, Vec3(0, 0.02f, -1.0f), engine::EulerDegrees(0, 0, 0));
  car->SetName("PlayerCar");

  // Must come after the car: the rig looks for the object tagged "pivot" while it is being built,
  // to stand at the car from the start.
  content::BuildChaseCameraRig();
  GameObject::Create("Weather")->AddComponent<DemoWeather>();
}

}  // namespace

// Lighting comes first because it resets the shared settings, and the player's car and camera come
// last, onto a finished lot. The lot object stays at the origin, so its children's local
// coordinates are also world coordinates, which the props placed without a parent rely on.
void BuildDemoScene(int carNumber) {
  procedural::PrewarmTextures();
  Lighting();
  auto* lot = GameObject::Create("ParkingLot");
  Ground(&lot->transform());
  Markings(&lot->transform());
  TargetSpot(&lot->transform());
  ParkedCars(&lot->transform());
  Props(&lot->transform());
  Surroundings(&lot->transform());
  PlayerCarAndCamera(carNumber);
}

engine::SceneEntry DemoSceneEntry(int carNumber) {
  // Builds nothing yet. The car number is captured by value, so the entry can be run long after
  // this call has returned.
  return {"Demo", [carNumber] { BuildDemoScene(carNumber); }, {}};
}
