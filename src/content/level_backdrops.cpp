// Sections:
//   [SECTION] Pieces every backdrop uses: placing, fields, edges, lamps
//   [SECTION] One builder per setting
//   [SECTION] Public
#include "content/level_backdrops.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>

#include "content/mesh_kit.h"
#include "platform/object.h"
#include "platform/procedural.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Mat4;
using engine::MaterialPtr;
using engine::MeshPtr;
using engine::Vec3;
namespace procedural = engine::procedural;

// ---------------------------------------------------------------------------------------------
// [SECTION] Pieces every backdrop uses: placing, fields, edges, lamps

engine::TexturePtr Painted(engine::TexturePtr (*paint)()) { return engine::Drawing::enabled() ? paint() : nullptr; }

// Gathers one level's scenery. Large pieces become scene objects at once through Place, while
// small props pile up in three kits that Finish turns into a single renderer each, so hundreds of
// boxes do not become hundreds of objects. The look is held by reference and must outlive the
// struct, and root must be set before Place, Field or Band is called, because Place parents to it
// without a check.
struct Backdrop {
  const LevelLook& look;
  Vec3 lo, hi;
  GameObject* root = nullptr;
  MeshKit solid;   // lit, vertex-coloured props
  MeshKit glow;    // unlit lamps: bright at dusk and night, dull by day
  // Lamp adds to this kit only while lit() holds, which covers dusk as well as night; by day it
  // stays empty and Finish makes no object for it.
  MeshKit pools;   // light on the ground round lamps (night only)

  // The ground's upper surface is the height that the scenery is measured from, so props shift
  // with a level whose ground is not at zero.
  float top() const { return hi.y; }
  Vec3 mid() const { return (lo + hi) * 0.5f; }
  bool lit() const { return look.time == DayTime::Night || look.time == DayTime::Dusk; }

