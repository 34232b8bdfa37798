#include "content/level_look.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <map>

#include "content/LevelScenery.h"
#include "content/car_visuals.h"
#include "content/level_file.h"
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

float Luminance(Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

// A tint that keeps the hue of `c` but not its darkness: textures carry the shading.
Color HueTint(Color c) {
  float m = std::max({c.r, c.g, c.b, 1e-3f});
  return {c.r / m, c.g / m, c.b / m, c.a};
}

MaterialPtr Own(const VisualDesc& v, Color color, engine::Shading shading = engine::Shading::Lit) {
  if (!v.material.empty()) return SharedLevelMaterial(v.material);
  return engine::MakeMaterial("Level", color, shading);
}

MaterialPtr TexturedOwn(const VisualDesc& v, engine::TexturePtr tex, Color color, engine::Vec2 scale = {1, 1}) {
  MaterialPtr m = Own(v, color);
  if (v.material.empty()) {
    m->mainTexture = std::move(tex);
    m->mainTextureScale = scale;
  }
  return m;
}

// The first box collider's centre and size, or a default box.
bool BoxOf(const engine::GameObject& o, Vec3& center, Vec3& size) {
  if (auto* b = o.GetComponent<engine::BoxCollider>()) {
    center = b->center();
    size = b->size();
    return true;
  }
  center = Vec3(0);
  size = Vec3(1);
  return false;
}

MeshPtr Moved(const engine::Mesh& mesh, const engine::Mat4& t) {
  auto m = std::make_shared<engine::Mesh>();
  m->name = mesh.name;
  m->Append(mesh, t);
  return m;
}

// Meshes of one kind and size are shared.
MeshPtr Cached(const std::string& key, const std::function<MeshPtr()>& make) {
  static std::map<std::string, MeshPtr> cache;
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.emplace(key, make()).first;
  return it->second;
}

std::string SizeKey(const char* kind, Vec3 a, Vec3 b = Vec3(0)) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "%s:%.3f,%.3f,%.3f:%.3f,%.3f,%.3f", kind, a.x, a.y, a.z, b.x, b.y, b.z);
  return buf;
}

