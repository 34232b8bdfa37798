/*
 * Gives level objects their renderers and a level scene its sky, fog and sun. DressLevelObject
 * turns a mesh kind, a colour and the object's box collider into a mesh and materials, and passes
 * kinds it doesn't handle to DressSettingProp. Both read the setting and time of day from
 * CurrentLevelLook, so that must be chosen before objects are dressed. Named materials and
 * textures live in static maps, one object per name. Facade textures start without a picture, and
 * SetLevelSceneLook fills in those already asked for when drawing is on.
 */
#include "content/level_look.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <map>

#include "content/car_visuals.h"
#include "content/level_backdrops.h"
#include "content/level_file.h"
#include "content/level_setting.h"
#include "content/mesh_kit.h"
#include "content/scene_references.h"
#include "level/ChangeEnviroment.h"
#include "platform/physics.h"
#include "platform/procedural.h"

namespace content {

namespace {

using engine::Color;
using engine::MaterialPtr;
using engine::MeshPtr;
using engine::Vec3;
namespace procedural = engine::procedural;

// Weighs green most and blue least, as the eye does. The road branch of DressLevelObject compares
// the result with 0.8 to tell snow from asphalt.
float Luminance(Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

// A tint that keeps the hue of `c` but not its darkness: textures carry the shading.
Color HueTint(Color c) {
  // The floor of 0.001 keeps black from dividing by zero; black stays black. Otherwise the largest
  // channel becomes 1: {0.2, 0.4, 0.1} gives {0.5, 1, 0.25}.
  float m = std::max({c.r, c.g, c.b, 1e-3f});
  return {c.r / m, c.g / m, c.b / m, c.a};
}

// A named material wins over `color` and `shading`, which are then ignored. Each object naming it
// holds the same material, so a property a caller sets on the result shows on them all. Without a
// name each call makes a new material.
MaterialPtr Own(const VisualDesc& v, Color color, engine::Shading shading = engine::Shading::Lit) {
  if (!v.material.empty()) return SharedLevelMaterial(v.material);
  return engine::MakeMaterial("Level", color, shading);
}

MaterialPtr TexturedOwn(const VisualDesc& v, engine::TexturePtr tex, Color color, engine::Vec2 scale = {1, 1}) {
  MaterialPtr m = Own(v, color);
  // A shared material keeps its own picture and scale; only a material made for this object takes
  // `tex`, which may be null when drawing is off.
  if (v.material.empty()) {
    m->mainTexture = std::move(tex);
    m->mainTextureScale = scale;
  }
  return m;
}

// The first box collider's centre and size, or a default box.
bool BoxOf(const engine::GameObject& o, Vec3& center, Vec3& size) {
  // The values are in the object's local space, before its scale. The bool lets callers put in a
  // default size of their own for each kind, while `center` stays usable either way.
  if (auto* b = o.GetComponent<engine::BoxCollider>()) {
    center = b->center();
    size = b->size();
    return true;
  }
  center = Vec3(0);
  size = Vec3(1);
  return false;
}

// Bakes the transform into a new mesh and leaves the source unchanged. The name is copied by hand
// because the new mesh starts without it.
MeshPtr Moved(const engine::Mesh& mesh, const engine::Mat4& t) {
  auto m = std::make_shared<engine::Mesh>();
  m->name = mesh.name;
  m->Append(mesh, t);
  return m;
}

// Meshes of one kind and size are shared.
MeshPtr Cached(const std::string& key, const std::function<MeshPtr()>& make) {
  // Entries stay until the program ends. A key already present returns the stored mesh without
  // calling `make`, and its holders share it, so a mesh from here must not be edited afterwards.
  static std::map<std::string, MeshPtr> cache;
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.emplace(key, make()).first;
  return it->second;
}

// Three decimals make sizes that differ only by float noise share a mesh. A cone 0.75 high gets
// "cone:0.750,0.750,0.750:0.000,0.000,0.000".
std::string SizeKey(const char* kind, Vec3 a, Vec3 b = Vec3(0)) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "%s:%.3f,%.3f,%.3f:%.3f,%.3f,%.3f", kind, a.x, a.y, a.z, b.x, b.y, b.z);
  return buf;
}

engine::TexturePtr GlowFade() {
  static engine::TexturePtr tex = [] {
    auto img = std::make_shared<engine::Image>(4, 64);
    for (int y = 0; y < 64; ++y) {
      // Alpha is the square of the row's position, so the fade is slow at first: row 0 gives 0,
      // row 32 gives 65 and row 63 gives 255. The clamp keeps the value within a byte.
      float t = float(y) / 63.0f;
      auto a = uint8_t(std::clamp(std::pow(t, 2.0f), 0.0f, 1.0f) * 255);
      for (int x = 0; x < 4; ++x) img->SetPixel(x, y, {255, 255, 255, a});
    }
    img->MarkChanged();
    auto t = std::make_shared<engine::Texture>(img, "GlowFade");
    t->wrap = engine::TextureWrap::Clamp;
    return t;
  }();
  return tex;
}

// Glow walls round a box footprint, open at the top.
MeshPtr GlowBox(Vec3 center, Vec3 size) {
  // The centre is part of the key because it is baked into the vertices; boxes of one size with
  // different centres need separate meshes.
  return Cached(SizeKey("glow", center, size), [&] {
    auto m = std::make_shared<engine::Mesh>();
    float h = size.y, hx = size.x * 0.5f, hz = size.z * 0.5f, y0 = center.y - size.y * 0.5f;
    auto qx = engine::meshes::Quad(size.x, h), qz = engine::meshes::Quad(size.z, h);
    auto place = [&](const MeshPtr& q, Vec3 p, float yaw) {
      // Each quad is turned about its own middle first and then moved out to its side. The
      // vertical term cancels to zero, as y0 is half a height below the centre, so the walls span
      // the box's full height.
      m->Append(*q, glm::translate(engine::Mat4(1), center + Vec3(p.x, y0 + h * 0.5f - center.y, p.z)) *
                        glm::rotate(engine::Mat4(1), glm::radians(yaw), Vec3(0, 1, 0)));
    };
    // The yaws turn local +Z to point out of the box on each side: 0 for +Z, 180 for -Z, 90 for +X
    // and -90 for -X.
    place(qx, {0, 0, hz}, 0);
    place(qx, {0, 0, -hz}, 180);
    place(qz, {hx, 0, 0}, 90);
    place(qz, {-hx, 0, 0}, -90);
    return m;
  });
}

procedural::CarStyle StyleFor(const std::string& name) {
  // The same name gives the same style throughout a run, but std::hash differs between standard
  // libraries, so another platform may pick another style. Sedan fills two of the six slots and
  // comes up twice as often as the others.
  size_t h = std::hash<std::string>()(name);
  const procedural::CarStyle styles[] = {procedural::CarStyle::Sedan, procedural::CarStyle::Hatchback, procedural::CarStyle::Suv,
                                         procedural::CarStyle::Sports, procedural::CarStyle::Van, procedural::CarStyle::Sedan};
  return styles[h % 6];
}

bool SnowLook() { return CurrentLevelLook().setting == Setting::Winter; }

// Painted art is drawing work: headless runs leave their materials without pictures.
engine::TexturePtr Art(engine::TexturePtr (*paint)()) { return engine::Drawing::enabled() ? paint() : nullptr; }
engine::TexturePtr AsphaltArt() { return Art([] { return procedural::Asphalt(); }); }
engine::TexturePtr SnowArt() { return Art([] { return procedural::Snow(); }); }
engine::TexturePtr ConcreteArt() { return Art([] { return procedural::Concrete(); }); }

// The ground's picture and tint in each setting: asphalt in town, quay and apron concrete, a
// painted test pad, the raceway's dark tarmac.
struct GroundLook {
  engine::TexturePtr texture;
  Color tint;
};
// Only the default case uses the level's colour; the named settings have fixed tints. Winter roads
// don't come here, since the caller picks snow for them first.
GroundLook GroundOf(Setting s, Color levelColor) {
  switch (s) {
    case Setting::Harbour: return {ConcreteArt(), {0.80f, 0.78f, 0.72f, 1}};
    case Setting::Airport: return {ConcreteArt(), {0.93f, 0.93f, 0.90f, 1}};
    case Setting::Proving: return {ConcreteArt(), {0.66f, 0.74f, 0.84f, 1}};
    case Setting::Market: return {AsphaltArt(), {1.0f, 0.92f, 0.86f, 1}};
    case Setting::Raceway: return {AsphaltArt(), {0.72f, 0.72f, 0.76f, 1}};
    default: return {AsphaltArt(), HueTint(levelColor)};
  }
}

engine::TexturePtr IceArt() {
  static engine::TexturePtr painted;
  // With drawing off this returns null and stores nothing, so a later call with drawing on still
  // paints the picture.
  if (painted || !engine::Drawing::enabled()) return painted;
  return painted = Art([] {
    constexpr int n = 128;
    auto img = std::make_shared<engine::Image>(n, n);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        // Glassy blue with streaks, a dashed warning border round the patch.
        float streak = 0.5f + 0.5f * std::sin(float(x + 2 * y) * 0.21f) * std::sin(float(x - y) * 0.07f);
        // Distance in pixels to the nearest side: 0 on the outermost row or column.
        int edge = std::min({x, y, n - 1 - x, n - 1 - y});
        // The frame is 7 pixels wide, and (x + y) / 12 cuts it into diagonal dashes: on the left
        // side y = 5 gives 0 and is painted, y = 12 gives 1 and is left as ice.
        bool border = edge < 7 && ((x + y) / 12) % 2 == 0;
        // `streak` lies between 0 and 1, so the ice channels stay within a byte: red 170 to 220,
        // green 215 to 245, alpha 150 to 190.
        engine::Rgba8 c = border ? engine::Rgba8{40, 120, 230, 235}
                                 : engine::Rgba8{uint8_t(170 + 50 * streak), uint8_t(215 + 30 * streak), 255, uint8_t(150 + 40 * streak)};
        img->SetPixel(x, y, c);
      }
    img->MarkChanged();
    return std::make_shared<engine::Texture>(img, "Ice");
  });
}

