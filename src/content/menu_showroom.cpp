// The main menu's 3D show room.
#include "content/menu_sections.h"

#include "camera/Orbit.h"
#include "content/cars.h"
#include "content/display_car.h"
#include "content/garage_looks.h"
#include "content/menu_scene.h"
#include "level/RotateBehaviour.h"
#include "menu/ShowSelectedCar.h"
#include "platform/procedural.h"
#include "platform/render.h"

namespace content::menu_ui {

namespace {

// Sets the menu's sky, light and fog, then builds a floor, a turning plate with the display cars,
// and a camera that orbits a fixed pivot. Everything placed in the room hangs under one root, so
// hiding that root hides the cars, the sun and the camera together. The root and the car switcher
// go into the menu record, where the main panel and the garage entry pick them up, so the room has
// to be built before them.
MaterialPtr Emissive(std::string name, Color color, Color glow) {
  MaterialPtr m = MakeMaterial(std::move(name), color);
  m->emission = glow;
  return m;
}

}  // namespace

Orbit* BuildShowRoom(Menu& m) {
  // A reference to the settings in force, so each assignment takes effect directly and stays until
  // other code overwrites it.
  RenderSettings& look = RenderSettings::current();
  look.skyTopColor = {0.05f, 0.08f, 0.18f, 1};
  look.skyHorizonColor = {0.55f, 0.35f, 0.45f, 1};
  look.groundColor = {0.10f, 0.10f, 0.12f, 1};
  look.ambientSkyColor = {0.45f, 0.45f, 0.62f, 1};
  look.ambientGroundColor = {0.18f, 0.16f, 0.18f, 1};
  look.fog = true;
  look.fogColor = {0.30f, 0.22f, 0.32f, 1};
  // Fog starts well beyond the camera's orbit distance of 7.5, so the car stays clear, while the
  // floor's edge, 80 from the centre, lies inside the fog range.
  look.fogStart = 25;
  look.fogEnd = 120;
  look.sunDisc = false;

  GameObject* view = GameObject::Create("MenuView");
  m.menuView = view;
  Transform* root = &view->transform();
  GameObject* sun = GameObject::Create("Sun", root);
  sun->transform().SetEulerAngles({50, -30, 0});
  sun->AddComponent<Light>()->intensity = 1.1f;

  GameObject* floor = GameObject::Create("Floor", root);
  MaterialPtr asphalt = MakeMaterial("ShowFloor", {0.55f, 0.55f, 0.6f, 1});
  asphalt->mainTexture = procedural::Asphalt();
  // Twenty repeats over 160 units make one asphalt tile 8 units wide; a resized floor needs a new
  // scale to keep the grain.
  asphalt->mainTextureScale = {20, 20};
  floor->AddComponent<MeshRenderer>(meshes::Plane(160, 160), std::vector<MaterialPtr>{asphalt});

  GameObject* turntable = GameObject::Create("Turntable", root);
  auto* spin = turntable->AddComponent<RotateBehaviour>();
  spin->rotationAmount = {0, 8, 0};
  GameObject* plate = GameObject::Create("Plate", &turntable->transform());
  MaterialPtr metal = MakeMaterial("Plate", {0.16f, 0.17f, 0.20f, 1});
  metal->smoothness = 0.7f;
  plate->AddComponent<MeshRenderer>(meshes::Cylinder(3.4f, 0.16f, 64), std::vector<MaterialPtr>{metal});
  plate->transform().SetLocalPosition({0, 0.08f, 0});
  GameObject* ring = GameObject::Create("Glow", &turntable->transform());
  ring->AddComponent<MeshRenderer>(
      meshes::Cylinder(3.55f, 0.05f, 64),
      std::vector<MaterialPtr>{Emissive("Ring", {1, 0.55f, 0.12f, 1}, {1, 0.5f, 0.1f, 1})});
  // The ring is 0.15 wider than the plate, so only a glowing rim shows. Centred at 0.03 with
  // height 0.05, it starts 0.005 above the floor and does not flicker against it.
  ring->transform().SetLocalPosition({0, 0.03f, 0});

  GameObject* shown = GameObject::Create("ShowCars", &turntable->transform());
  std::vector<ObjectHandle> templates = MenuCarTemplates();
  for (int car = 0; car < kCarCount; ++car) BuildDisplayCar(templates[size_t(car)].get(), car, shown->transform());
  m.showCars = shown->AddComponent<ShowSelectedCar>();
  // Names are added in the same car order as the display cars above, so one index serves both.
  for (int car = 0; car < kCarCount; ++car) m.showCars->names.push_back(garage_looks::CarName(car));
  // 0.16 is the plate's height, which puts the cars on its top face; change the two together.
  shown->transform().SetLocalPosition({0, 0.16f, 0});
  // The car stands left of the orbit's centre, clear of the buttons on the right.
  turntable->transform().SetPosition({-1.3f, 0, 0});
  // A local angle under the turntable, so it only sets the starting pose and the spin adds to it.
  shown->transform().SetLocalEulerAngles({0, 215, 0});

  GameObject* pivot = GameObject::Create("CarPivot", root);
  pivot->transform().SetPosition({0, 0.9f, 0});
  GameObject* cameraObject = GameObject::Create("MenuCamera", &pivot->transform());
  cameraObject->SetTag("MainCamera");
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->fieldOfView = 45;
  auto* orbit = cameraObject->AddComponent<Orbit>();
  orbit->nGuiCam = camera;
  orbit->distance = 7.5f;
  // Taken as pitch in degrees, -5 lowers the camera to about 0.9 - 7.5 * sin(5°) = 0.25, still
  // above the floor; -10 would put it underneath. A larger distance or a lower pivot needs this
  // limit checked again.
  orbit->yMinLimit = -5;
  orbit->yMaxLimit = 60;
  orbit->SetAngles(-25, 18);
  return orbit;
}

}  // namespace content::menu_ui