  // Yaw is in degrees. Meshes and materials are moved into the renderer, so a caller that needs
  // its material again must keep its own pointer, as the city does with its roof and parapet.
  GameObject* Place(const char* name, MeshPtr mesh, std::vector<MaterialPtr> mats, Vec3 p = Vec3(0), float yaw = 0,
                    bool shadows = true) {
    auto* o = GameObject::Create(name, &root->transform());
    o->transform().SetLocalPosition(p);
    o->transform().SetLocalRotation(engine::EulerDegrees(0, yaw, 0));
    o->AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(mats))->castShadows = shadows;
    return o;
  }

  // A flat ground plane of `size` round the level, `below` under its top.
  void Field(const char* name, engine::TexturePtr texture, Color tint, float size, float below, float metresPerTile) {
    auto m = engine::MakeMaterial(name, tint);
    m->mainTexture = std::move(texture);
    // The tiling follows the real size, so the texture keeps its scale whatever the plane
    // measures: 240 m at 4 m per tile repeats 60 times.
    m->mainTextureScale = {size / metresPerTile, size / metresPerTile};
    m->smoothness = 0.1f;
    // The plane also runs underneath the level. The drop below the top is what keeps it from
    // flickering against the ground, and a field with a band over it needs a larger drop than the
    // band, as with 0.05 and 0.03 at the airport.
    Vec3 c = mid();
    Place(name, engine::meshes::Plane(size, size), {m}, {c.x, top() - below, c.z}, 0, false);
  }

  // A band of `width` round the ground, `below` under its top (a quay, an apron, a verge).
  void Band(const char* name, engine::TexturePtr texture, Color tint, float width, float below, float metresPerTile) {
    auto m = engine::MakeMaterial(name, tint);
    m->mainTexture = std::move(texture);
    // The width is added on both sides, so a ground 40 m wide with a band of 16 gives a plane of
    // 72 m. It is a full rectangle and not a ring; only the drop below the top hides its middle
    // under the ground.
    float sx = hi.x - lo.x + 2 * width, sz = hi.z - lo.z + 2 * width;
    m->mainTextureScale = {sx / metresPerTile, sz / metresPerTile};
    m->smoothness = 0.1f;
    Vec3 c = mid();
    Place(name, engine::meshes::Plane(sx, sz), {m}, {c.x, top() - below, c.z}, 0, false);
  }

  // Points along the four edges, `out` metres outside the ground, every `step` metres, with the
  // yaw that faces the level. `sides` picks edges: bit 0 far (+z), 1 near (−z), 2 right (+x), 3 left.
  void AlongEdges(float out, float step, int sides, const std::function<void(Vec3, float, int)>& at) const {
    // The counter runs on from edge to edge without resetting, so colours and sizes picked with it
    // keep their rhythm round the corner.
    int k = 0;
    for (int side = 0; side < 4; ++side) {
      if (!(sides & (1 << side))) continue;
      bool alongX = side < 2;
      float from = alongX ? lo.x : lo.z, to = alongX ? hi.x : hi.z;
      float length = to - from;
      // The spacing is stretched to fit whole intervals, and both ends get a point: 40 m with a
      // step of 15 gives n = 2 and points at 0, 20 and 40. An edge shorter than the step still
      // gets its two end points, which then stand closer than the step.
      int n = std::max(1, int(length / step));
      for (int i = 0; i <= n; ++i, ++k) {
        float t = from + length * float(i) / float(n);
        // Each edge is pushed out along its own axis only. At a shared corner two edges therefore
        // give two separate points, one beyond the far side and one beyond the right, and nothing
        // stands diagonally outside the corner.
        Vec3 p = alongX ? Vec3(t, top(), side == 0 ? hi.z + out : lo.z - out) : Vec3(side == 2 ? hi.x + out : lo.x - out, top(), t);
        // Yaw 0 looks along +z, so the near edge needs no turn, the far edge needs 180, and the
        // right and left edges need -90 and 90 to look inwards.
        float yaw = alongX ? (side == 0 ? 180.0f : 0.0f) : (side == 2 ? -90.0f : 90.0f);
        at(p, yaw, k);
      }
    }
  }

  // A street lamp facing `yaw` (its arm reaches that way), with its pool of light when it is lit.
  void Lamp(Vec3 p, float yaw, float height = 6.0f) {
    // Between SetFrame and ClearFrame the shapes are given relative to the post's foot, with +z
    // along the arm. The frame has to be cleared afterwards, because other builders add to the
    // same kit in world coordinates.
    solid.SetFrame(p, yaw);
    solid.Cylinder({0, 0, 0}, 0.09f, height, {0.30f, 0.32f, 0.35f, 1}, 8);
    solid.Box({0, height - 0.05f, 0.55f}, {0.08f, 0.08f, 1.2f}, {0.30f, 0.32f, 0.35f, 1});
    solid.ClearFrame();
    glow.SetFrame(p, yaw);
    // The lamp head is drawn unlit, so its colour is all that shows whether it is on: warm when
    // lit, a plain grey by day.
    glow.Box({0, height - 0.15f, 1.1f}, {0.35f, 0.14f, 0.6f}, lit() ? Color{1.0f, 0.92f, 0.70f, 1} : Color{0.70f, 0.72f, 0.74f, 1});
    glow.ClearFrame();
    if (!lit()) return;
    static const MeshPtr disc = engine::meshes::Plane(1, 1);
    // Turns the yaw into a direction on the ground and moves 2.8 m along it. At yaw 180 this is
    // (0, 0, -1), so a lamp on the far edge throws its pool back into the level; from a post 0.55
    // m outside, the centre lands 2.25 m inside the edge.
    Vec3 at = p + Vec3(std::sin(glm::radians(yaw)), 0, std::cos(glm::radians(yaw))) * 2.8f;
    // The unit plane is scaled to 11 m and laid 3 cm above the ground, since at the same height
    // the two surfaces would flicker. The height comes from top() and not from the post.
    pools.Add(*disc, glm::scale(glm::translate(Mat4(1.0f), {at.x, top() + 0.03f, at.z}), {11, 1, 11}), {1.0f, 0.85f, 0.55f, 0.55f});
  }

  void Tree(Vec3 p, float height, uint32_t seed, Color leaves = {0.30f, 0.52f, 0.20f, 1}) {
    MeshPtr tree = procedural::Tree(height, seed);
    // The seed also turns the tree, by 0.9 radians a step or about 52 degrees, so neighbours with
    // consecutive seeds do not face the same way.
    solid.AddParts(*tree, glm::rotate(glm::translate(Mat4(1.0f), p), float(seed) * 0.9f, Vec3(0, 1, 0)),
                   {{0.36f, 0.25f, 0.16f, 1}, leaves});
  }

  // A house: walls, a pitched roof along its width, a chimney.
  void House(Vec3 p, float yaw, float w, float d, float h, Color walls, Color roof) {
    // The door and windows are on the local -z side. Callers that get an inward yaw from
    // AlongEdges must add 180 to make the front face the level.
    solid.SetFrame(p, yaw);
    solid.Box({0, h * 0.5f, 0}, {w, h, d}, walls);
    static const MeshPtr prism = engine::meshes::Cylinder(0.5f, 1, 3);
    // The three-sided cylinder lying along x: a ridge on top.
    Mat4 ridge = glm::translate(Mat4(1.0f), {0, h + d * 0.22f, 0});
    ridge = glm::rotate(ridge, glm::radians(90.0f), Vec3(0, 0, 1));
    ridge = glm::rotate(ridge, glm::radians(-90.0f), Vec3(0, 1, 0));
    // The scale acts first, while the prism's axis is still y, so its middle value is the length
    // of the roof. A house 10 m wide gets a roof of 10.6 m, overhanging by 0.3 m at each gable.
    solid.Add(*prism, glm::scale(ridge, {d * 1.15f, w + 0.6f, d * 1.15f}), roof);
    solid.Box({w * 0.3f, h + d * 0.45f, 0}, {0.6f, 1.4f, 0.6f}, {0.45f, 0.30f, 0.25f, 1});
    // Door and windows are thin panels centred 2 cm outside the wall, so their faces never share a
    // plane with it and cannot flicker.
    solid.Box({0, h * 0.35f, -d * 0.5f - 0.02f}, {1.0f, 2.0f, 0.05f}, {0.30f, 0.20f, 0.14f, 1});
    for (float x : {-w * 0.3f, w * 0.3f}) solid.Box({x, h * 0.65f, -d * 0.5f - 0.02f}, {1.1f, 1.0f, 0.05f}, {0.55f, 0.65f, 0.75f, 1});
    solid.ClearFrame();
  }

  // Hands the kits to renderers.
  void Finish() {
    // Must run after the builder, as props left in the kits are not in the scene until now. An
    // empty kit is skipped, so a setting without lamps gets no empty object.
    if (!solid.empty()) {
      // A fine grain over the flat colours: painted and weathered surfaces, not plastic.
      auto m = engine::MakeMaterial("BackdropProps", {1.15f, 1.15f, 1.15f, 1});
      m->mainTexture = Painted([] { return procedural::Concrete(); });
      m->smoothness = 0.25f;
      Place("Props", solid.Take(), {m});
    }
    // Unlit with a white tint, so the colours stored in the vertices appear unchanged at any time
    // of day.
    if (!glow.empty()) Place("Lamps", glow.Take(), {engine::MakeMaterial("BackdropLamps", {1, 1, 1, 1}, engine::Shading::Unlit)}, Vec3(0), 0, false);
    if (!pools.empty()) {
      auto m = engine::MakeMaterial("LampLight", {1, 1, 1, 1}, engine::Shading::Unlit);
      m->mainTexture = LightPoolArt();
      // The pool fades out through the alpha of its texture and its vertex colour; without
      // blending each pool would show as a solid square.
      m->transparent = true;
      Place("LampLight", pools.Take(), {m}, Vec3(0), 0, false);
    }
  }
};

const Color kGrassTint{1, 1, 1, 1};

// ---------------------------------------------------------------------------------------------
// [SECTION] One builder per setting