// The props of the settings: lamp posts, shipping containers, tyre stacks, icy patches. Sized from
// their collider like the rest.
bool DressSettingProp(const VisualDesc& v, bool hasBox, Vec3 center, Vec3 size, MeshPtr& mesh,
                      std::vector<MaterialPtr>& mats, bool& shadows) {
  // On true, `mesh` and `mats` are filled in. On false the outputs are untouched, and the caller
  // reports the kind as unknown. `shadows` comes in as true and only ice clears it.
  const std::string& kind = v.mesh;
  if (kind == "lamp") {
    float h = 6.0f;
    // The collider is not used here: each lamp is 6 high, so one fixed key is enough.
    mesh = Cached("lamp", [&] { return procedural::LampPost(h); });
    // The head is unlit, so its colour alone shows whether the lamp is on: warm at dusk and night,
    // pale grey by day.
    bool lit = CurrentLevelLook().night() || CurrentLevelLook().time == DayTime::Dusk;
    MaterialPtr head = engine::MakeMaterial("LampHead", lit ? Color{1.0f, 0.92f, 0.7f, 1} : Color{0.75f, 0.77f, 0.8f, 1},
                                            engine::Shading::Unlit);
    mats = {Own(v, v.hasColor ? v.color : Color{0.32f, 0.34f, 0.37f, 1}), head};
    return true;
  }
  if (kind == "container") {
    Vec3 s = hasBox ? size : Vec3(2.44f, 2.6f, 6.06f);
    mesh = Cached(SizeKey("container", center, s), [&] {
      MeshKit kit;
      Vec3 base = center - Vec3(0, s.y * 0.5f, 0);
      // Ribs are spaced along the longer side; a square footprint counts as running along Z.
      bool alongZ = s.z >= s.x;
      kit.Box(center, s, {1, 1, 1, 1});
      float length = alongZ ? s.z : s.x;
      // `t` runs from the centre. A length of 6.06 starts at -2.58 and steps by 0.9 up to 2.82,
      // just under the limit of 2.83, which makes seven ribs.
      for (float t = -length * 0.5f + 0.45f; t < length * 0.5f - 0.2f; t += 0.9f) {
        Vec3 at = base + (alongZ ? Vec3(0, s.y * 0.5f, t) : Vec3(t, s.y * 0.5f, 0));
        // A rib is 0.06 wider than the body, so it stands out 0.03 on both long sides, and 0.1
        // lower, so it stops short of the top and bottom edges.
        kit.Box(at, alongZ ? Vec3(s.x + 0.06f, s.y - 0.1f, 0.12f) : Vec3(0.12f, s.y - 0.1f, s.z + 0.06f), {0.72f, 0.72f, 0.72f, 1});
      }
      return kit.Take();
    });
    mats = {Own(v, v.color)};
    return true;
  }
  if (kind == "tyres") {
    Vec3 s = hasBox ? size : Vec3(0.8f, 0.8f, 0.8f);
    mesh = Cached(SizeKey("tyres", center, s), [&] {
      MeshKit kit;
      // Half the shorter side, so the round stack stays inside the collider's footprint.
      float r = std::min(s.x, s.z) * 0.5f;
      // At least one tyre, however low the box. A height of 0.8 gives 0.8 / 0.26 = 3.08, so three
      // tyres, each about 0.267 apart.
      int high = std::max(1, int(std::lround(s.y / 0.26f)));
      Vec3 base = center - Vec3(0, s.y * 0.5f, 0);
      // Each tyre fills 95% of its share of the height, which leaves a thin gap between layers.
      // The top one is white and the rest nearly black.
      for (int i = 0; i < high; ++i)
        kit.Cylinder(base + Vec3(0, float(i) * s.y / float(high), 0), r, s.y / float(high) * 0.95f,
                     i == high - 1 ? Color{1, 1, 1, 1} : Color{0.09f, 0.09f, 0.1f, 1}, 14);
      return kit.Take();
    });
    mats = {Own(v, v.hasColor ? v.color : Color{0.9f, 0.9f, 0.9f, 1})};
    return true;
  }
  if (kind == "ice") {
    Vec3 s = hasBox ? size : Vec3(4, 0.1f, 4);
    mesh = Cached(SizeKey("ice", Vec3(s.x, 0, s.z)), [&] {
      // The height is fixed instead of following the collider, so the sheet lies just over the
      // object's origin plane, above the 0.015 of a painted bay.
      return Moved(*engine::meshes::Plane(s.x, s.z), glm::translate(engine::Mat4(1), Vec3(center.x, 0.025f, center.z)));
    });
    MaterialPtr m = TexturedOwn(v, IceArt(), {1, 1, 1, 1});
    m->transparent = true;
    m->smoothness = 0.9f;
    mats = {m};
    shadows = false;
    return true;
  }
  return false;
}

}  // namespace

