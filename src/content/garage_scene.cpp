// The garage's set and panel. Child indices, names, prices and the wiring of every button are
// here; the behaviour is in the garage components (garage/) and the garage camera (camera/).
//
// [SECTION] Art made here: item pictures, tab backgrounds, meshes of the set
// [SECTION] The 3D set: showroom, turntable and cars, sensor models, view points, camera
// [SECTION] The panel: header, car browsing and buying, tabs, item lists
#include "content/garage_scene.h"

#include <cmath>
#include <functional>
#include <string>

#include "ads/AdsManager_AdmobMediation.h"
#include "camera/CameraPosition.h"
#include "camera/GarageCamera.h"
#include "content/display_car.h"
#include "content/cars.h"
#include "content/garage_looks.h"
#include "content/hud_art.h"
#include "content/ui_style.h"
#include "garage/ClickedStateCustomization.h"
#include "garage/CustomizableObjects.h"
#include "garage/Customization.h"
#include "garage/HideWhileShown.h"
#include "garage/SceneLookWhileShown.h"
#include "garage/SensorFit.h"
#include "garage/ShownCarLabel.h"
#include "menu/MainMenuManager.h"
#include "platform/procedural.h"
#include "platform/render.h"
#include "platform/ui_build.h"
#include "state/PanelInfo.h"

using namespace engine;
namespace looks = content::garage_looks;
namespace style = content::style;