engine::TexturePtr GlowFade() {
  static engine::TexturePtr tex = [] {
    auto img = std::make_shared<engine::Image>(4, 64);
    for (int y = 0; y < 64; ++y) {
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
  return Cached(SizeKey("glow", center, size), [&] {
    auto m = std::make_shared<engine::Mesh>();
    float h = size.y, hx = size.x * 0.5f, hz = size.z * 0.5f, y0 = center.y - size.y * 0.5f;
    auto qx = engine::meshes::Quad(size.x, h), qz = engine::meshes::Quad(size.z, h);
    auto place = [&](const MeshPtr& q, Vec3 p, float yaw) {
      m->Append(*q, glm::translate(engine::Mat4(1), center + Vec3(p.x, y0 + h * 0.5f - center.y, p.z)) *
                        glm::rotate(engine::Mat4(1), glm::radians(yaw), Vec3(0, 1, 0)));
    };
    place(qx, {0, 0, hz}, 0);
    place(qx, {0, 0, -hz}, 180);
    place(qz, {hx, 0, 0}, 90);
    place(qz, {-hx, 0, 0}, -90);
    return m;
  });
}

procedural::CarStyle StyleFor(const std::string& name) {
  size_t h = std::hash<std::string>()(name);
  const procedural::CarStyle styles[] = {procedural::CarStyle::Sedan, procedural::CarStyle::Hatchback, procedural::CarStyle::Suv,
                                         procedural::CarStyle::Sports, procedural::CarStyle::Van, procedural::CarStyle::Sedan};
  return styles[h % 6];
}

bool SnowLook() { return engine::PlayerPrefs::GetString("Mode") == "SnowMode"; }

// Painted art is drawing work: headless runs leave their materials without pictures.
engine::TexturePtr Art(engine::TexturePtr (*paint)()) { return engine::Drawing::enabled() ? paint() : nullptr; }
engine::TexturePtr AsphaltArt() { return Art([] { return procedural::Asphalt(); }); }
engine::TexturePtr SnowArt() { return Art([] { return procedural::Snow(); }); }
engine::TexturePtr ConcreteArt() { return Art([] { return procedural::Concrete(); }); }

// The mesh name of the road pieces: the surroundings are laid round the ground-level ones.
constexpr const char* kRoadMesh = "road";
constexpr float kGroundRoadTop = 0.5f;

}  // namespace

void DressLevelObject(engine::GameObject& o, const VisualDesc& v) {
  Vec3 center, size;
  bool hasBox = BoxOf(o, center, size);
  MeshPtr mesh;
  std::vector<MaterialPtr> mats;
  bool shadows = true;
  const std::string& kind = v.mesh;
  if (kind == "road" || kind == "plane") {
    Vec3 c = center, s = hasBox ? size : Vec3(1, 0.02f, 1);
    mesh = Cached(SizeKey("road", c, s), [&] {
      MeshPtr road = Moved(*engine::meshes::Box(s, 7.0f), glm::translate(engine::Mat4(1), c));
      road->name = kRoadMesh;
      return road;
    });
    bool snow = SnowLook() || Luminance(v.color) > 0.8f;
    MaterialPtr m = TexturedOwn(v, snow ? SnowArt() : AsphaltArt(),
                                snow ? Color{0.80f, 0.82f, 0.86f, 1} : HueTint(v.color));
    m->smoothness = snow ? 0.2f : 0.1f;  // matt: no highlight to shade over most of the screen
    mats = {m};
    shadows = false;
  } else if (kind == "box" || kind == "cylinder") {
    bool box = kind == "box";
    Vec3 s = hasBox ? size : Vec3(1);
    mesh = Cached(SizeKey(box ? "box" : "cyl", center, s), [&] {
      engine::Mat4 t = glm::translate(engine::Mat4(1), center) * glm::scale(engine::Mat4(1), s);
      return Moved(box ? *engine::meshes::Box() : *engine::meshes::Cylinder(0.5f, 1, 20), t);
    });
    // Thin flat boxes are painted lines: unlit white paint reads in any light.
    bool paintLine = box && o.transform().lossyScale().y <= 0.05f;
    MaterialPtr m = Own(v, v.color, paintLine ? engine::Shading::Unlit : engine::Shading::Lit);
    if (paintLine) m->color = {v.color.r * 0.92f, v.color.g * 0.92f, v.color.b * 0.9f, v.color.a};
    mats = {m};
    shadows = !paintLine;
  } else if (kind == "wall") {
    Vec3 s = hasBox ? size : Vec3(4, 2, 0.3f);
    bool alongZ = s.z > s.x;
    mesh = Cached(SizeKey("wall", center, s), [&] {
      float length = alongZ ? s.z : s.x, thickness = alongZ ? s.x : s.z;
      auto w = procedural::Wall(length, s.y - 0.1f, thickness);
      engine::Mat4 t = glm::translate(engine::Mat4(1), Vec3(center.x, center.y - s.y * 0.5f, center.z));
      if (alongZ) t = glm::rotate(t, glm::radians(90.0f), Vec3(0, 1, 0));
      return Moved(*w, t);
    });
    mats = {TexturedOwn(v, ConcreteArt(), HueTint(v.color)), engine::MakeMaterial("Coping", {0.82f, 0.81f, 0.78f, 1})};
  } else if (kind == "cone") {
    float h = hasBox ? size.y : 0.75f;
    mesh = Cached(SizeKey("cone", Vec3(h)), [&] { return procedural::TrafficCone(h); });
    mats = {Own(v, v.color), engine::MakeMaterial("ConeBand", {0.96f, 0.96f, 0.96f, 1}), engine::MakeMaterial("ConeBase", {0.06f, 0.06f, 0.06f, 1})};
  } else if (kind == "barrier") {
    Vec3 s = hasBox ? size : Vec3(2, 1, 0.3f);
    bool alongZ = s.z > s.x;
    mesh = Cached(SizeKey("barrier", s), [&] {
      auto b = procedural::Barrier(alongZ ? s.z : s.x, s.y);
      return alongZ ? Moved(*b, glm::rotate(engine::Mat4(1), glm::radians(90.0f), Vec3(0, 1, 0))) : b;
    });
    Color c = v.color;
    engine::TexturePtr stripes;
    if (engine::Drawing::enabled())
      stripes = procedural::Stripes({uint8_t(c.r * 255), uint8_t(c.g * 255), uint8_t(c.b * 255), 255}, {245, 245, 245, 255}, 2);
    mats = {TexturedOwn(v, stripes, {1, 1, 1, 1}), engine::MakeMaterial("BarrierMetal", {0.55f, 0.56f, 0.58f, 1})};
  } else if (kind == "car") {
    uint32_t seed = uint32_t(std::hash<std::string>()(o.name()));
    ParkedCarLook look = MakeParkedCarLook(StyleFor(o.name()), v.color, seed);
    mesh = look.mesh;
    mats = look.materials;
    if (!v.material.empty()) mats[0] = SharedLevelMaterial(v.material);
  } else if (kind == "bay") {
    mesh = Cached("bay", [] { return engine::meshes::Plane(2.8f, 5.6f); });
    MaterialPtr m = TexturedOwn(v, Art(procedural::ParkingSpotMarker), v.color);
    m->shading = engine::Shading::Unlit;
    m->transparent = true;
    m->color.a = 1;
    mats = {m};
    shadows = false;
    if (v.material.empty()) {
      // Lifted a hair above the ground so the painted spot never flickers into the asphalt.
      mesh = Cached("bay-lifted", [] { return Moved(*engine::meshes::Plane(2.8f, 5.6f), glm::translate(engine::Mat4(1), Vec3(0, 0.015f, 0))); });
    }
  } else if (kind == "spot") {
    Vec3 s = hasBox ? size : Vec3(2.2f, 1.2f, 4.4f);
    mesh = GlowBox(center, s);
    MaterialPtr m = TexturedOwn(v, Art(GlowFade), {v.color.r, v.color.g, v.color.b, std::clamp(v.color.a * 2.2f, 0.3f, 1.0f)});
    m->shading = engine::Shading::Unlit;
    m->transparent = true;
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
    mesh = Cached("sprite", [] {
      auto disc = engine::meshes::Cylinder(0.32f, 0.04f, 24);
      return Moved(*disc, glm::rotate(engine::Mat4(1), glm::radians(90.0f), Vec3(1, 0, 0)));
    });
    MaterialPtr m = Own(v, v.color, engine::Shading::Unlit);
    mats = {m};
    shadows = false;
  } else {
    engine::log::Warning("level look: no mesh kind '{}' on '{}'", kind, o.name());
    return;
  }
  auto* r = o.AddComponent<engine::MeshRenderer>(mesh, mats);
  r->castShadows = shadows;
}

void BuildLevelScenery(Vec3 lo, Vec3 hi, const MaterialPtr& buildingLook) {
  bool snow = SnowLook();
  Vec3 mid = (lo + hi) * 0.5f;
  auto* root = engine::GameObject::Create("Scenery");
  auto place = [&](const char* name, MeshPtr mesh, std::vector<MaterialPtr> mats, Vec3 p, float yaw, bool shadows = true) {
    auto* o = engine::GameObject::Create(name, &root->transform());
    o->transform().SetLocalPosition(p);
    o->transform().SetLocalRotation(engine::EulerDegrees(0, yaw, 0));
    o->AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(mats))->castShadows = shadows;
  };
  auto field = engine::MakeMaterial("Field", {1, 1, 1, 1});
  field->mainTexture = snow ? SnowArt() : Art([] { return procedural::Grass(); });
  field->mainTextureScale = {60, 60};
  place("Field", engine::meshes::Plane(240, 240), {field}, {mid.x, hi.y - 0.03f, mid.z}, 0, false);
  auto roof = engine::MakeMaterial("Roof", {1, 1, 1, 1});
  roof->mainTexture = snow ? SnowArt() : Art([] { return procedural::Roof(); });
  auto parapet = engine::MakeMaterial("Parapet", {0.85f, 0.84f, 0.82f, 1});
  parapet->mainTexture = ConcreteArt();
  const procedural::FacadeLook looks[] = {procedural::FacadeLook::Office, procedural::FacadeLook::Brick, procedural::FacadeLook::Shopfront,
                                          procedural::FacadeLook::Concrete};
  std::vector<MaterialPtr> facades;
  for (procedural::FacadeLook look : looks) {
    auto m = engine::MakeMaterial("Facade", {1, 1, 1, 1});
    if (engine::Drawing::enabled()) m->mainTexture = procedural::BuildingFacade(snow ? procedural::FacadeLook::Snow : look);
    m->smoothness = look == procedural::FacadeLook::Office && !snow ? 0.75f : 0.3f;
    facades.push_back(m);
  }
  // A level that draws its building look (ChangeEnviroment) dresses every building in it.
  if (buildingLook) facades = {buildingLook};
  auto bark = engine::MakeMaterial("Bark", {0.36f, 0.25f, 0.16f, 1});
  auto leaves = engine::MakeMaterial("Leaves", snow ? Color{0.82f, 0.88f, 0.92f, 1} : Color{0.30f, 0.52f, 0.20f, 1});
  // Buildings along the four sides, a street's width out; trees in the gaps.
  const float gap = 9;
  int k = 0;
  for (int side = 0; side < 4; ++side) {
    bool alongX = side < 2;
    float from = alongX ? lo.x - 10 : lo.z - 10, to = alongX ? hi.x + 10 : hi.z + 10;
    for (float t = from; t < to; t += 17, ++k) {
      float w = 12 + float(k * 7 % 5), d = 12, h = 10 + float(k * 13 % 4) * 4;
      Vec3 p = alongX ? Vec3(t + w * 0.5f, 0, side == 0 ? hi.z + gap + d * 0.5f : lo.z - gap - d * 0.5f)
                      : Vec3(side == 2 ? hi.x + gap + d * 0.5f : lo.x - gap - d * 0.5f, 0, t + w * 0.5f);
      float yaw = alongX ? (side == 0 ? 180.0f : 0.0f) : (side == 2 ? -90.0f : 90.0f);
      p.y = hi.y - 0.02f;
      place("Building", procedural::Building(w, d, h), {facades[size_t(k) % facades.size()], roof, parapet}, p, yaw);
      Vec3 tree = alongX ? Vec3(t, p.y, side == 0 ? hi.z + 3.5f : lo.z - 3.5f) : Vec3(side == 2 ? hi.x + 3.5f : lo.x - 3.5f, p.y, t);
      if (k % 2 == 0) place("Tree", procedural::Tree(5.0f + float(k % 3) * 0.7f, uint32_t(k + 1)), {bark, leaves}, tree, float(k) * 53);
    }
  }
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
    if (texture->image) continue;
    const NamedFacade* facade = FacadeNamed(name);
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
  if (it == textures.end()) it = textures.emplace(name, std::make_shared<engine::Texture>(nullptr, name)).first;
  return it->second;
}