// Classic: an open-air lot in a park, hedged, lamp posts round it, houses beyond the trees.
void LotBackdrop(Backdrop& b) {
  b.Field("Field", Painted([] { return procedural::Grass(); }), kGrassTint, 240, 0.03f, 4);
  // The hedge boxes are set without a frame, so the long side is chosen from the yaw by hand.
  // Comparing floats exactly works here because AlongEdges passes only the literals 0, 180, -90
  // and 90. Every fifth place is left open as a gap.
  b.AlongEdges(1.6f, 4.0f, 0b1111, [&](Vec3 p, float yaw, int k) {
    if (k % 5 != 4) b.solid.Box(p + Vec3(0, 0.45f, 0), {yaw == 0 || yaw == 180 ? 3.6f : 1.0f, 0.9f, yaw == 0 || yaw == 180 ? 1.0f : 3.6f},
                                {0.18f, 0.38f, 0.16f, 1}, 0);
  });
  b.AlongEdges(0.55f, 15.0f, 0b1111, [&](Vec3 p, float yaw, int) { b.Lamp(p, yaw); });
  b.AlongEdges(6.0f, 8.0f, 0b1111, [&](Vec3 p, float, int k) { b.Tree(p, 5.5f + float(k % 3), uint32_t(k + 3)); });
  const Color walls[] = {{0.92f, 0.86f, 0.72f, 1}, {0.78f, 0.84f, 0.90f, 1}, {0.90f, 0.76f, 0.70f, 1}, {0.86f, 0.88f, 0.78f, 1}};
  // Widths run through 9, 10 and 11 m and heights alternate between 3.2 and 6 m. Cycles of three,
  // two and four colours repeat together only after twelve houses.
  b.AlongEdges(20.0f, 15.0f, 0b1111, [&](Vec3 p, float yaw, int k) {
    b.House(p, yaw + 180, 9 + float(k % 3), 7, 3.2f + float(k % 2) * 2.8f, walls[k % 4], {0.55f, 0.22f, 0.16f, 1});
  });
}

// Modern: city blocks round the streets, trees on the pavements.
void CityBackdrop(Backdrop& b, const MaterialPtr& buildingLook) {
  b.Field("Field", Painted([] { return procedural::Grass(); }), kGrassTint, 240, 0.03f, 4);
  auto roof = engine::MakeMaterial("Roof", {1, 1, 1, 1});
  roof->mainTexture = Painted([] { return procedural::Roof(); });
  auto parapet = engine::MakeMaterial("Parapet", {0.85f, 0.84f, 0.82f, 1});
  parapet->mainTexture = Painted([] { return procedural::Concrete(); });
  const procedural::FacadeLook looks[] = {procedural::FacadeLook::Office, procedural::FacadeLook::Brick, procedural::FacadeLook::Shopfront,
                                          procedural::FacadeLook::Concrete};
  std::vector<MaterialPtr> facades;
  for (procedural::FacadeLook look : looks) {
    auto m = engine::MakeMaterial("Facade", {1, 1, 1, 1});
    // Painted takes a plain function pointer, which a lambda capturing the look cannot become, so
    // the check for drawing is written out here.
    if (engine::Drawing::enabled()) m->mainTexture = procedural::BuildingFacade(look);
    m->smoothness = look == procedural::FacadeLook::Office ? 0.75f : 0.3f;
    facades.push_back(m);
  }
  // A level that draws its building look (ChangeEnviroment) dresses every building in it.
  if (buildingLook) facades = {buildingLook};
  const float gap = 9;
  int k = 0;
  for (int side = 0; side < 4; ++side) {
    bool alongX = side < 2;
    float from = alongX ? b.lo.x - 10 : b.lo.z - 10, to = alongX ? b.hi.x + 10 : b.hi.z + 10;
    // Places lie 17 m apart while widths vary from 12 to 16 m, leaving alleys of 1 to 5 m. Heights
    // step through 10, 14, 18 and 22 m; for k = 1 the building is 14 m wide and 14 m high.
    for (float t = from; t < to; t += 17, ++k) {
      float w = 12 + float(k * 7 % 5), d = 12, h = 10 + float(k * 13 % 4) * 4;
      // The loop position is where a building starts along the edge, but the mesh is placed by its
      // centre, hence the added half width. Half the depth is added outwards so that the front
      // stays 9 m from the ground however deep the building is.
      Vec3 p = alongX ? Vec3(t + w * 0.5f, 0, side == 0 ? b.hi.z + gap + d * 0.5f : b.lo.z - gap - d * 0.5f)
                      : Vec3(side == 2 ? b.hi.x + gap + d * 0.5f : b.lo.x - gap - d * 0.5f, 0, t + w * 0.5f);
      float yaw = alongX ? (side == 0 ? 180.0f : 0.0f) : (side == 2 ? -90.0f : 90.0f);
      p.y = b.top() - 0.02f;
      // Taking the remainder by the list's size, not by a fixed four, is what lets the same line
      // serve both the four facades and the level's single look.
      b.Place("Building", procedural::Building(w, d, h), {facades[size_t(k) % facades.size()], roof, parapet}, p, yaw);
      Vec3 tree = alongX ? Vec3(t, p.y, side == 0 ? b.hi.z + 3.5f : b.lo.z - 3.5f) : Vec3(side == 2 ? b.hi.x + 3.5f : b.lo.x - 3.5f, p.y, t);
      if (k % 2 == 0) b.Tree(tree, 5.0f + float(k % 3) * 0.7f, uint32_t(k + 1));
    }
  }
}

void Container(MeshKit& kit, Vec3 p, float yaw, Color c) {
  kit.SetFrame(p, yaw);
  kit.Box({0, 1.3f, 0}, {2.44f, 2.6f, 6.06f}, c);
  Color rib{c.r * 0.72f, c.g * 0.72f, c.b * 0.72f, 1};
  // Seven ribs, from -2.7 to 2.7; the limit of 2.8 leaves room for rounding in the repeated
  // addition, which could otherwise lose the last one. They stand 3 cm proud of each side but are
  // lower than the box, so stacked containers still sit flush.
  for (float z = -2.7f; z <= 2.8f; z += 0.9f) kit.Box({0, 1.3f, z}, {2.5f, 2.5f, 0.12f}, rib);
  kit.ClearFrame();
}