// The collider must be on the object before this call, since sizes are read from it once. Each
// branch sets the mesh, the materials and whether it casts shadows; the single renderer is added
// at the end.
void DressLevelObject(engine::GameObject& o, const VisualDesc& v) {
  Vec3 center, size;
  bool hasBox = BoxOf(o, center, size);
  MeshPtr mesh;
  std::vector<MaterialPtr> mats;
  bool shadows = true;
  const std::string& kind = v.mesh;
  if (kind == "road" || kind == "plane") {
    Vec3 c = center, s = hasBox ? size : Vec3(1, 0.02f, 1);
    // "plane" shares both the key and the mesh name with "road", so code that looks for kRoadMesh
    // finds planes as well.
    mesh = Cached(SizeKey("road", c, s), [&] {
      MeshPtr road = Moved(*engine::meshes::Box(s, 7.0f), glm::translate(engine::Mat4(1), c));
      road->name = kRoadMesh;
      return road;
    });
    // A light piece becomes snow in any setting: white has luminance 1.0 and passes, while {0.8,
    // 0.8, 0.5} has about 0.77 and stays ordinary ground.
    bool snow = SnowLook() || Luminance(v.color) > 0.8f;
    GroundLook ground = snow ? GroundLook{SnowArt(), {0.80f, 0.82f, 0.86f, 1}} : GroundOf(CurrentLevelLook().setting, v.color);
    MaterialPtr m = TexturedOwn(v, ground.texture, ground.tint);
    m->smoothness = snow ? 0.2f : 0.1f;  // matt: no highlight to shade over most of the screen
    mats = {m};
    shadows = false;
  } else if (kind == "box" || kind == "cylinder") {
    bool box = kind == "box";
    Vec3 s = hasBox ? size : Vec3(1);
    mesh = Cached(SizeKey(box ? "box" : "cyl", center, s), [&] {
      // The unit shape is scaled first and moved second, so the collider's centre is not itself
      // multiplied by the size.
      engine::Mat4 t = glm::translate(engine::Mat4(1), center) * glm::scale(engine::Mat4(1), s);
      return Moved(box ? *engine::meshes::Box() : *engine::meshes::Cylinder(0.5f, 1, 20), t);
    });
    // Thin flat boxes are painted lines: unlit white paint reads in any light.
    bool paintLine = box && o.transform().lossyScale().y <= 0.05f;
    // Thinness is judged by the object's world scale, not its collider's size. A box that is thin
    // only through its collider stays lit and casts a shadow, and so does a cylinder of any
    // height.
    MaterialPtr m = Own(v, v.color, paintLine ? engine::Shading::Unlit : engine::Shading::Lit);
    // Unlit paint at full strength would be the brightest thing on the road; white comes out as
    // {0.92, 0.92, 0.90}.
    if (paintLine) m->color = {v.color.r * 0.92f, v.color.g * 0.92f, v.color.b * 0.9f, v.color.a};
    mats = {m};
    shadows = !paintLine;
  } else if (kind == "wall") {
    Vec3 s = hasBox ? size : Vec3(4, 2, 0.3f);
    // A square footprint is treated as running along X, so it needs no turn.
    bool alongZ = s.z > s.x;
    mesh = Cached(SizeKey("wall", center, s), [&] {
      float length = alongZ ? s.z : s.x, thickness = alongZ ? s.x : s.z;
      auto w = procedural::Wall(length, s.y - 0.1f, thickness);
      // Puts the wall's origin at the bottom of the collider, not at its centre.
      engine::Mat4 t = glm::translate(engine::Mat4(1), Vec3(center.x, center.y - s.y * 0.5f, center.z));
      // glm multiplies the rotation on the right, so the wall turns about its own origin before it
      // is moved into place. The other order would swing it round the object.
      if (alongZ) t = glm::rotate(t, glm::radians(90.0f), Vec3(0, 1, 0));
      return Moved(*w, t);
    });
    // Winter walls are banks of snow; the harbour's, the proving ground's and the raceway's are
    // painted in warning stripes.
    bool snow = SnowLook();
    Setting setting = CurrentLevelLook().setting;
    engine::TexturePtr face = snow ? SnowArt() : ConcreteArt();
    Color tint = snow ? Color{0.93f, 0.95f, 1.0f, 1} : HueTint(v.color);
    // Walls lower than 0.5 keep plain concrete. Stripes is called directly and not through Art, so
    // the drawing test has to stand here. The striped settings are never Winter, so snow is not
    // painted over.
    if (engine::Drawing::enabled() && s.y >= 0.5f) {
      // The comma puts both assignments under the one `if`. The tint goes back to white so that
      // the level's colour doesn't discolour the stripes.
      if (setting == Setting::Harbour) face = procedural::Stripes({235, 190, 30, 255}, {40, 40, 44, 255}, 2), tint = {1, 1, 1, 1};
      if (setting == Setting::Proving || setting == Setting::Raceway)
        face = procedural::Stripes({210, 30, 30, 255}, {240, 240, 240, 255}, 2, false), tint = {1, 1, 1, 1};
    }
    mats = {TexturedOwn(v, face, tint),
            engine::MakeMaterial("Coping", snow ? Color{0.97f, 0.98f, 1.0f, 1} : Color{0.82f, 0.81f, 0.78f, 1})};
  } else if (kind == "cone") {
    float h = hasBox ? size.y : 0.75f;
    mesh = Cached(SizeKey("cone", Vec3(h)), [&] { return procedural::TrafficCone(h); });
    mats = {Own(v, v.color), engine::MakeMaterial("ConeBand", {0.96f, 0.96f, 0.96f, 1}), engine::MakeMaterial("ConeBase", {0.06f, 0.06f, 0.06f, 1})};
  } else if (kind == "barrier") {
    Vec3 s = hasBox ? size : Vec3(2, 1, 0.3f);
    bool alongZ = s.z > s.x;
    // The collider's centre is left out of the key because the mesh is built round the object's
    // origin.
    mesh = Cached(SizeKey("barrier", s), [&] {
      auto b = procedural::Barrier(alongZ ? s.z : s.x, s.y);
      return alongZ ? Moved(*b, glm::rotate(engine::Mat4(1), glm::radians(90.0f), Vec3(0, 1, 0))) : b;
    });
    Color c = v.color;
    engine::TexturePtr stripes;
    // The colour goes into the picture itself, which is why the material below is white. Channels
    // must lie in 0 to 1 to fit a byte; 0.5 becomes 127.
    if (engine::Drawing::enabled())
      stripes = procedural::Stripes({uint8_t(c.r * 255), uint8_t(c.g * 255), uint8_t(c.b * 255), 255}, {245, 245, 245, 255}, 2);
    mats = {TexturedOwn(v, stripes, {1, 1, 1, 1}), engine::MakeMaterial("BarrierMetal", {0.55f, 0.56f, 0.58f, 1})};
  } else if (kind == "car") {
    // Style and seed both come from the name, so cars with the same name and colour are dressed
    // alike on every load.
    uint32_t seed = uint32_t(std::hash<std::string>()(o.name()));
    ParkedCarLook look = MakeParkedCarLook(StyleFor(o.name()), v.color, seed);
    mesh = look.mesh;
    mats = look.materials;
    // Only the first material is replaced; the others stay as the car's look made them.
    if (!v.material.empty()) mats[0] = SharedLevelMaterial(v.material);
  } else if (kind == "bay") {
    mesh = Cached("bay", [] { return engine::meshes::Plane(2.8f, 5.6f); });
    MaterialPtr m = TexturedOwn(v, Art(procedural::ParkingSpotMarker), v.color);
    m->shading = engine::Shading::Unlit;
    m->transparent = true;
    // The level colour's alpha is dropped, so only the marker picture decides what is see-through.
    m->color.a = 1;
    mats = {m};
    shadows = false;
    // With a shared material the bay stays flat at the object's own height.
    if (v.material.empty()) {
      // Lifted a hair above the ground so the painted spot never flickers into the asphalt.
      mesh = Cached("bay-lifted", [] { return Moved(*engine::meshes::Plane(2.8f, 5.6f), glm::translate(engine::Mat4(1), Vec3(0, 0.015f, 0))); });
    }
  } else if (kind == "spot") {
    Vec3 s = hasBox ? size : Vec3(2.2f, 1.2f, 4.4f);
    mesh = GlowBox(center, s);
    // Raises faint level colours so the glow can be seen: alpha 0.1 gives 0.22 and is lifted to
    // 0.3, 0.2 gives 0.44, and 0.5 gives 1.1 and is cut to 1.
    MaterialPtr m = TexturedOwn(v, Art(GlowFade), {v.color.r, v.color.g, v.color.b, std::clamp(v.color.a * 2.2f, 0.3f, 1.0f)});
    m->shading = engine::Shading::Unlit;
    m->transparent = true;
    // The camera can look into the open box, so the far walls must also show their inner faces.
    m->doubleSided = true;
    mats = {m};
    shadows = false;
  } else if (kind == "arrow") {
    mesh = Cached("arrow", [] {
      auto flat = engine::meshes::Plane(0.7f, 1.2f);
      return flat;
    });
    MaterialPtr m = TexturedOwn(v, Art(procedural::GuideArrow), v.color);
    // A shared arrow material (one that ArrowMove scrolls) still shows the arrow.
    if (!m->mainTexture) m->mainTexture = Art(procedural::GuideArrow);
    m->shading = engine::Shading::Unlit;
    m->transparent = true;
    m->doubleSided = true;
    mats = {m};
    shadows = false;
  } else if (kind == "sprite") {
    // The spot's status light lies on the bay's floor as a flat round marker (red until the car
    // parks, then green), not floating over it: the mesh goes down to the ground under its object.
    float drop = o.transform().localPosition().y;
    // The offset is baked into the mesh, so the key carries the height in whole hundredths; a
    // height of 1.5 gives "sprite150".
    mesh = Cached("sprite" + std::to_string(int(std::lround(drop * 100))), [drop] {
      auto disc = engine::meshes::Cylinder(0.55f, 0.012f, 32);
      // At a height of 1.5 the mesh moves by -1.47, which puts the disc 0.03 above the parent's
      // origin when the object is neither scaled nor tilted.
      return Moved(*disc, glm::translate(engine::Mat4(1), Vec3(0, 0.03f - drop, 0)));
    });
    MaterialPtr m = Own(v, v.color, engine::Shading::Unlit);
    mats = {m};
    shadows = false;
  } else if (DressSettingProp(v, hasBox, center, size, mesh, mats, shadows)) {
  } else {
    // Reached only after DressSettingProp has refused the kind too. The object is left without a
    // renderer, and the level goes on loading.
    engine::log::Warning("level look: no mesh kind '{}' on '{}'", kind, o.name());
    return;
  }
  auto* r = o.AddComponent<engine::MeshRenderer>(mesh, mats);
  r->castShadows = shadows;
}