MaterialPtr SharedLevelMaterial(const std::string& name) {
  static std::map<std::string, MaterialPtr> materials;
  auto it = materials.find(name);
  if (it == materials.end()) it = materials.emplace(name, engine::MakeMaterial(name, {0.8f, 0.8f, 0.8f, 1})).first;
  return it->second;
}

void SetLevelSceneLook() {
  if (engine::Drawing::enabled()) {
    procedural::PrewarmTextures();
    PaintLevelTextures();
  }
  engine::RenderSettings::ResetToDefaults();
  auto& rs = engine::RenderSettings::current();
  bool snow = SnowLook();
  if (snow) {
    rs.skyTopColor = {0.45f, 0.60f, 0.82f, 1};
    rs.skyHorizonColor = {0.86f, 0.90f, 0.96f, 1};
    rs.ambientSkyColor = {0.70f, 0.76f, 0.88f, 1};
    rs.ambientGroundColor = {0.60f, 0.62f, 0.66f, 1};
    rs.fogColor = {0.86f, 0.90f, 0.95f, 1};
    rs.fogStart = 40;
    rs.fogEnd = 220;
  }
  engine::GameObject* light = nullptr;
  engine::detail::ForEachLoadedObject([&](engine::GameObject* o) {
    if (o->name() == kSceneLight && !o->transform().parent()) light = o;
    return light == nullptr;
  });
  if (!light) return;
  auto* l = light->GetComponent<engine::Light>();
  if (!l) l = light->AddComponent<engine::Light>();
  if (snow) {
    // Snow throws so much light back that a full sun burns it white.
    l->intensity = 0.7f;
    l->color = {0.95f, 0.97f, 1.0f, 1};
    l->shadowStrength = 0.6f;
  }
}

void AddLevelScenery(engine::GameObject& level) {
  // The streets at ground level, not bridges and upper decks.
  bool found = false;
  Vec3 lo(0), hi(0);
  for (engine::MeshRenderer* r : level.GetComponentsInChildren<engine::MeshRenderer>(true)) {
    if (!r->mesh || r->mesh->name != kRoadMesh) continue;
    engine::Bounds b = r->worldBounds();
    if (b.max.y >= kGroundRoadTop) continue;
    lo = found ? glm::min(lo, b.min) : b.min;
    hi = found ? glm::max(hi, b.max) : b.max;
    found = true;
  }
  if (!found) return;
  auto* scenery = level.AddComponent<LevelScenery>();
  Vec3 at = level.transform().position();
  scenery->groundMin = lo - at;
  scenery->groundMax = hi - at;
}

}  // namespace content
