/*
 * Gives car objects their meshes and materials, along two routes. Numbered cars get separate
 * renderers on the child transforms for body, wheels and lamps, and share one material set per car
 * number, which AddCarProperties also hands to CarProperties. Parked cars get a single merged mesh
 * with a list of materials whose order matches its submeshes. Meshes and materials sit in
 * function-local static caches that are filled on first use and kept, so a change to a cached
 * material shows on each car that uses it.
 */
#include "content/car_visuals.h"

#include <array>
#include <glm/gtc/matrix_transform.hpp>
#include <map>

#include "content/cars.h"
#include "content/garage_looks.h"
#include "platform/render.h"

using engine::Color;
using engine::MakeMaterial;
using engine::Shading;
namespace procedural = engine::procedural;

namespace {

// The paint goes into the base colour, while _ColIn and _ColOut start as near-white defaults that
// CarMaterialsFor replaces and parked cars keep.
CarMaterials MakeCarMaterials(const std::string& prefix, Color paint, int rimStyle) {
  CarMaterials m;
  m.body = MakeMaterial(prefix + "Body", paint, Shading::CarPaint);
  m.body->smoothness = 0.8f;
  m.body->SetColor("_ColIn", {1, 1, 1, 1});
  m.body->SetColor("_ColOut", {0.82f, 0.84f, 0.9f, 1});
  m.details = MakeMaterial(prefix + "Details", {1, 1, 1, 1});
  m.details->smoothness = 0.75f;
  m.tyre = MakeMaterial(prefix + "Tyre", {0.11f, 0.11f, 0.12f, 1});
  m.tyre->smoothness = 0.15f;
  m.rims = MakeMaterial(prefix + "Rims", {1, 1, 1, 1});
  if (engine::Drawing::enabled()) m.rims->mainTexture = procedural::RimTexture(rimStyle);  // painting is drawing work
  m.rims->smoothness = 0.7f;
  m.backLights = MakeMaterial(prefix + "BackLights", {0.55f, 0.04f, 0.04f, 1}, Shading::Unlit);
  m.reverseLight = MakeMaterial(prefix + "ReverseLight", {1, 1, 0.96f, 1}, Shading::Unlit);
  return m;
}

// Slots are filled by part index, so the list stays in step with the body mesh's submeshes
// whatever order the constants have.
std::vector<engine::MaterialPtr> BodyMaterials(const CarMaterials& m) {
  std::vector<engine::MaterialPtr> list(procedural::kCarBodyParts);
  list[procedural::kCarPaint] = m.body;
  list[procedural::kCarDetails] = m.details;
  return list;
}

// Meshes are made once per shape and shared.
const procedural::CarMeshes& MeshesFor(int carNumber) {
  static std::map<int, procedural::CarMeshes> cache;
  auto it = cache.find(carNumber);
  // std::map does not move its elements on insertion, so a reference returned earlier stays valid
  // as more cars are added.
  if (it == cache.end()) it = cache.emplace(carNumber, procedural::Car(CarShapeFor(carNumber))).first;
  return it->second;
}

// A mesh moved so that it keeps its place in car space when hung on a child at `childPosition`.
engine::MeshPtr Offset(const engine::Mesh& mesh, engine::Vec3 childPosition) {
  auto m = std::make_shared<engine::Mesh>();
  m->name = mesh.name;
  // Shifting by the negative child position cancels the child's own offset: a vertex at z −2.0
  // hung on a child at z −1.9 is stored as −0.1.
  m->Append(mesh, glm::translate(engine::Mat4(1), -childPosition));
  return m;
}

engine::MeshPtr LampQuad(engine::Vec3 center, engine::Vec2 half) {
  // Quad takes full sizes, hence the doubling: a half size of 0.1 by 0.05 makes a quad of 0.2 by
  // 0.1.
  auto quad = engine::meshes::Quad(half.x * 2, half.y * 2);
  auto m = std::make_shared<engine::Mesh>();
  m->Append(*quad, glm::translate(engine::Mat4(1), center));
  return m;
}

}  // namespace