void BuildLevelScenery(Vec3 lo, Vec3 hi, const MaterialPtr& buildingLook) {
  BuildBackdrop(CurrentLevelLook(), lo, hi, buildingLook);
}

namespace {

struct NamedFacade {
  std::string_view name;
  procedural::FacadeLook look;
};
constexpr NamedFacade kFacades[] = {{"facade_snow", procedural::FacadeLook::Snow},
                                    {"facade_office", procedural::FacadeLook::Office},
                                    {"facade_brick", procedural::FacadeLook::Brick},
                                    {"facade_concrete", procedural::FacadeLook::Concrete},
                                    {"facade_shopfront", procedural::FacadeLook::Shopfront}};
constexpr std::string_view kNight = "_night";

const NamedFacade* FacadeNamed(std::string_view name) {
  // Day and night names lead to the same entry: "facade_brick_night" is looked up as
  // "facade_brick". Callers that care about night test the suffix themselves.
  if (name.ends_with(kNight)) name.remove_suffix(kNight.size());
  for (const NamedFacade& f : kFacades)
    if (f.name == name) return &f;
  return nullptr;
}

std::map<std::string, engine::TexturePtr, std::less<>>& LevelTextures() {
  static std::map<std::string, engine::TexturePtr, std::less<>> textures;
  return textures;
}

// The facade at dusk: darker walls under a blue cast.
std::shared_ptr<engine::Image> NightCopy(const engine::Image& day) {
  auto night = std::make_shared<engine::Image>(day);
  std::vector<uint8_t>& px = night->mutablePixels();
  // Pixels are four bytes each, and alpha is left alone. White becomes (76, 84, 119) and black (0,
  // 0, 12), so even the darkest parts take on some blue.
  for (size_t i = 0; i + 3 < px.size(); i += 4) {
    px[i] = uint8_t(px[i] * 0.30f);
    px[i + 1] = uint8_t(px[i + 1] * 0.33f);
    px[i + 2] = uint8_t(std::min(255.0f, px[i + 2] * 0.42f + 12));
  }
  night->MarkChanged();
  return night;
}

void PaintLevelTextures() {
  for (auto& [name, texture] : LevelTextures()) {
    // Already painted textures are skipped, so a later scene pays only for names added since.
    if (texture->image) continue;
    const NamedFacade* facade = FacadeNamed(name);
    // The seed depends only on the look, so the day and night textures of a facade are painted
    // from the same arguments and differ only by NightCopy.
    engine::TexturePtr day = procedural::BuildingFacade(facade->look, uint32_t(facade->look) + 3);
    texture->image = std::string_view(name).ends_with(kNight) ? NightCopy(*day->image) : day->image;
    texture->wrap = day->wrap;
    texture->filter = day->filter;
  }
}

}  // namespace