// Mission: a harbour yard: the quay in the water, container stacks, gantry cranes, a shed, a ship.
void HarbourBackdrop(Backdrop& b) {
  b.Field("Water", WaterArt(), {1, 1, 1, 1}, 300, 1.2f, 12);
  b.Band("Quay", Painted([] { return procedural::Concrete(); }), {0.80f, 0.78f, 0.74f, 1}, 16, 0.03f, 7);
  // The quay's edge down to the water.
  Vec3 c = b.mid();
  // Half extents of the quay, matching the 16 m given to Band. The walls below are 1.2 m high and
  // centred 0.6 m down, so they reach from the ground's top exactly to the water; a change to the
  // band's width or the water's drop must be repeated here.
  float qx = (b.hi.x - b.lo.x) * 0.5f + 16, qz = (b.hi.z - b.lo.z) * 0.5f + 16;
  Color edge{0.42f, 0.42f, 0.40f, 1};
  b.solid.Box({c.x, b.top() - 0.6f, b.hi.z + 16}, {2 * qx, 1.2f, 0.6f}, edge);
  b.solid.Box({c.x, b.top() - 0.6f, b.lo.z - 16}, {2 * qx, 1.2f, 0.6f}, edge);
  b.solid.Box({b.hi.x + 16, b.top() - 0.6f, c.z}, {0.6f, 1.2f, 2 * qz}, edge);
  b.solid.Box({b.lo.x - 16, b.top() - 0.6f, c.z}, {0.6f, 1.2f, 2 * qz}, edge);
  const Color boxes[] = {{0.72f, 0.16f, 0.12f, 1}, {0.12f, 0.32f, 0.62f, 1}, {0.16f, 0.50f, 0.30f, 1},
                         {0.88f, 0.50f, 0.10f, 1}, {0.55f, 0.57f, 0.60f, 1}, {0.10f, 0.52f, 0.56f, 1}};
  // Stacks along both long sides, two rows deep, one to three high.
  for (int side = -1; side <= 1; side += 2) {
    float x0 = side > 0 ? b.hi.x + 4 : b.lo.x - 4;
    int k = 0;
    for (float z = b.lo.z; z < b.hi.z; z += 6.6f, ++k)
      for (int row = 0; row < 2; ++row) {
        // Gives heights of 1, 2 and 3 for k = 0, 1 and 2, then repeats. The count restarts on each
        // side, so both sides carry the same pattern, with the second row 2.8 m further out.
        int high = 1 + (k * 7 + row * 3) % 3;
        for (int level = 0; level < high; ++level)
          Container(b.solid, {x0 + float(side * row) * 2.8f, b.top() + float(level) * 2.6f, z + 3.3f}, 0, boxes[(k * 5 + row * 2 + level) % 6]);
      }
  }
  // Two gantry cranes at the far quay, their booms over the water.
  for (int i = 0; i < 2; ++i) {
    float x = c.x + (i == 0 ? -9.0f : 9.0f), z = b.hi.z + 12;
    Color red{0.80f, 0.18f, 0.12f, 1}, white{0.92f, 0.92f, 0.90f, 1};
    for (float dx : {-5.0f, 5.0f})
      for (float dz : {-4.0f, 4.0f}) b.solid.Box({x + dx, b.top() + 13, z + dz}, {0.9f, 26, 0.9f}, red);
    // The boom is 34 m long and centred 8 m beyond the legs, so it runs from 3 to 37 m outside the
    // ground. The quay ends at 16, which leaves 21 m hanging over the water.
    b.solid.Box({x, b.top() + 26, z + 8}, {12, 2.2f, 34}, white);
    b.solid.Box({x, b.top() + 22, z}, {11, 1.2f, 1.2f}, red);
    b.solid.Box({x, b.top() + 28.5f, z - 2}, {4, 3, 5}, white);
  }
  // A shed behind the start and a ship out on the water.
  b.solid.Box({c.x, b.top() + 5, b.lo.z - 26}, {46, 10, 14}, {0.50f, 0.58f, 0.64f, 1});
  for (float x = -15; x <= 15; x += 10) b.solid.Box({c.x + x, b.top() + 3, b.lo.z - 18.9f}, {6, 6, 0.2f}, {0.32f, 0.36f, 0.40f, 1});
  // The hull spans from 5.5 m below the ground's top to 3.5 m above it. With the water 1.2 m down,
  // 4.3 m of it is submerged and the ship appears afloat.
  b.solid.Box({c.x + 20, b.top() - 1, b.hi.z + 62}, {90, 9, 15}, {0.18f, 0.20f, 0.24f, 1});
  b.solid.Box({c.x + 20, b.top() + 3.6f, b.hi.z + 62}, {88, 0.8f, 14}, {0.62f, 0.14f, 0.10f, 1});
  b.solid.Box({c.x + 52, b.top() + 8, b.hi.z + 62}, {14, 9, 12}, {0.94f, 0.94f, 0.92f, 1});
  // Bollards along the quay edge.
  b.AlongEdges(15.2f, 6.0f, 0b0001, [&](Vec3 p, float, int) { b.solid.Cylinder(p, 0.25f, 0.7f, {0.12f, 0.12f, 0.12f, 1}, 8); });
}