CarMaterials& CarMaterialsFor(int carNumber) {
  static std::array<CarMaterials, kCarCount> table;
  // Numbers outside the table fall back to car 0, so −1 gets that car's materials.
  int n = carNumber >= 0 && carNumber < kCarCount ? carNumber : 0;
  CarMaterials& m = table[size_t(n)];
  // An empty body marks an entry not built yet. The factory look is applied just this once, so
  // later changes to these materials are not reset by another call.
  if (!m.body) {
    // The factory look: the car's default paint set, the first rims, no decal.
    const Paints& paint = content::garage_looks::PaintSets()[size_t(garage::kDefaultPaint[size_t(n)])];
    m = MakeCarMaterials("Car" + std::to_string(n), paint.MainColor, 0);
    m.body->SetColor("_ColIn", paint.InnerColor);
    m.body->SetColor("_ColOut", paint.OuterColor);
  }
  return m;
}

procedural::CarShape CarShapeFor(int carNumber) {
  const CarSpec& dims = CarSpecFor(carNumber);
  static const procedural::CarStyle styles[kCarCount] = {procedural::CarStyle::Hatchback, procedural::CarStyle::Sedan,
                                                         procedural::CarStyle::Sports,    procedural::CarStyle::Suv,
                                                         procedural::CarStyle::Pickup,    procedural::CarStyle::Van,
                                                         procedural::CarStyle::Mini};
  procedural::CarShape s;
  s.style = styles[carNumber >= 0 && carNumber < kCarCount ? carNumber : 0];
  s.length = dims.length;
  s.width = dims.width;
  s.height = dims.height;
  s.wheelRadius = dims.wheelRadius;
  s.wheelbase = dims.wheelbase;
  s.track = dims.track;
  return s;
}

void AddCarVisuals(engine::GameObject* car, int carNumber) {
  const procedural::CarMeshes& meshes = MeshesFor(carNumber);
  CarMaterials& mats = CarMaterialsFor(carNumber);
  engine::Transform& root = car->transform();
  if (engine::Transform* body = root.Find("Body")) body->gameObject()->AddComponent<engine::MeshRenderer>(meshes.body, BodyMaterials(mats));
  for (const char* name : {"WheelFL", "WheelFR", "WheelRL", "WheelRR"})
    if (engine::Transform* w = root.Find(name))
      w->gameObject()->AddComponent<engine::MeshRenderer>(meshes.wheel, std::vector<engine::MaterialPtr>{mats.tyre, mats.rims});
  const char* lamps[2] = {"BrakeLightL", "BrakeLightR"};
  for (int i = 0; i < 2; ++i)
    if (engine::Transform* lamp = root.Find(lamps[i])) {
      // Subtracting the lamp's position turns the car-space tail light into the lamp's own space.
      // With the light at z −2.0 and the lamp at −1.95, the quad lies at −0.058 locally, which is
      // −2.008 on the car.
      engine::Vec3 c = meshes.tailLights[i] + engine::Vec3(0, 0, -0.008f) - lamp->localPosition();
      auto* r = lamp->gameObject()->AddComponent<engine::MeshRenderer>(LampQuad(c, meshes.tailLightHalfSize), std::vector{mats.backLights});
      r->castShadows = false;
    }
  if (engine::Transform* rev = root.Find("ReverseLight")) {
    auto* r = rev->gameObject()->AddComponent<engine::MeshRenderer>(Offset(*meshes.reverseLights, rev->localPosition()), std::vector{mats.reverseLight});
    r->castShadows = false;
  }
}