bool IsLevelTextureName(std::string_view name) { return FacadeNamed(name) != nullptr; }

engine::TexturePtr SharedLevelTexture(const std::string& name) {
  auto& textures = LevelTextures();
  auto it = textures.find(name);
  // The name must be one that IsLevelTextureName accepts, because PaintLevelTextures reads the
  // facade found for each entry at once. A name first asked for after the scene's look was set has
  // no picture until the next SetLevelSceneLook.
  if (it == textures.end()) it = textures.emplace(name, std::make_shared<engine::Texture>(nullptr, name)).first;
  return it->second;
}

MaterialPtr SharedLevelMaterial(const std::string& name) {
  static std::map<std::string, MaterialPtr> materials;
  auto it = materials.find(name);
  // Starts as plain light grey, whatever colour the object asking for it has. The material
  // outlives the scene, so changes to it carry over into the next level.
  if (it == materials.end()) it = materials.emplace(name, engine::MakeMaterial(name, {0.8f, 0.8f, 0.8f, 1})).first;
  return it->second;
}

namespace {

// The sun and the sky of a time of day; settings shade them further.
struct Daylight {
  float pitch, yaw;  // the sun's direction (its light's Euler angles)
  Color sun;
  float intensity, shadow;
  Color skyTop, skyHorizon, ambientSky, ambientGround, fog;
  float fogStart, fogEnd;
  bool sunDisc;
};

// The values are listed in the order of Daylight's fields; moving a field means moving the numbers
// in each case.
Daylight DaylightOf(DayTime t) {
  switch (t) {
    case DayTime::Morning:
      return {22, 70, {1.0f, 0.86f, 0.70f, 1}, 0.95f, 0.7f, {0.33f, 0.52f, 0.84f, 1}, {0.96f, 0.84f, 0.70f, 1},
              {0.58f, 0.62f, 0.74f, 1}, {0.36f, 0.32f, 0.28f, 1}, {0.90f, 0.84f, 0.76f, 1}, 50, 240, true};
    case DayTime::Noon:
      return {62, -30, {1.0f, 0.97f, 0.92f, 1}, 1.05f, 0.75f, {0.20f, 0.45f, 0.88f, 1}, {0.72f, 0.85f, 0.98f, 1},
              {0.55f, 0.63f, 0.78f, 1}, {0.33f, 0.31f, 0.28f, 1}, {0.74f, 0.84f, 0.95f, 1}, 60, 260, true};
    case DayTime::Afternoon:
      return {38, -65, {1.0f, 0.92f, 0.80f, 1}, 1.0f, 0.75f, {0.26f, 0.46f, 0.82f, 1}, {0.86f, 0.86f, 0.86f, 1},
              {0.58f, 0.60f, 0.70f, 1}, {0.36f, 0.32f, 0.27f, 1}, {0.84f, 0.84f, 0.84f, 1}, 55, 250, true};
    case DayTime::Dusk:
      return {9, -110, {1.0f, 0.58f, 0.32f, 1}, 0.85f, 0.6f, {0.16f, 0.18f, 0.42f, 1}, {1.0f, 0.52f, 0.28f, 1},
              {0.46f, 0.38f, 0.52f, 1}, {0.28f, 0.20f, 0.18f, 1}, {0.78f, 0.48f, 0.36f, 1}, 40, 220, true};
    case DayTime::Night:
      return {48, 20, {0.55f, 0.65f, 0.92f, 1}, 0.3f, 0.45f, {0.015f, 0.02f, 0.06f, 1}, {0.07f, 0.09f, 0.18f, 1},
              {0.25f, 0.27f, 0.37f, 1}, {0.07f, 0.07f, 0.09f, 1}, {0.05f, 0.06f, 0.11f, 1}, 30, 170, false};
  }
  // Catches a value outside the enum. The call ends after one step because Noon has its own case.
  return DaylightOf(DayTime::Noon);
}

// What a setting does to its day: the sea haze of the harbour, the clear air of the apron, the
// white of the winter town, the dust of the proving ground.
void ShadeForSetting(Setting s, DayTime t, Daylight& d) {
  // The overrides below are daytime colours and would brighten the night sky and fog. Dusk does
  // take them, so a winter dusk keeps its low sun angle but gets winter's colours.
  if (t == DayTime::Night) return;
  switch (s) {
    case Setting::Harbour:
      d.skyHorizon = {0.80f, 0.86f, 0.90f, 1};
      d.fog = {0.74f, 0.80f, 0.86f, 1};
      d.fogStart = 25, d.fogEnd = 190;
      break;
    case Setting::Airport:
      d.skyTop = {0.10f, 0.36f, 0.86f, 1};
      d.fogStart = 120, d.fogEnd = 420;
      break;
    case Setting::Winter:
      d.skyTop = {0.45f, 0.60f, 0.82f, 1};
      d.skyHorizon = {0.86f, 0.90f, 0.96f, 1};
      d.ambientSky = {0.70f, 0.76f, 0.88f, 1};
      d.ambientGround = {0.60f, 0.62f, 0.66f, 1};
      d.fog = {0.86f, 0.90f, 0.95f, 1};
      d.fogStart = 40, d.fogEnd = 220;
      // Snow throws so much light back that a full sun burns it white.
      d.sun = {0.95f, 0.97f, 1.0f, 1};
      d.intensity = 0.7f, d.shadow = 0.6f;
      break;
    case Setting::Proving:
      d.skyHorizon = {0.90f, 0.86f, 0.76f, 1};
      d.fog = {0.86f, 0.82f, 0.72f, 1};
      break;
    default:
      break;
  }
}

}  // namespace