namespace content {

namespace {

// =================================================================================================
// [SECTION] Art made here
// =================================================================================================

constexpr Color kPanelFace{0.07f, 0.09f, 0.14f, 0.86f};
constexpr Color kItemFace{0.14f, 0.17f, 0.25f, 1};
constexpr Color kHighlight{1.0f, 0.82f, 0.30f, 1};
// Tab labels and icons are built in this colour and it is also handed to the tabs as `dimcolor`,
// so a tab looks the same before its first press as after another tab takes over.
constexpr Color kDimTab{0.62f, 0.66f, 0.76f, 1};

Rgba8 Rgba(Color c) { return ToRgba8(c); }

float Smooth(float edge0, float edge1, float x) {
  float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// A picture drawn pixel by pixel from a function of (u, v) in 0..1, v down; none when frames are not
// drawn.
std::shared_ptr<Image> Draw(int w, int h, const std::function<Color(float u, float v)>& shade) {
  // Callers get null in a run without drawing and must pass it on or check it before use; the
  // objects that would carry the picture are built either way.
  if (!Drawing::enabled()) return nullptr;
  auto image = std::make_shared<Image>(w, h, Rgba8{0, 0, 0, 0});
  // Each pixel is sampled at its centre, hence the + 0.5 below: at width 64, u runs from 1/128 to
  // 127/128 and never reaches 0 or 1.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image->SetPixel(x, y, Rgba(shade((float(x) + 0.5f) / float(w), (float(y) + 0.5f) / float(h))));
  image->MarkChanged();
  return image;
}

// Tab backgrounds: the chosen one glows warm, the others are dark glass.
std::shared_ptr<const Image> TabBackground(bool on) {
  // A vertical fade that ignores u: the chosen tab goes from about (1.0, 0.62, 0.14) at the top to
  // (0.75, 0.40, 0.14) at the bottom.
  return Draw(64, 64, [on](float, float v) {
    return on ? Color{1.0f - 0.25f * v, 0.62f - 0.22f * v, 0.14f, 1} : Color{0.16f - 0.05f * v, 0.19f - 0.05f * v, 0.27f - 0.06f * v, 1};
  });
}

// The parking-sensor picture: a car seen from above with the warning arcs of the sensor kind.
std::shared_ptr<const Image> SensorPicture(int kind) {
  return Draw(96, 96, [kind](float u, float v) {
    // Coordinates centred on the picture. v grows downward, so negative y is toward the car's
    // nose.
    float x = u - 0.5f, y = v - 0.5f;
    Color c{0, 0, 0, 0};
    // The car: a rounded box, nose up.
    float bx = std::abs(x) - 0.12f, by = std::abs(y) - 0.24f;
    // Signed distance to a box of half size 0.12 by 0.24 grown by a corner radius of 0.04, so the
    // car reaches 0.16 sideways and 0.28 lengthways. At x = 0.15, y = 0 the distance is 0.03 -
    // 0.04 = -0.01, which is inside.
    float box = std::hypot(std::max(bx, 0.0f), std::max(by, 0.0f)) + std::min(std::max(bx, by), 0.0f) - 0.04f;
    if (box < 0) c = {0.85f, 0.88f, 0.95f, 1};
    // Kind 0 returns early so that no arcs are added: one red stroke runs from lower left to upper
    // right, where x + y is near 0.
    if (kind == 0) {
      // None: the bare car, crossed out.
      if (std::abs(x + y) < 0.03f && std::abs(x) < 0.38f) c = {0.93f, 0.27f, 0.25f, 1};
      return c;
    }
    // Paints over `c` when the point lies on an arc centred at (0, cy). `dir` is -1 for up and 1
    // for down, so dy is positive only on the side facing away from the car.
    auto arcs = [&](float cy, float dir) {
      float dy = (y - cy) * dir;
      if (dy <= 0) return;
      // The angle is measured from the straight-ahead direction and is the same on both sides; 0.9
      // radians cuts the fan off at about 52 degrees each way.
      float r = std::hypot(x, dy), ang = std::atan2(std::abs(x), dy);
      if (ang > 0.9f) return;
      const Color bands[3] = {{0.93f, 0.27f, 0.25f, 1}, {1.0f, 0.80f, 0.22f, 1}, {0.20f, 0.76f, 0.38f, 1}};
      // The arcs have radii 0.07, 0.14 and 0.21, each 0.044 thick, red nearest the car. A point at
      // r = 0.15 is 0.01 from the second radius and turns yellow. Kind 3 uses blue for all three.
      for (int i = 0; i < 3; ++i)
        if (std::abs(r - 0.07f - 0.07f * float(i)) < 0.022f) c = kind == 3 ? Color{0.30f, 0.80f, 1.0f, 1} : bands[i];
    };
    // The centres at -0.28 and 0.28 are the ends of the car's rounded box, so the arcs spread from
    // its bumpers.
    arcs(-0.28f, -1);                 // front (up the picture)
    if (kind >= 2) arcs(0.28f, 1);    // rear
    if (kind == 3) {
      // Scaling x by 1.5 squeezes the circle into an upright ellipse, 0.28 to each side and 0.42
      // up and down. It is tested last, so the ring covers whatever it crosses.
      float r = std::hypot(x * 1.5f, y);
      if (std::abs(r - 0.42f) < 0.018f) c = {0.30f, 0.80f, 1.0f, 1};
    }
    return c;
  });
}

// A soft white pool of light, for the floor under the turntable.
TexturePtr LightPool() {
  auto image = Draw(128, 128, [](float u, float v) {
    // Doubled so that r is 1 at the middle of each border and more in the corners. The alpha holds
    // 0.55 up to r = 0.2 and is 0 from r = 1, so the square outline of the plane never shows.
    float r = std::hypot(u - 0.5f, v - 0.5f) * 2;
    return Color{1, 1, 1, 0.55f * (1 - Smooth(0.2f, 1.0f, r))};
  });
  // Without drawing there is no picture and so no texture; BuildRoom then leaves the material's
  // texture null.
  if (!image) return nullptr;
  auto texture = std::make_shared<Texture>(image, "LightPool");
  // Clamping keeps filtering at one border from mixing in texels of the opposite border.
  texture->wrap = TextureWrap::Clamp;
  return texture;
}

// An open band round the Y axis: radius r, from angle a0 to a1 (degrees, 0 along +Z, growing toward
// +X), y from 0 to h. Normals face the axis when `inward`.
MeshPtr ArcBand(float r, float a0, float a1, float h, int segments, bool inward = true) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "ArcBand";
  mesh->submeshes.resize(1);
  // One more column than there are segments, each with a bottom and a top vertex. A full circle
  // therefore ends with a second column at the place of the first, which lets u run from 0 to 1
  // without a jump back. Both `segments` and `h` must be above zero, as they are divisors.
  for (int i = 0; i <= segments; ++i) {
    float a = glm::radians(a0 + (a1 - a0) * float(i) / float(segments));
    // Angle 0 points along +Z and 90 along +X, the same turn as a yaw about Y, which lets
    // BuildRoom reuse one angle for a lamp's place and its rotation.
    Vec3 out{std::sin(a), 0, std::cos(a)};
    for (float y : {0.0f, h}) {
      mesh->positions.push_back(out * r + Vec3(0, y, 0));
      mesh->normals.push_back(inward ? -out : out);
      mesh->uvs.push_back({float(i) / float(segments), y / h});
    }
  }
  for (int i = 0; i < segments; ++i) {
    // Column i owns vertices b (bottom) and b + 1 (top); the next column owns b + 2 and b + 3. The
    // two branches list the same triangles in opposite order, so the winding turns together with
    // the normals. Changing one without the other would break culling or lighting.
    uint32_t b = uint32_t(i) * 2;
    if (inward) {
      mesh->submeshes[0].insert(mesh->submeshes[0].end(), {b, b + 2, b + 1, b + 1, b + 2, b + 3});
    } else {
      mesh->submeshes[0].insert(mesh->submeshes[0].end(), {b, b + 1, b + 2, b + 1, b + 3, b + 2});
    }
  }
  return mesh;
}

// Unlit, so the scene's light does not change it. `alpha` replaces the alpha of `color`, and only
// a value below 1 makes the material transparent. Double-sided because the open bands made with it
// are also seen from behind.
MaterialPtr Glowing(std::string name, Color color, float alpha = 1) {
  MaterialPtr m = MakeMaterial(std::move(name), {color.r, color.g, color.b, alpha}, Shading::Unlit);
  m->transparent = alpha < 1;
  m->doubleSided = true;
  return m;
}

// Adds a mesh that casts no shadow, placed relative to `parent`. The material is a shared pointer,
// so callers may give one material to many parts, as the wall lamps do; a later change to it then
// shows on all of them.
GameObject* Part(std::string name, Transform& parent, MeshPtr mesh, MaterialPtr material, Vec3 at = {0, 0, 0}) {
  GameObject* o = GameObject::Create(std::move(name), &parent);
  o->transform().SetLocalPosition(at);
  auto* r = o->AddComponent<MeshRenderer>(std::move(mesh), std::vector<MaterialPtr>{std::move(material)});
  r->castShadows = false;
  return o;
}

// =================================================================================================
// [SECTION] The 3D set
// =================================================================================================

constexpr float kPlateTop = 0.16f;  // the turntable's deck, where the cars stand

// What the builders of the set hand on to the panel. The pointers do not own their objects, which
// live in the scene under `root`.
struct GarageSet {
  GameObject* root = nullptr;
  Transform* carsParent = nullptr;
  // In the order of the sensor item numbers but starting at item 1: entry 0 is the front sensor,
  // and item 0 (NONE) has no model.
  std::vector<ObjectHandle> sensors;
  CameraPosition* glide = nullptr;
  GarageCamera* orbit = nullptr;
};

// Everything here hangs under `root`, light included, so switching the root off takes the whole
// room out of the scene.
void BuildRoom(Transform& root) {
  GameObject* sun = GameObject::Create("GarageLight", &root);
  sun->transform().SetEulerAngles({58, -35, 0});
  auto* light = sun->AddComponent<Light>();
  light->intensity = 1.15f;
  light->color = {1, 0.97f, 0.93f, 1};
  light->shadowStrength = 0.6f;

  // A dark polished floor in large tiles, a pool of light under the turntable.
  MaterialPtr floor = MakeMaterial("GarageFloor", {0.19f, 0.20f, 0.23f, 1});
  // The texture is generated, so a run without drawing skips that work and keeps the plain colour.
  if (Drawing::enabled()) floor->mainTexture = procedural::Concrete();
  floor->mainTextureScale = {12, 12};
  floor->smoothness = 0.7f;
  GameObject* ground = GameObject::Create("Floor", &root);
  // The floor reaches 24 units from the centre, past the wall at 17, so no gap shows at the wall's
  // foot.
  ground->AddComponent<MeshRenderer>(meshes::Plane(48, 48), std::vector<MaterialPtr>{floor});
  MaterialPtr pool = MakeMaterial("LightPool", {1, 0.93f, 0.82f, 1}, Shading::Unlit);
  pool->mainTexture = LightPool();
  pool->transparent = true;
  // Raised 0.01 above the floor, because two surfaces at the same height would flicker against
  // each other.
  Part("LightPool", root, meshes::Plane(14, 14), pool, {0, 0.01f, 0});

  // The backdrop: a round wall with two lines of light and tall light columns.
  constexpr float kWall = 17;
  MaterialPtr wall = MakeMaterial("Backdrop", {0.12f, 0.13f, 0.17f, 1});
  wall->doubleSided = true;
  wall->smoothness = 0.2f;
  GameObject* backdrop = GameObject::Create("Backdrop", &root);
  backdrop->AddComponent<MeshRenderer>(ArcBand(kWall, 0, 360, 10, 96), std::vector<MaterialPtr>{wall})->castShadows = false;
  MaterialPtr strip = Glowing("LightStrip", {0.35f, 0.80f, 1.0f, 1});
  // The strips stand 0.05 inside the wall and use the same 96 segments. With equal segments their
  // flat facets run parallel to the wall's; another count could let the wall cut through them.
  Part("LowStrip", root, ArcBand(kWall - 0.05f, 0, 360, 0.08f, 96), strip, {0, 0.35f, 0});
  Part("HighStrip", root, ArcBand(kWall - 0.05f, 0, 360, 0.05f, 96), strip, {0, 4.6f, 0});
  // Slim lamps standing along the wall, the studio's lights.
  MaterialPtr lamp = Glowing("WallLamp", {1, 0.90f, 0.74f, 1});
  for (int i = 0; i < 24; ++i) {
    // Lamps stand every 15 degrees from 7.5 to 352.5, and 0.1 inside the wall.
    float deg = float(i) * 15 + 7.5f, a = glm::radians(deg);
    GameObject* slat = Part("WallLamp" + std::to_string(i), root, meshes::Box({0.07f, 2.2f, 0.04f}), lamp,
                            {std::sin(a) * (kWall - 0.1f), 1.75f, std::cos(a) * (kWall - 0.1f)});
    // The yaw equals the lamp's angle round the room, which turns its broad face to the centre.
    slat->transform().SetLocalEulerAngles({0, deg, 0});
  }
}

// The turntable: a steel deck with a glowing rim, the cars in car-number order, the sensor models.
Transform* BuildTurntable(Transform& root, const GarageLinks& links, GarageSet& set) {
  GameObject* table = GameObject::Create("Turntable", &root);
  MaterialPtr steel = MakeMaterial("TurntableDeck", {0.20f, 0.21f, 0.24f, 1});
  steel->smoothness = 0.8f;
  GameObject* deck = GameObject::Create("Deck", &table->transform());
  deck->AddComponent<MeshRenderer>(meshes::Cylinder(3.4f, kPlateTop, 72), std::vector<MaterialPtr>{steel});
  // Raised by half its height, so the deck spans 0 to kPlateTop, the level at which the cars and
  // sensor models are placed.
  deck->transform().SetLocalPosition({0, kPlateTop / 2, 0});
  MaterialPtr rim = Glowing("TurntableRim", {1.0f, 0.62f, 0.20f, 1});
  // Slightly wider than the deck (3.42 against 3.4) so that it is not buried in the side, and
  // facing outward. It covers heights 0.09 to 0.14, just under the deck's top edge.
  Part("Rim", table->transform(), ArcBand(3.42f, 0, 360, 0.05f, 96, false), rim, {0, kPlateTop - 0.07f, 0});

  GameObject* cars = GameObject::Create("CarsParent", &table->transform());
  cars->transform().SetLocalPosition({0, kPlateTop, 0});
  // The cars go in by template order, so a car's child index is its car number; the names, prices
  // and size lines of the panel are listed by the same number. Nothing else may be added under
  // CarsParent before them. Each car starts switched off.
  for (int car = 0; car < int(links.carTemplates.size()); ++car)
    BuildDisplayCar(links.carTemplates[size_t(car)].get(), car, cars->transform())->SetActive(false);
  // Must be set before the sensor models are made, since each SensorFit below takes it.
  set.carsParent = &cars->transform();

  // Sensor models: the warning arcs of a parking sensor, fitted to the shown car's bumpers.
  const Color bands[3] = {{0.95f, 0.25f, 0.22f, 1}, {1.0f, 0.80f, 0.20f, 1}, {0.25f, 0.85f, 0.40f, 1}};
  const Color sweep{0.30f, 0.80f, 1.0f, 1};
  auto arcs = [&](Transform& parent, const char* name, float facing, float span, bool blue) {
    GameObject* group = GameObject::Create(name, &parent);
    // Three bands at radii 0.45, 0.85 and 1.25, the outer ones a little taller (0.18, 0.22, 0.26).
    // ArcBand gets the angles facing - span to facing + span, so the front group covers -50 to 50
    // degrees.
    for (int i = 0; i < 3; ++i) {
      MaterialPtr m = Glowing(std::string("SensorArc") + (blue ? "Blue" : std::to_string(i)), blue ? sweep : bands[i], 0.55f);
      GameObject* arc = Part("Arc" + std::to_string(i), group->transform(),
                             ArcBand(0.45f + 0.4f * float(i), facing - span, facing + span, 0.18f + 0.04f * float(i), 24), m,
                             {0, 0.04f, 0});
      (void)arc;
    }
    return group;
  };
  GameObject* models = GameObject::Create("Sensors", &table->transform());
  models->transform().SetLocalPosition({0, kPlateTop, 0});
  const char* names[3] = {"FrontSensor", "DualSensor", "AllRoundSensor"};
  // k is the sensor item number, and each kind adds to the one before: front, then rear, then both
  // sides, with kind 3 all in blue. The sides use a narrower span: the front ends at 50 degrees,
  // the right side covers 55 to 125 and the rear begins at 130, so the groups do not overlap as
  // built.
  for (int k = 1; k <= 3; ++k) {
    GameObject* model = GameObject::Create(names[k - 1], &models->transform());
    arcs(model->transform(), "Front", 0, 50, k == 3);
    if (k >= 2) arcs(model->transform(), "Rear", 180, 50, k == 3);
    if (k == 3) {
      arcs(model->transform(), "Left", -90, 35, true);
      arcs(model->transform(), "Right", 90, 35, true);
    }
    auto* fit = model->AddComponent<SensorFit>();
    fit->CarsParent = set.carsParent;
    // All models start hidden, which matches the sensor item NONE.
    model->SetActive(false);
    set.sensors.push_back(model);
  }
  return &table->transform();
}

// The view points of the tabs, the point the camera circles (moved by the glide) and the camera.
void BuildCamera(Transform& root, GarageSet& set) {
  auto point = [&](const char* name, Vec3 at) {
    GameObject* o = GameObject::Create(name, &root);
    o->transform().SetPosition(at);
    return &o->transform();
  };
  Transform* reset = point("ViewReset", {0, 0.75f, 0});
  GameObject* focus = GameObject::Create("CameraFocus", &root);
  // Starts where the glide's first goal is, so the camera has nothing to travel when the garage
  // first opens.
  focus->transform().SetPosition(reset->position());
  // Two components share the work: this one moves the focus point between the view points, and the
  // GarageCamera circles that point. Changing a tab's view means moving its view point, not the
  // camera.
  set.glide = focus->AddComponent<CameraPosition>();
  set.glide->reset = reset;
  set.glide->vinyalNpaints = point("ViewPaints", {0, 0.85f, -0.2f});
  set.glide->rims = point("ViewRims", {-0.7f, 0.42f, 1.1f});
  set.glide->sensors = point("ViewSensors", {0, 0.45f, 2.0f});
  set.glide->cameraloaclposition = reset;
  set.glide->speed_transition = 3.5f;

  GameObject* cameraObject = GameObject::Create("GarageCam", &root);
  cameraObject->SetTag("MainCamera");
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->fieldOfView = 42;
  camera->nearClipPlane = 0.1f;
  camera->farClipPlane = 120;
  set.orbit = cameraObject->AddComponent<GarageCamera>();
  set.orbit->target = &focus->transform();
  // The view points lie at most about 2 units from the centre, so at this distance the camera
  // stays well inside the wall at 17.
  set.orbit->distance = 6.6f;
  set.orbit->xSpeed = 1.2f;
  set.orbit->ySpeed = 1.2f;
  set.orbit->yMinLimit = 3;
  set.orbit->yMaxLimit = 55;
  // Looks the menu up on each call instead of keeping a pointer, so it follows whichever menu
  // exists at that moment and answers false when there is none.
  set.orbit->MoveCamera = [] {
    MainMenuManager* menu = MainMenuManager::instance.get();
    return menu && menu->MoveCamera;
  };
}

GarageSet BuildSet(const GarageLinks& links) {
  GarageSet set;
  set.root = GameObject::Create("Garage");
  // A closed room: a dark sky above the wall, neutral light, a faint haze far off.
  RenderSettings& look = set.root->AddComponent<SceneLookWhileShown>()->look;
  look.skyTopColor = {0.03f, 0.04f, 0.07f, 1};
  look.skyHorizonColor = {0.10f, 0.12f, 0.17f, 1};
  look.groundColor = {0.06f, 0.06f, 0.08f, 1};
  look.ambientSkyColor = {0.52f, 0.55f, 0.64f, 1};
  look.ambientGroundColor = {0.20f, 0.20f, 0.23f, 1};
  look.sunDisc = false;
  look.fog = true;
  look.fogColor = {0.08f, 0.09f, 0.12f, 1};
  // Fog begins at 30. From the camera's distance of 6.6 the far wall is roughly 24 away, so the
  // room itself stays clear.
  look.fogStart = 30;
  look.fogEnd = 90;
  BuildRoom(set.root->transform());
  // Fills `carsParent` and `sensors` in the set, as BuildCamera fills `glide` and `orbit`;
  // BuildGarage passes the cars and sensors on to Customization.
  BuildTurntable(set.root->transform(), links, set);
  BuildCamera(set.root->transform(), set);
  // Hidden once complete. Customization receives this root as its `Garage`.
  set.root->SetActive(false);
  return set;
}

// =================================================================================================
// [SECTION] The panel
// =================================================================================================

struct Panel {
  // Valid only while BuildGarage runs, like the Panel itself, which is a local there. Click
  // handlers therefore copy Handles and plain values and must never capture the Panel or its
  // links.
  const GarageLinks* links = nullptr;
  Customization* garage = nullptr;
  ClickedStateCustomization* tabs = nullptr;
  Transform* root = nullptr;
  // Read once when the panel is built. It decides whether the ad buttons show and how the controls
  // next to them are laid out.
  bool videoOffered = false;
};

Text* Label(std::string name, Transform& parent, const ui::Place& place, std::string text, int size,
            Color color = style::kText, TextAnchor align = TextAnchor::MiddleCenter, bool bold = true) {
  Text* t = ui::CreateText(std::move(name), parent, place, std::move(text), size, color, align, bold);
  // Text lets the pointer through, so a label on top of a button does not swallow the button's
  // clicks.
  t->raycastTarget = false;
  return t;
}

UiImage* Picture(std::string name, Transform& parent, const ui::Place& place, std::shared_ptr<const Image> image,
                 Color tint = {1, 1, 1, 1}) {
  UiImage* p = ui::CreateImage(std::move(name), parent, place, tint);
  // May be null when frames are not drawn; the element is still created, so the hierarchy and
  // child order are the same in both kinds of run.
  p->texture = std::move(image);
  p->preserveAspect = true;
  p->raycastTarget = false;
  return p;
}

using ui::OnClick;

// The header: the back button in the place of the menu's exit; the menu's coin pill stays in view
// on the right, and the middle is left to the menu's banner.
void BuildHeader(Panel& p) {
  Button* back = style::ActionButton("GarageBackBtn", *p.root, ui::Place::At({0, 1}, {40, -15}, {250, 100}, {0, 1}),
                                     "BACK", style::Tone::Quiet, art::ArrowIcon(false), 38);
  // The handle is tested at the press, so a menu that is null or already destroyed makes the
  // button do nothing.
  OnClick(back, p.garage, [menu = Handle<MainMenuManager>(p.links->menu)] {
    if (menu) menu->Back();
  });
}

// The shown car's name between the previous and next buttons, its price plate, and the buy controls.
void BuildCarBrowser(Panel& p, Transform* carsParent) {
  // Centred under the car, left of the tab column.
  RectTransform* bar = ui::CreateRect("CarBar", *p.root, ui::Place::At({0, 0}, {660, 40}, {900, 300}, {0.5f, 0}));
  Transform& b = bar->transform();
  Button* prev = style::RoundButton("PrevCarBtn", b, ui::Place::At({0, 0}, {0, 0}, {130, 130}, {0, 0}), art::ArrowIcon(false));
  Button* next = style::RoundButton("NextCarBtn", b, ui::Place::At({1, 0}, {0, 0}, {130, 130}, {1, 0}), art::ArrowIcon(true));
  // The plate holds the longest name ("HATCHBACK") with room to spare, between the two buttons.
  ui::CreateImage("NamePlate", b, ui::Place::At({0.5f, 0}, {0, 0}, {580, 140}, {0.5f, 0}), {0.03f, 0.04f, 0.07f, 0.6f}, 36)
      ->raycastTarget = false;
  // This label, the count and the size line start empty; the ShownCarLabel below is given all
  // three to fill.
  Text* name = Label("CarName", b, ui::Place::At({0.5f, 0}, {0, 50}, {560, 80}, {0.5f, 0}), "", 58);
  Text* count = Label("CarCount", b, ui::Place::At({0.5f, 0}, {0, 12}, {560, 40}, {0.5f, 0}), "", 30, {0.85f, 0.88f, 0.95f, 1});
  // Its size and turning circle, under the price plate.
  UiImage* sizePlate = ui::CreateImage("SizePlate", *p.root, ui::Place::At({0, 1}, {660, -292}, {560, 56}, {0.5f, 1}),
                                       {0.03f, 0.04f, 0.07f, 0.6f}, 28);
  sizePlate->raycastTarget = false;
  Text* detail = Label("CarSize", sizePlate->transform(), ui::Place::Fill(), "", 30, {0.85f, 0.88f, 0.95f, 1});
  auto* labels = bar->gameObject()->AddComponent<ShownCarLabel>();
  labels->CarsParent = carsParent;
  labels->nameLabel = name;
  labels->countLabel = count;
  labels->detailLabel = detail;
  // The lists are indexed by car number, and the price table sets how many cars there are.
  for (int car = 0; car < int(looks::kCarPrices.size()); ++car) {
    labels->names.push_back(looks::CarName(car));
    labels->details.push_back(SizeLine(CarSpecFor(car)));
  }
  // The same handler serves both buttons with a step of -1 or 1. `step = step` makes a copy of the
  // structured binding, which lambdas could not capture directly before C++20.
  for (auto [button, step] : {std::pair{prev, -1}, std::pair{next, 1}})
    OnClick(button, p.garage, [garage = Handle<Customization>(p.garage), tabs = Handle<ClickedStateCustomization>(p.tabs), step = step] {
      // The car changes first, so that the tabs are told only once the new car is the current one.
      if (garage) garage->ChangeCar(step);
      if (tabs) tabs->NextPrevious();
    });

  // The get-car controls: buy with coins, or watch an ad.
  RectTransform* get = ui::CreateRect("GetCarBtn", b, ui::Place::At({0.5f, 0}, {0, 160}, {750, 120}, {0.5f, 0}));
  // With the ad button, two 360-wide buttons centred at -195 and 195 fill the 750-wide row with a
  // gap of 30. Without it the buy button sits in the middle.
  float buyX = p.videoOffered ? -195 : 0;
  Button* buy = style::ActionButton("BuyCarBtn", get->transform(), ui::Place::At({0.5f, 0.5f}, {buyX, 0}, {360, 120}),
                                    "BUY CAR", style::Tone::Go, art::Coin(), 42);
  OnClick(buy, p.garage, [garage = Handle<Customization>(p.garage)] {
    if (garage) garage->BuyCar(true);
  });
  Button* video = style::ActionButton("WatchAdCarBtn", get->transform(), ui::Place::At({0.5f, 0.5f}, {195, 0}, {360, 120}),
                                      "FREE", style::Tone::Reward, art::VideoIcon(), 44);
  style::RewardBadge(*video);
  video->gameObject()->SetActive(p.videoOffered);
  OnClick(video, p.garage, [garage = Handle<Customization>(p.garage)] {
    if (garage) garage->WatchAdForAllCars();
  });
  // The whole row is registered, not the buy button alone, so showing or hiding it covers both
  // ways to get the car.
  p.garage->GetCarBtn = get->gameObject();

  // The price plate over the car, with one tag per car; the tag's label is the price.
  UiImage* plate = ui::CreateImage("PricePlate", *p.root, ui::Place::At({0, 1}, {660, -150}, {420, 130}, {0.5f, 1}),
                                   {0.05f, 0.06f, 0.10f, 0.82f}, 30);
  plate->raycastTarget = false;
  Label("Heading", plate->transform(), {{0, 1}, {1, 1}, {0, -8}, {0, 40}, {0.5f, 1}}, "PRICE", 28, style::kMuted);
  for (int car = 0; car < int(looks::kCarPrices.size()); ++car) {
    // The label must stay a bare number, without unit or separator, because the price is read back
    // from it. Tags are pushed in car order, so the index in CarPrices is the car number.
    GameObject* tag = style::CoinAmount("PriceTag" + std::to_string(car), plate->transform(),
                                        ui::Place::At({0.5f, 0}, {0, 14}, {340, 72}, {0.5f, 0}),
                                        std::to_string(looks::kCarPrices[size_t(car)]), 60, style::kGold);
    tag->SetActive(false);
    p.garage->CarPrices.push_back(tag);
  }
  // The plate and each tag in it start off, so a price is seen only when both the plate and the
  // right tag are switched on.
  plate->gameObject()->SetActive(false);
}

// One item button: its picture, name and price, and the owned mark in the price's place.
CustomizableObjects* ItemButton(Panel& p, Transform& list, AddOn kind, const looks::Item& item, float y) {
  // Indexed by the AddOn value, so this order must match the enum; a new kind needs an entry here
  // as well as a case in the switch below.
  static const char* const kPrefix[] = {"Paint", "Rim", "Decal", "Sensor"};
  std::string name = kPrefix[int(kind)] + std::to_string(item.number);
  UiImage* face = ui::CreateImage(name, list, ui::Place::At({0, 1}, {16, y}, {200, 150}, {0, 1}), kItemFace, 26);
  auto* button = face->gameObject()->AddComponent<Button>();
  Transform& t = face->transform();

  ui::Place pictureAt = ui::Place::At({0.5f, 1}, {0, -8}, {80, 76}, {0.5f, 1});
  switch (kind) {
    case AddOn::Paints: {
      // The item number is the index into the paint table, so every item listed in garage_looks
      // needs a paint set at its number. Rims and decals below work the same way.
      const Paints& paint = looks::PaintSets()[size_t(item.number)];
      // Main colour times tint, channel by channel, with alpha forced to 1. For paint 13 the main
      // 0.90 grey times the inner (0.10, 0.45, 0.95) gives the blue (0.09, 0.405, 0.855) in the
      // middle, and the outer tint gives a violet edge.
      auto mul = [](Color a, Color b) { return Color{a.r * b.r, a.g * b.g, a.b * b.b, 1}; };
      UiImage* edge = ui::CreateImage("Swatch", t, ui::Place::At({0.5f, 1}, {0, -8}, {76, 76}, {0.5f, 1}),
                                      mul(paint.MainColor, paint.OuterColor), 38);
      edge->raycastTarget = false;
      // An inset of 9 on each side leaves 58 of the 76 units, and a radius of 29 keeps this a
      // circle inside the edge circle.
      UiImage* core = ui::CreateImage("Face", edge->transform(), ui::Place::Fill(9), mul(paint.MainColor, paint.InnerColor), 29);
      core->raycastTarget = false;
      UiImage* shine = ui::CreateImage("Shine", core->transform(), ui::Place::At({0.35f, 0.7f}, {0, 0}, {18, 11}), {1, 1, 1, 0.45f}, 6);
      shine->raycastTarget = false;
      break;
    }
    case AddOn::Rims:
      Picture("Picture", t, pictureAt, looks::RimTextures()[size_t(item.number)]->image)->cornerRadius = 40;
      break;
    case AddOn::Decals: {
      UiImage* side = ui::CreateImage("Side", t, ui::Place::At({0.5f, 1}, {0, -12}, {176, 62}, {0.5f, 1}), {0.10f, 0.30f, 0.72f, 1}, 14);
      side->raycastTarget = false;
      // Decal 0 has a null texture entry, so it must be tested before its image is read; it shows
      // the word PLAIN instead.
      if (const TexturePtr& decal = looks::DecalTextures()[size_t(item.number)]) {
        UiImage* sticker = Picture("Picture", side->transform(), ui::Place::Fill(4), decal->image);
        // Undoes the setting made by Picture, so the sticker stretches over the whole side.
        sticker->preserveAspect = false;
      } else {
        Label("Bare", side->transform(), ui::Place::Fill(), "PLAIN", 28, {1, 1, 1, 0.8f});
      }
      break;
    }
    case AddOn::Sensors:
      Picture("Picture", t, pictureAt, SensorPicture(item.number));
      break;
  }
  Label("Name", t, {{0, 0}, {1, 0}, {0, 38}, {-12, 30}, {0.5f, 0}}, item.name, 22, style::kText);

  // The price with its coin, or the video icon for an item got by a rewarded ad.
  auto* info = face->gameObject()->AddComponent<CustomizableObjects>();
  info->AddItem = kind;
  info->MyIndex = item.number;
  // A rewarded item shows "AD" and the video icon in place of a number and a coin. Its price in
  // the table is 0, so this flag, not the price, tells it from a free one.
  info->Onrewarded = item.rewarded;
  info->Owned = item.free;
  RectTransform* priceRow = ui::CreateRect("PriceRow", t, {{0, 0}, {1, 0}, {0, 8}, {0, 34}, {0.5f, 0}});
  Text* price = Label("MyPrice", priceRow->transform(), ui::Place::Fill(), item.rewarded ? "AD" : std::to_string(item.price), 30,
                      style::kGold, TextAnchor::MiddleCenter);
  // Keeps the text clear of the coin at the left of the row.
  price->GetComponent<RectTransform>()->Stretch(40, 0, 0, 0);
  UiImage* coin = Picture("PriceImage", priceRow->transform(), ui::Place::At({0.5f, 0.5f}, {-36, 0}, {32, 32}),
                          item.rewarded ? art::VideoIcon() : art::Coin(), item.rewarded ? style::kOrange : Color{1, 1, 1, 1});
  // Occupies the same strip as the price row, so only one of the two should be visible at a time.
  // It starts hidden, even for items that come free.
  Text* owned = Label("OwnedText", t, {{0, 0}, {1, 0}, {0, 8}, {0, 34}, {0.5f, 0}}, "\u2713 OWNED", 26, style::kGreen);
  owned->gameObject()->SetActive(false);
  info->MyPrice = price;
  info->PriceImage = coin->gameObject();
  info->OwnedText = owned->gameObject();

  // Both objects are held by handle, so a click after either is gone does nothing.
  OnClick(button, p.garage, [garage = Handle<Customization>(p.garage), item = Handle<CustomizableObjects>(info)] {
    if (garage && item) garage->SelectedObject(item.get());
  });
  return info;
}

// One tab's item panel: an offer button (paints and rims) over a scrolling list of items.
GameObject* ItemPanel(Panel& p, Transform& parent, AddOn kind, const char* name) {
  UiImage* panel = ui::CreateImage(name, parent, ui::Place::Fill(), kPanelFace, 30);
  Transform& t = panel->transform();
  // Space kept above the list: 16 alone, or 128 when the offer button is shown, which is its 16
  // margin, its height of 96 and another 16.
  float top = 16;
  if (kind == AddOn::Paints || kind == AddOn::Rims) {
    bool paints = kind == AddOn::Paints;
    Button* offer = style::ActionButton(paints ? "UnlockAllPaintsBtn" : "UnlockAllRimsBtn", t,
                                        {{0, 1}, {1, 1}, {0, -16}, {-32, 96}, {0.5f, 1}},
                                        paints ? "ALL PAINTS FREE" : "ALL RIMS FREE", style::Tone::Reward, art::VideoIcon(), 36);
    OnClick(offer, p.garage, [garage = Handle<Customization>(p.garage), paints] {
      if (!garage) return;
      if (paints) {
        garage->WatchADForAllPaints();
      } else {
        garage->WatchADForAllRims();
      }
    });
    // The button is built and registered with Customization even when no ads are offered, then
    // only hidden.
    offer->gameObject()->SetActive(p.videoOffered);
    (paints ? p.garage->UnlockAllPaintsBtn : p.garage->UnlockAllRimsBtn) = offer->gameObject();
    if (p.videoOffered) top = 128;
  }
  RectTransform* view = ui::CreateRect("List", t, ui::Place::Fill());
  view->Stretch(0, 12, 0, top);
  // Clips the rows to the list's rectangle; without it, items scrolled out would be drawn over the
  // offer button and the tabs.
  view->gameObject()->AddComponent<RectMask>();
  auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
  scroll->horizontal = false;
  const auto& items = looks::Items(kind);
  // The button height of 150 plus a gap of 12; it must grow if ItemButton's height does.
  constexpr float kStep = 162;
  // Tall enough for every row: 19 paints give 19 * 162 + 16 = 3094. The last row starts at 16 + 18
  // * 162 = 2932 and ends at 3082, leaving 12 below it.
  RectTransform* content = ui::CreateRect("Content", view->transform(), {{0, 1}, {1, 1}, {0, 0}, {0, items.size() * kStep + 16}, {0.5f, 1}});
  scroll->content = content;
  for (size_t i = 0; i < items.size(); ++i) ItemButton(p, content->transform(), kind, items[i], -16 - float(i) * kStep);
  panel->gameObject()->SetActive(false);
  return panel->gameObject();
}

// The get-item button, moved beside whichever item is selected: its label is child 0, its
// watch-ad icon child 1.
void BuildGetButton(Panel& p) {
  Button* get = ui::CreateButton("GetButton", *p.root, ui::Place::At({0.5f, 0.5f}, {0, 0}, {270, 140}, {0, 0.5f}), "",
                                 {style::kGreen, 26, style::kText, 30, true});
  get->GetComponent<UiImage>()->texture = art::Sheen();
  // The button is made with an empty text but still has its label child. The icon is added after
  // it, and this order keeps the child numbers given above.
  Text* label = get->transform().GetChild(0)->gameObject()->GetComponent<Text>();
  label->wrap = true;
  label->GetComponent<RectTransform>()->Stretch(16, 8, 16, 8);
  UiImage* icon = Picture("AdIcon", get->transform(), ui::Place::At({1, 1}, {12, 12}, {54, 54}, {1, 1}), art::VideoIcon(), style::kText);
  icon->preserveAspect = true;
  OnClick(get, p.garage, [garage = Handle<Customization>(p.garage)] {
    if (garage) garage->GetAddOns();
  });
  // Hidden until an item is selected, as it has no place of its own in the layout.
  get->gameObject()->SetActive(false);
  p.garage->GetButton = get->gameObject();
}

void BuildTabs(Panel& p) {
  RectTransform* column = ui::CreateRect("Customize", *p.root, ui::Place::At({1, 1}, {-40, -150}, {580, 880}, {1, 1}));
  Transform& c = column->transform();
  struct TabInfo {
    const char* name;
    const char* label;
    AddOn kind;
    const char* panel;
  } tabs[] = {{"PaintsTab", "PAINT", AddOn::Paints, "PaintsPanel"},
              {"RimsTab", "RIMS", AddOn::Rims, "RimsPanel"},
              {"DecalsTab", "DECALS", AddOn::Decals, "DecalsPanel"},
              {"SensorsTab", "SENSORS", AddOn::Sensors, "SensorsPanel"}};
  // The first slot is a placeholder, filled by the drawing that follows. In a run without drawing
  // all of these pictures may be null.
  std::shared_ptr<const Image> icons[] = {nullptr, looks::RimTextures()[0]->image, art::StarIcon(), SensorPicture(2)};
  // The paint icon: a wheel of colours round a white centre.
  icons[0] = Draw(64, 64, [](float u, float v) {
    float x = u - 0.5f, y = v - 0.5f, r = std::hypot(x, y);
    // Transparent outside the wheel and white in the hub; between radii 0.16 and 0.46 the angle
    // picks the hue.
    if (r > 0.46f) return Color{0, 0, 0, 0};
    if (r < 0.16f) return Color{1, 1, 1, 1};
    float h = (std::atan2(y, x) / glm::pi<float>() + 1) * 3;  // 0..6 round the wheel
    // Each channel is a clamped triangle wave over the six steps, shifted by its offset. At h = 0
    // red is |0 - 3| - 1 = 2, clamped to 1, and the other two are 0, which gives red; at h = 1 red
    // and green are both 1, which gives yellow.
    auto channel = [h](float offset) { return std::clamp(std::abs(std::fmod(h + offset, 6.0f) - 3) - 1, 0.0f, 1.0f); };
    return Color{channel(0), channel(4), channel(2), 1};
  });
  p.tabs->OFF = TabBackground(false);
  p.tabs->ON = TabBackground(true);
  p.tabs->highlightedcolor = {1, 1, 1, 1};
  p.tabs->dimcolor = kDimTab;

  RectTransform* panels = ui::CreateRect("Panels", c, ui::Place::Fill());
  // The lists start 150 below the column's top: the tabs are 130 high and 20 are left free.
  panels->Stretch(0, 0, 0, 150);
  for (int i = 0; i < 4; ++i) {
    // Tabs are 134 wide and 12 apart, so the four end at 3 * 146 + 134 = 572 in a column of 580.
    UiImage* tab = ui::CreateImage(tabs[i].name, c, ui::Place::At({0, 1}, {float(i) * 146, 0}, {134, 130}, {0, 1}), {1, 1, 1, 1}, 24);
    tab->texture = p.tabs->OFF;
    auto* button = tab->gameObject()->AddComponent<Button>();
    Text* label = Label("Label", tab->transform(), {{0, 0}, {1, 0}, {0, 10}, {0, 34}, {0.5f, 0}}, tabs[i].label, 24, kDimTab);
    (void)label;
    Picture("Icon", tab->transform(), ui::Place::At({0.5f, 1}, {0, -12}, {66, 66}, {0.5f, 1}), icons[i], kDimTab);
    // The AddOn value is what the tabs component is asked to open. The table above therefore lists
    // the kinds in enum order, so that the number is also the position in `custombtns` and
    // `Panels`.
    int number = int(tabs[i].kind);
    OnClick(button, p.garage, [tabsHandle = Handle<ClickedStateCustomization>(p.tabs), number] {
      if (tabsHandle) tabsHandle->customization(number);
    });
    // Pushed together with the item panel below, one pair per tab, so that entry i of both lists
    // belongs to the same tab.
    p.tabs->custombtns.push_back(tab);
    p.tabs->Panels.push_back(ItemPanel(p, panels->transform(), tabs[i].kind, tabs[i].panel));
  }

  // In place of the decal list for the cars that take no decals.
  UiImage* notice = ui::CreateImage("DecalPanel", panels->transform(), ui::Place::Fill(), kPanelFace, 30);
  Label("Title", notice->transform(), {{0, 0.5f}, {1, 0.5f}, {0, 90}, {-60, 80}, {0.5f, 0.5f}}, "NO DECALS", 52, kHighlight);
  // The car names are fixed text, so this sentence must be edited by hand when the cars that take
  // decals change.
  Text* why = Label("Message", notice->transform(), {{0, 0.5f}, {1, 0.5f}, {0, -40}, {-80, 160}, {0.5f, 0.5f}},
                    "Decals fit the HATCHBACK, the VAN and the MINI.", 34, style::kMuted, TextAnchor::MiddleCenter, false);
  why->wrap = true;
  notice->gameObject()->SetActive(false);
  p.tabs->DecalPanel = notice->gameObject();
}

}  // namespace

// Builds the set first and then the panel, because the panel needs the set's cars and sensor
// models. Both are left switched off, and the panel is returned. The links are read only during
// the build, except for the objects they point to.
GameObject* BuildGarage(const GarageLinks& links) {
  GarageSet set = BuildSet(links);

  RectTransform* panelRect = ui::CreateRect("GaragePanel", *links.overlay, ui::Place::Fill());
  GameObject* panelObject = panelRect->gameObject();
  panelObject->AddComponent<PanelInfo>()->PreviousPanel = links.mainPanel;
  Panel p;
  p.links = &links;
  p.root = &panelRect->transform();
  p.videoOffered = AdsManager_AdmobMediation::Instance() != nullptr;

  // Drags on the empty view turn the garage camera (the view sees the pointer too).
  UiImage* view = ui::CreateImage("GarageView", *p.root, ui::Place::Fill(), {0, 0, 0, 0});
  view->gameObject()->AddComponent<SharesPointerWithView>();

  // Both components must exist before the Build calls below, which store handles to them in the
  // buttons and write into their fields.
  p.garage = panelObject->AddComponent<Customization>();
  p.tabs = panelObject->AddComponent<ClickedStateCustomization>();
  Customization& g = *p.garage;
  g.Garage = set.root;
  g.CarsParent = set.carsParent;
  g.RimsTexture = looks::RimTextures();
  g.MainColor = looks::PaintSets();
  g.sensors = set.sensors;
  panelObject->AddComponent<HideWhileShown>()->others = links.hiddenWhileOpen;
  // The menu is optional; without one these three fields keep their defaults and the rest of the
  // panel is built all the same.
  if (MainMenuManager* menu = links.menu) {
    g.LessCoinsPopup = menu->LessCoinsPopup;
    g.MainCashText = menu->MainCashText;
    g.garrageBtn = menu->garrageBtn;
  }

  BuildHeader(p);
  BuildCarBrowser(p, set.carsParent);
  BuildTabs(p);
  // Called last, so that the button is the top sibling and is drawn over the item it stands
  // beside.
  BuildGetButton(p);
  // Its controls keep beside the banners; the view that turns the car stays the whole screen, and
  // the buy button follows the item it buys.
  for (int i = 0; i < p.root->childCount(); ++i) {
    GameObject* part = p.root->GetChild(i)->gameObject();
    // Only direct children are handled, since what is inside them moves along. The name must match
    // the one given in BuildGetButton, or the buy button would be shifted away from its item.
    if (part != view->gameObject() && part->name() != "GetButton")
      part->AddComponent<engine::SafeArea>()->mode = engine::SafeArea::Mode::Avoid;
  }
  panelObject->SetActive(false);
  return panelObject;
}

// Opens the garage by pressing the menu's own button, so everything hooked to that button runs as
// it does for a player. A negative `car` keeps the shown car. Gives false when there is no menu or
// button, or when the press did not bring the garage up.
bool OpenGarage(int car) {
  MainMenuManager* menu = MainMenuManager::instance.get();
  GameObject* button = menu ? menu->garrageBtn.get() : nullptr;
  auto* press = button ? button->GetComponent<Button>() : nullptr;
  if (!press) return false;
  press->onClick.Invoke();
  // Looked up after the press, and checked for being active, because the click may have been
  // turned into something other than opening the garage.
  Customization* garage = Customization::instance.get();
  if (!garage || !garage->isActiveAndEnabled()) return false;
  // ChangeCar takes a step, not a car number: going from car 2 to car 5 passes 3, and going back
  // passes -3. `car` has to be an existing car number.
  if (car >= 0 && car != garage->carIndex) garage->ChangeCar(car - garage->carIndex);
  return true;
}

}  // namespace content