void Airliner(MeshKit& kit, Vec3 p, float yaw, Color tail) {
  Color white{0.95f, 0.95f, 0.96f, 1}, grey{0.62f, 0.64f, 0.68f, 1};
  kit.SetFrame(p, yaw);
  // The engine's cylinder stands along y around its centre, so a quarter turn about x lays it
  // along z as the fuselage. The nose is at +z, and the origin is on the ground beneath the middle
  // of the body.
  Mat4 body = glm::rotate(glm::translate(Mat4(1.0f), {0, 3.2f, 0}), glm::radians(90.0f), Vec3(1, 0, 0));
  kit.Add(*engine::meshes::Cylinder(2.0f, 34, 16), body, white);
  kit.Sphere({0, 3.2f, 17}, {2.0f, 2.0f, 3.2f}, white);
  kit.Add(*engine::meshes::Cone(2.0f, 0.5f, 7, 16), glm::rotate(glm::translate(Mat4(1.0f), {0, 3.4f, -17}), glm::radians(-90.0f), Vec3(1, 0, 0)), white);
  kit.Box({0, 2.4f, 1}, {34, 0.45f, 5.5f}, grey);
  for (float x : {-7.0f, 7.0f}) {
    // This variable does not hide the namespace of the same name: in engine::meshes the word
    // before the colons is looked up only among namespaces and types.
    Mat4 engine = glm::rotate(glm::translate(Mat4(1.0f), {x, 1.6f, 3}), glm::radians(90.0f), Vec3(1, 0, 0));
    kit.Add(*engine::meshes::Cylinder(0.9f, 4, 12), engine, grey);
  }
  kit.Box({0, 7.5f, -19}, {0.5f, 7, 5}, tail);
  kit.Box({0, 4.0f, -19}, {12, 0.35f, 3}, white);
  // Slightly wider than the 4 m body, so just a stripe shows along each side while the rest stays
  // hidden within the fuselage.
  kit.Box({0, 3.6f, 0}, {4.05f, 0.5f, 30}, tail);
  kit.Cylinder({0, 0, 12}, 0.15f, 2.0f, {0.2f, 0.2f, 0.2f, 1}, 6);
  kit.Cylinder({-3, 0, 0}, 0.25f, 1.6f, {0.2f, 0.2f, 0.2f, 1}, 6);
  kit.Cylinder({3, 0, 0}, 0.25f, 1.6f, {0.2f, 0.2f, 0.2f, 1}, 6);
  kit.ClearFrame();
}

// Time attack: an airport apron: airliners at their stands, the terminal, the tower, taxi lights.
void AirportBackdrop(Backdrop& b) {
  b.Field("Field", Painted([] { return procedural::Grass(); }), {0.85f, 0.95f, 0.75f, 1}, 300, 0.05f, 4);
  b.Band("Apron", Painted([] { return procedural::Concrete(); }), {0.90f, 0.90f, 0.88f, 1}, 30, 0.03f, 10);
  Vec3 c = b.mid();
  Color yellow{0.95f, 0.78f, 0.10f, 1};
  // Taxi lines on the apron: a lead-in line to each stand.
  for (float x : {-1.0f, 1.0f}) b.solid.Box({x > 0 ? b.hi.x + 16 : b.lo.x - 16, b.top() + 0.005f, c.z}, {0.3f, 0.01f, b.hi.z - b.lo.z + 40}, yellow);
  b.solid.Box({c.x, b.top() + 0.005f, b.hi.z + 10}, {b.hi.x - b.lo.x + 40, 0.01f, 0.3f}, yellow);
  const Color tails[] = {{0.10f, 0.30f, 0.70f, 1}, {0.80f, 0.12f, 0.15f, 1}, {0.10f, 0.55f, 0.50f, 1}};
  // The wings span 34 m, so standing 17 m out puts the inner wing tip right at the edge of the
  // ground. Moving the aircraft any closer would bring the wing over the level.
  Airliner(b.solid, {b.hi.x + 17, b.top(), c.z + 4}, 0, tails[0]);
  Airliner(b.solid, {b.lo.x - 17, b.top(), c.z - 2}, 180, tails[1]);
  Airliner(b.solid, {c.x + 30, b.top(), b.hi.z + 42}, 90, tails[2]);
  // The terminal with its glass front and jet bridges, the tower at one end.
  auto glass = engine::MakeMaterial("Terminal", {1, 1, 1, 1});
  if (engine::Drawing::enabled()) glass->mainTexture = procedural::BuildingFacade(procedural::FacadeLook::Office);
  glass->smoothness = 0.8f;
  auto roof = engine::MakeMaterial("TerminalRoof", {0.80f, 0.82f, 0.85f, 1});
  b.Place("Terminal", procedural::Building(90, 20, 14), {glass, roof, roof}, {c.x - 10, b.top() - 0.02f, b.hi.z + 24}, 180);
  for (float x : {-30.0f, 0.0f}) b.solid.Box({c.x + x, b.top() + 4.5f, b.hi.z + 17.5f}, {3, 3, 9}, {0.75f, 0.76f, 0.78f, 1});
  Vec3 tower{b.lo.x - 28, b.top(), b.hi.z + 10};
  // The kit's cylinders grow upwards from the given point, unlike the engine's centred ones, so
  // each part starts where the last one ends: shaft to 26 m, cabin to 30, roof above.
  b.solid.Cylinder(tower, 2.4f, 26, {0.86f, 0.86f, 0.84f, 1}, 16);
  b.solid.Cylinder(tower + Vec3(0, 26, 0), 4.2f, 4, {0.18f, 0.30f, 0.40f, 1}, 16);
  b.solid.Cylinder(tower + Vec3(0, 30, 0), 4.6f, 0.8f, {0.9f, 0.9f, 0.9f, 1}, 16);
  // Blue edge lights round the stand, a windsock by the tower.
  b.AlongEdges(1.2f, 5.0f, 0b1111, [&](Vec3 p, float, int) { b.glow.Cylinder(p, 0.12f, 0.35f, {0.25f, 0.45f, 1.0f, 1}, 6); });
  b.solid.Cylinder(tower + Vec3(10, 0, 0), 0.08f, 6, {0.6f, 0.6f, 0.6f, 1}, 6);
  b.solid.Add(*engine::meshes::Cone(0.5f, 0.25f, 2.6f, 10),
              glm::rotate(glm::translate(Mat4(1.0f), tower + Vec3(10, 5.8f, 0)), glm::radians(-80.0f), Vec3(0, 0, 1)), {1.0f, 0.45f, 0.1f, 1});
}