// materialsOf picks the shared material set, while carNumber is just recorded. For changes to
// these materials to show on this car, materialsOf has to be the number given to AddCarVisuals.
CarProperties* AddCarProperties(engine::GameObject* car, int materialsOf, int carNumber) {
  CarMaterials& materials = CarMaterialsFor(materialsOf);
  auto* properties = car->AddComponent<CarProperties>();
  properties->Mainbody = materials.body;
  properties->RimMaterial = materials.rims;
  properties->DecalsTexture = content::garage_looks::DecalTextures();
  properties->RimsTexture = content::garage_looks::RimTextures();
  properties->MainColor = content::garage_looks::PaintSets();
  properties->carNumber = carNumber;
  return properties;
}

ParkedCarLook MakeParkedCarLook(procedural::CarStyle style, Color paint, uint32_t seed) {
  // Keyed by style alone: the colour comes from the materials, so parked cars of one style share a
  // mesh.
  static std::map<int, engine::MeshPtr> merged;
  auto it = merged.find(int(style));
  if (it == merged.end()) {
    procedural::CarShape s;
    s.style = style;
    switch (style) {
      case procedural::CarStyle::Hatchback: s.length = 3.9f, s.width = 1.75f, s.wheelRadius = 0.31f; break;
      case procedural::CarStyle::Suv: s.length = 4.7f, s.width = 1.95f, s.wheelRadius = 0.38f; break;
      case procedural::CarStyle::Sports: s.length = 4.4f, s.width = 1.85f, s.wheelRadius = 0.34f; break;
      case procedural::CarStyle::Van: s.length = 5.0f, s.width = 2.0f, s.wheelRadius = 0.36f; break;
      case procedural::CarStyle::Pickup: s.length = 5.3f, s.width = 2.0f, s.wheelRadius = 0.39f; break;
      default: break;
    }
    procedural::CarMeshes meshes = procedural::Car(s);
    // One mesh for body and wheels (a parked car never turns its wheels): fewer draws per car.
    auto m = std::make_shared<engine::Mesh>();
    m->name = "ParkedCar";
    m->Append(*meshes.body, engine::Mat4(1));
    // Fixes the body's share of submeshes, so that the wheels, appended from index kCarBodyParts,
    // meet the tyre and rim materials pushed after the body's at the end.
    m->submeshes.resize(procedural::kCarBodyParts);
    for (const engine::Vec3& wp : meshes.wheelPositions) m->Append(*meshes.wheel, glm::translate(engine::Mat4(1), wp), procedural::kCarBodyParts);
    it = merged.emplace(int(style), m).first;
  }
  int rim = int(seed % procedural::kRimStyles);
  static std::map<std::array<int, 4>, CarMaterials> shared;
  // Colours are compared in steps of 1/255 by truncation: 0.5 becomes 127, and so does 0.499.
  // Paints with the same key and rim share the materials made for the first of them.
  std::array<int, 4> key = {int(paint.r * 255), int(paint.g * 255), int(paint.b * 255), rim};
  auto mit = shared.find(key);
  if (mit == shared.end()) {
    CarMaterials m = MakeCarMaterials("ParkedCar", paint, rim);
    // Only the paint differs from car to car; details, tyres and each rim style are common to all.
    static CarMaterials common = MakeCarMaterials("ParkedCar", paint, 0);
    static std::map<int, engine::MaterialPtr> rims;
    m.details = common.details;
    m.tyre = common.tyre;
    // The first set made with a rim style supplies its rim material to later sets, whatever their
    // paint.
    if (!rims.contains(rim)) rims[rim] = m.rims;
    m.rims = rims[rim];
    mit = shared.emplace(key, m).first;
  }
  const CarMaterials& mats = mit->second;
  ParkedCarLook look{it->second, BodyMaterials(mats)};
  look.materials.push_back(mats.tyre);
  look.materials.push_back(mats.rims);
  return look;
}

engine::GameObject* CreateParkedCar(const std::string& name, procedural::CarStyle style, Color paint, engine::Transform* parent,
                                    uint32_t seed) {
  ParkedCarLook look = MakeParkedCarLook(style, paint, seed);
  auto* car = engine::GameObject::Create(name, parent);
  car->AddComponent<engine::MeshRenderer>(look.mesh, look.materials);
  return car;
}