void SetLevelSceneLook() {
  if (engine::Drawing::enabled()) {
    procedural::PrewarmTextures();
    PaintLevelTextures();
  }
  // Clears what the last level left behind; the dark ground colour, for one, is set only at night
  // and would otherwise stay on by day.
  engine::RenderSettings::ResetToDefaults();
  auto& rs = engine::RenderSettings::current();
  const LevelLook& look = CurrentLevelLook();
  Daylight d = DaylightOf(look.time);
  ShadeForSetting(look.setting, look.time, d);
  rs.skyTopColor = d.skyTop;
  rs.skyHorizonColor = d.skyHorizon;
  rs.ambientSkyColor = d.ambientSky;
  rs.ambientGroundColor = d.ambientGround;
  rs.fogColor = d.fog;
  rs.fogStart = d.fogStart;
  rs.fogEnd = d.fogEnd;
  rs.sunDisc = d.sunDisc;
  if (look.night()) rs.groundColor = {0.05f, 0.05f, 0.06f, 1};
  engine::GameObject* light = nullptr;
  engine::detail::ForEachLoadedObject([&](engine::GameObject* o) {
    // Only a root object counts, so a child with the same name is passed over. The callback
    // returns false once the light is found.
    if (o->name() == kSceneLight && !o->transform().parent()) light = o;
    return light == nullptr;
  });
  // Sky and fog are already set by now, so a scene without the light still gets those.
  if (!light) return;
  auto* l = light->GetComponent<engine::Light>();
  if (!l) l = light->AddComponent<engine::Light>();
  light->transform().SetEulerAngles({d.pitch, d.yaw, 0});
  l->intensity = d.intensity;
  l->color = d.sun;
  l->shadowStrength = d.shadow;
}

}  // namespace content