void Pine(MeshKit& kit, Vec3 p, float h) {
  kit.Cylinder(p, 0.18f, h * 0.25f, {0.34f, 0.24f, 0.16f, 1}, 6);
  for (int i = 0; i < 3; ++i) {
    float base = h * (0.18f + 0.24f * float(i)), r = h * (0.32f - 0.08f * float(i));
    // Tiers start at 0.18, 0.42 and 0.66 of the height, each narrower and overlapping the one
    // below. The snow cone starts higher, where the green has already narrowed below the snow's
    // radius, so it covers the upper part and leaves a green rim: for h = 6 the lowest green is
    // about 1.39 m wide there in radius, the snow 1.54.
    kit.Cone(p + Vec3(0, base, 0), r, 0.05f, h * 0.42f, {0.12f, 0.30f, 0.20f, 1}, 10);
    kit.Cone(p + Vec3(0, base + h * 0.12f, 0), r * 0.8f, 0.05f, h * 0.32f, {0.94f, 0.96f, 1.0f, 1}, 10);
  }
}

// Snow: a winter town: timber houses under snow, snowy pines, snowbanks, lamps.
void WinterBackdrop(Backdrop& b) {
  b.Field("Field", Painted([] { return procedural::Snow(); }), {0.92f, 0.94f, 0.98f, 1}, 240, 0.03f, 6);
  // The mounds are at least 3.2 m long at a step of about 3 m, so they normally run together into
  // one bank.
  b.AlongEdges(1.2f, 3.0f, 0b1111, [&](Vec3 p, float, int k) {
    b.solid.Sphere(p + Vec3(0, 0.1f, 0), {1.6f + float(k % 3) * 0.3f, 0.7f, 1.6f}, {0.95f, 0.97f, 1.0f, 1});
  });
  b.AlongEdges(0.6f, 16.0f, 0b1111, [&](Vec3 p, float yaw, int) { b.Lamp(p, yaw, 5.0f); });
  b.AlongEdges(6.0f, 5.0f, 0b1111, [&](Vec3 p, float, int k) {
    if (k % 3 != 1) Pine(b.solid, p + Vec3(float(k % 2) * 1.5f, 0, 0), 6.0f + float(k % 4));
  });
  const Color walls[] = {{0.62f, 0.16f, 0.14f, 1}, {0.85f, 0.70f, 0.35f, 1}, {0.24f, 0.42f, 0.34f, 1}, {0.30f, 0.42f, 0.62f, 1}};
  b.AlongEdges(17.0f, 14.0f, 0b1111, [&](Vec3 p, float yaw, int k) {
    b.House(p, yaw + 180, 8 + float(k % 3), 7, 3.0f + float(k % 2) * 2.6f, walls[k % 4], {0.96f, 0.97f, 1.0f, 1});
  });
}

// Quick: a supermarket car park: the store with its fascia, the price pylon, trolley shelters.
void MarketBackdrop(Backdrop& b) {
  b.Field("Field", Painted([] { return procedural::Grass(); }), kGrassTint, 240, 0.05f, 4);
  b.Band("Verge", Painted([] { return procedural::Asphalt(); }), {0.95f, 0.90f, 0.86f, 1}, 9, 0.03f, 7);
  Vec3 c = b.mid();
  // With a depth of 22 m the store's front lies 9 m outside the ground, just where the verge ends.
  // The fascia, glass and canopy are placed 11 m and a little more before this centre, so they
  // must move with the depth.
  float storeZ = b.hi.z + 20;
  auto front = engine::MakeMaterial("Store", {1, 1, 1, 1});
  if (engine::Drawing::enabled()) front->mainTexture = procedural::BuildingFacade(procedural::FacadeLook::Shopfront, 17);
  auto roof = engine::MakeMaterial("StoreRoof", {1, 1, 1, 1});
  roof->mainTexture = Painted([] { return procedural::Roof(); });
  b.Place("Store", procedural::Building(56, 22, 9), {front, roof, engine::MakeMaterial("StoreBase", {0.9f, 0.9f, 0.88f, 1})},
          {c.x, b.top() - 0.02f, storeZ}, 180);
  b.solid.Box({c.x, b.top() + 8.2f, storeZ - 11.1f}, {56.4f, 1.6f, 0.3f}, {0.90f, 0.30f, 0.10f, 1});
  b.solid.Box({c.x, b.top() + 2.0f, storeZ - 11.05f}, {40, 3.6f, 0.2f}, {0.16f, 0.26f, 0.38f, 1});
  b.solid.Box({c.x, b.top() + 4.2f, storeZ - 11.6f}, {44, 0.3f, 1.4f}, {0.90f, 0.30f, 0.10f, 1});
  b.glow.Box({c.x, b.top() + 11.2f, storeZ - 8}, {22, 3.6f, 0.5f}, {0.98f, 0.78f, 0.10f, 1});
  b.glow.Box({c.x, b.top() + 11.2f, storeZ - 8.3f}, {18, 1.6f, 0.2f}, {0.85f, 0.12f, 0.10f, 1});
  // The pylon sign at the entrance.
  Vec3 pylon{b.lo.x - 6, b.top(), b.lo.z + 4};
  b.solid.Box(pylon + Vec3(0, 4, 0), {0.6f, 8, 0.6f}, {0.5f, 0.5f, 0.52f, 1});
  b.glow.Box(pylon + Vec3(0, 8.5f, 0), {4, 3, 0.6f}, {0.90f, 0.30f, 0.10f, 1});
  // Shares the board's centre but is 10 cm thicker, so the lettering panel stands out on both
  // faces and the sign reads from either direction.
  b.glow.Box(pylon + Vec3(0, 8.5f, 0), {3.2f, 1.2f, 0.7f}, {1.0f, 0.95f, 0.85f, 1});
  // Trolley shelters along the sides, trolleys in a row under each.
  b.AlongEdges(4.0f, 14.0f, 0b1100, [&](Vec3 p, float yaw, int) {
    b.solid.SetFrame(p, yaw);
    for (float x : {-2.5f, 2.5f})
      for (float z : {-0.9f, 0.9f}) b.solid.Box({x, 1.2f, z}, {0.1f, 2.4f, 0.1f}, {0.55f, 0.56f, 0.58f, 1});
    b.solid.Box({0, 2.45f, 0}, {5.4f, 0.12f, 2.2f}, {0.20f, 0.55f, 0.30f, 1});
    // Eight trolleys, each 0.5 m wide with 5 cm between them, from -2.25 to 2.1, which keeps the
    // row between the posts at 2.5 m either side.
    for (float x = -2.0f; x <= 2.0f; x += 0.55f) b.solid.Box({x, 0.55f, 0}, {0.5f, 0.9f, 0.9f}, {0.72f, 0.74f, 0.78f, 1});
    b.solid.ClearFrame();
  });
  b.AlongEdges(8.0f, 10.0f, 0b0010, [&](Vec3 p, float, int k) {
    // The planter is 0.6 m high and the tree starts at that height, so the two numbers have to
    // change together.
    b.solid.Box(p + Vec3(0, 0.3f, 0), {1.6f, 0.6f, 1.6f}, {0.62f, 0.60f, 0.56f, 1});
    b.Tree(p + Vec3(0, 0.6f, 0), 4.0f, uint32_t(k + 11));
  });
}

void TyreStack(MeshKit& kit, Vec3 p, int high, bool white) {
  for (int i = 0; i < high; ++i)
    kit.Cylinder(p + Vec3(0, float(i) * 0.26f, 0), 0.36f, 0.25f, white && i == high - 1 ? Color{0.92f, 0.92f, 0.92f, 1} : Color{0.08f, 0.08f, 0.09f, 1}, 12);
}

// Challenge: a proving ground: tyre walls, striped blocks, floodlight towers, the control hut.
void ProvingBackdrop(Backdrop& b) {
  b.Field("Field", Painted([] { return procedural::Grass(); }), {0.85f, 0.90f, 0.70f, 1}, 240, 0.03f, 4);
  b.Band("Runoff", Painted([] { return procedural::Concrete(); }), {0.82f, 0.84f, 0.86f, 1}, 6, 0.02f, 6);
  b.AlongEdges(1.0f, 0.75f, 0b1111, [&](Vec3 p, float, int k) { TyreStack(b.solid, p, 3, k % 6 == 0); });
  b.AlongEdges(3.0f, 2.0f, 0b0001, [&](Vec3 p, float, int k) {
    b.solid.Box(p + Vec3(0, 0.5f, 0), {1.9f, 1.0f, 0.6f}, k % 2 ? Color{0.85f, 0.12f, 0.10f, 1} : Color{0.95f, 0.95f, 0.95f, 1});
  });
  // Chequered boards on the far fence.
  b.AlongEdges(4.5f, 1.0f, 0b0001, [&](Vec3 p, float, int k) {
    // Adding the row to the count shifts the upper row by one square, which turns stripes into a
    // chequer. The rows are centred at 2 and 3 m, so the board covers 1.5 to 3.5 m.
    for (int row = 0; row < 2; ++row)
      b.solid.Box(p + Vec3(0, 2.0f + float(row), 0), {1.0f, 1.0f, 0.1f}, (k + row) % 2 ? Color{0.05f, 0.05f, 0.05f, 1} : Color{0.95f, 0.95f, 0.95f, 1});
  });
  for (Vec3 corner : {Vec3(b.lo.x - 8, b.top(), b.lo.z - 8), Vec3(b.hi.x + 8, b.top(), b.lo.z - 8), Vec3(b.lo.x - 8, b.top(), b.hi.z + 8),
                      Vec3(b.hi.x + 8, b.top(), b.hi.z + 8)}) {
    b.solid.Cylinder(corner, 0.3f, 16, {0.55f, 0.56f, 0.58f, 1}, 8);
    b.solid.Box(corner + Vec3(0, 16.5f, 0), {4, 2, 0.4f}, {0.25f, 0.25f, 0.28f, 1});
    b.glow.Box(corner + Vec3(0, 16.5f, 0.25f), {3.6f, 1.6f, 0.1f}, b.lit() ? Color{1, 1, 0.9f, 1} : Color{0.78f, 0.80f, 0.82f, 1});
  }
  Vec3 hut{b.lo.x - 14, b.top(), (b.lo.z + b.hi.z) * 0.5f};
  b.solid.Box(hut + Vec3(0, 3, 0), {6, 6, 8}, {0.92f, 0.92f, 0.90f, 1});
  b.solid.Box(hut + Vec3(3.02f, 4.2f, 0), {0.05f, 1.6f, 6}, {0.18f, 0.28f, 0.38f, 1});
  b.solid.Box(hut + Vec3(0, 6.2f, 0), {6.6f, 0.4f, 8.6f}, {0.85f, 0.12f, 0.10f, 1});
}

// The opponent mode: a raceway: kerbs, the grandstand, the pit building, flags, floodlights.
void RacewayBackdrop(Backdrop& b) {
  b.Field("Field", Painted([] { return procedural::Grass(); }), {0.80f, 0.95f, 0.70f, 1}, 260, 0.05f, 4);
  b.Band("Gravel", Painted([] { return procedural::Concrete(); }), {0.92f, 0.82f, 0.62f, 1}, 5, 0.03f, 3);
  b.AlongEdges(0.6f, 1.2f, 0b1111, [&](Vec3 p, float yaw, int k) {
    bool x = yaw == 0 || yaw == 180;
    b.solid.Box(p + Vec3(0, 0.06f, 0), {x ? 1.2f : 0.9f, 0.12f, x ? 0.9f : 1.2f},
                k % 2 ? Color{0.88f, 0.10f, 0.10f, 1} : Color{0.96f, 0.96f, 0.96f, 1});
  });
  // The grandstand on the right, tier over tier, a roof on posts.
  float gx = b.hi.x + 9;
  const Color seats[] = {{0.85f, 0.15f, 0.12f, 1}, {0.95f, 0.80f, 0.10f, 1}, {0.15f, 0.35f, 0.75f, 1}};
  // Each tier is a solid block down to the ground, since its centre rises by half of what its
  // height gains: tier 2 is 4 m high and centred at 2 m. Every tier thus stands 1.6 m above the
  // one before it.
  for (int tier = 0; tier < 7; ++tier)
    b.solid.Box({gx + float(tier) * 1.2f, b.top() + 0.4f + float(tier) * 0.8f, b.mid().z}, {1.2f, 0.8f + float(tier) * 1.6f, b.hi.z - b.lo.z},
                seats[tier % 3]);
  for (float z = b.lo.z; z <= b.hi.z; z += 8) b.solid.Box({gx + 8.5f, b.top() + 5, z}, {0.3f, 10, 0.3f}, {0.4f, 0.4f, 0.42f, 1});
  b.solid.Box({gx + 4, b.top() + 10, b.mid().z}, {11, 0.3f, b.hi.z - b.lo.z + 4}, {0.9f, 0.9f, 0.92f, 1});
  // The pit building on the left, a garage door per team colour.
  float px = b.lo.x - 10;
  b.solid.Box({px, b.top() + 3.5f, b.mid().z}, {10, 7, b.hi.z - b.lo.z}, {0.88f, 0.88f, 0.90f, 1});
  int k = 0;
  // The doors sit 2 cm outside the wall that faces the level. At 3.8 m wide and 5 m apart they
  // leave piers of 1.2 m.
  for (float z = b.lo.z + 3; z < b.hi.z - 2; z += 5, ++k)
    b.solid.Box({px + 5.02f, b.top() + 2, z}, {0.05f, 3.6f, 3.8f}, seats[k % 3]);
  // Flags on poles round the far end.
  b.AlongEdges(3.5f, 6.0f, 0b0001, [&](Vec3 p, float, int n) {
    b.solid.Cylinder(p, 0.06f, 7, {0.7f, 0.7f, 0.7f, 1}, 6);
    b.solid.Box(p + Vec3(0.7f, 6.4f, 0), {1.4f, 0.9f, 0.04f}, seats[n % 3]);
  });
  for (Vec3 corner : {Vec3(b.lo.x - 4, b.top(), b.lo.z - 4), Vec3(b.hi.x + 4, b.top(), b.hi.z + 4), Vec3(b.lo.x - 4, b.top(), b.hi.z + 4)}) {
    b.solid.Cylinder(corner, 0.3f, 18, {0.55f, 0.56f, 0.58f, 1}, 8);
    b.glow.Box(corner + Vec3(0, 18.5f, 0), {3.6f, 1.8f, 0.5f}, b.lit() ? Color{1, 1, 0.9f, 1} : Color{0.78f, 0.80f, 0.82f, 1});
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] Public

engine::TexturePtr LightPoolArt() {
  if (!engine::Drawing::enabled()) return nullptr;
  // Painted on the first call with drawing enabled and shared from then on. The check above comes
  // first, so a call without drawing does not fix a null texture for good.
  static engine::TexturePtr tex = [] {
    constexpr int n = 64;
    auto img = std::make_shared<engine::Image>(n, n);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        float dx = (float(x) + 0.5f) / n * 2 - 1, dy = (float(y) + 0.5f) / n * 2 - 1;
        // In the corners the distance exceeds 1; without the limit the power below would get a
        // negative base and yield NaN. Halfway out the alpha is 0.5 to the power 1.6, about 0.33,
        // stored as 84.
        float r = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
        float a = std::pow(1 - r, 1.6f);
        img->SetPixel(x, y, {255, 255, 255, uint8_t(a * 255)});
      }
    img->MarkChanged();
    auto t = std::make_shared<engine::Texture>(img, "LightPool");
    t->wrap = engine::TextureWrap::Clamp;
    return t;
  }();
  return tex;
}

engine::TexturePtr WaterArt() {
  if (!engine::Drawing::enabled()) return nullptr;
  static engine::TexturePtr tex = [] {
    constexpr int n = 128;
    auto img = std::make_shared<engine::Image>(n, n);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        // Both angles make one full turn across the image, and the waves use whole multiples of
        // them, so opposite edges meet and the texture tiles without a seam. The harbour repeats
        // it 25 times each way.
        float u = float(x) / n * 6.2832f, v = float(y) / n * 6.2832f;
        // The two swings of 0.25 round 0.5 keep the value within 0 and 1, so the mix stays between
        // its two colours and fits a byte. At 0.5 the water is (46, 97, 132).
        float wave = 0.5f + 0.25f * std::sin(u * 2 + std::sin(v * 3) * 1.5f) + 0.25f * std::sin(v * 5 + std::cos(u * 2));
        auto lerp = [&](float a, float b2) { return uint8_t(a + (b2 - a) * wave); };
        img->SetPixel(x, y, {lerp(22, 70), lerp(70, 125), lerp(105, 160), 255});
      }
    img->MarkChanged();
    return std::make_shared<engine::Texture>(img, "Water");
  }();
  return tex;
}

// The corners bound the ground, with hi.y as its surface. Only the city uses the building look,
// and a null one leaves it with its own facades. The root is created before the builder runs and
// the kits are handed over after it; both steps depend on that order.
void BuildBackdrop(const LevelLook& look, Vec3 lo, Vec3 hi, const MaterialPtr& buildingLook) {
  Backdrop b{look, lo, hi};
  b.root = GameObject::Create("Scenery");
  switch (look.setting) {
    case Setting::Lot: LotBackdrop(b); break;
    case Setting::City: CityBackdrop(b, buildingLook); break;
    case Setting::Harbour: HarbourBackdrop(b); break;
    case Setting::Airport: AirportBackdrop(b); break;
    case Setting::Winter: WinterBackdrop(b); break;
    case Setting::Market: MarketBackdrop(b); break;
    case Setting::Proving: ProvingBackdrop(b); break;
    case Setting::Raceway: RacewayBackdrop(b); break;
  }
  b.Finish();
}

}  // namespace content
