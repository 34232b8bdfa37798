// The main-menu scene: the show room in 3D and the menu interface over it. Child indices, names and
// the wiring of every button are here; the behaviour is in the menu components.
//
// [SECTION] Index
//   Look                 colours, boxes and buttons of the menu's style
//   Interface helpers    click wiring, coins, padlocks, pointers and popups the panels share
//   3D show room         the room, its cars and the orbit camera
//   The menu interface   top bar (coin balance, settings) and the main panel
//   Modes and levels     the mode cards, the opponent panel, the level pages and their locks
//   Popups               not enough coins, quit, daily reward and the other small panels
//   Tutorial             the first-run pointers
//   Garage entry         the garage button and panel
//   The scene            the car templates and BuildMainMenuScene, which puts it all together
#include "content/menu_scene.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "ads/AdsManager_AdmobMediation.h"
#include "camera/Orbit.h"
#include "content/ShowSelectedCar.h"
#include "content/cars.h"
#include "content/display_car.h"
#include "content/garage_looks.h"
#include "content/garage_scene.h"
#include "content/hud_art.h"
#include "content/level_cars.h"
#include "content/ad_hooks.h"
#include "content/service_objects.h"
#include "content/settings_panel.h"
#include "content/sound_setup.h"
#include "level/RotateBehaviour.h"
#include "menu/CheckMultiplayerUnlock.h"
#include "menu/CheckUnlockModes.h"
#include "menu/DailyRewardHandler.h"
#include "menu/GetMyName.h"
#include "menu/LevelManager.h"
#include "menu/LevelPanelsOpening.h"
#include "menu/LevelUnlocking.h"
#include "menu/MainMenuManager.h"
#include "menu/ModeLocker.h"
#include "menu/MultiLocking.h"
#include "menu/PopUpsMngr.h"
#include "menu/QuitPanelManager.h"
#include "menu/RandomAvatat.h"
#include "menu/SortingManager.h"
#include "menu/TutorialManager.h"
#include "menu/Tutorialhandler.h"
#include "menu/UI_Drag.h"
#include "menu/UiAnimation.h"
#include "menu/myGradient.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/procedural.h"
#include "platform/render.h"
#include "platform/ui_build.h"
#include "settings/SoundsManager.h"
#include "state/LevelInfo.h"
#include "state/PanelInfo.h"
#include "state/PrefKeys.h"

using namespace engine;

namespace content {

namespace {

// ---------------------------------------------------------------------------------------------
// [SECTION] Look

constexpr Color kText{0.97f, 0.97f, 1.0f, 1};
constexpr Color kMuted{0.72f, 0.76f, 0.84f, 1};
constexpr Color kPanel{0.08f, 0.10f, 0.16f, 0.95f};
constexpr Color kPanelLight{0.15f, 0.18f, 0.27f, 1};
constexpr Color kDim{0.02f, 0.03f, 0.07f, 0.78f};
constexpr Color kStrip{0.03f, 0.04f, 0.08f, 0.72f};
constexpr Color kGreen{0.17f, 0.72f, 0.35f, 1};
constexpr Color kBlue{0.16f, 0.52f, 0.95f, 1};
constexpr Color kTeal{0.08f, 0.66f, 0.70f, 1};
constexpr Color kOrange{1.0f, 0.55f, 0.12f, 1};
constexpr Color kRed{0.90f, 0.28f, 0.28f, 1};
constexpr Color kIce{0.38f, 0.70f, 0.95f, 1};
constexpr Color kPurple{0.55f, 0.36f, 0.92f, 1};
constexpr Color kGold{1.0f, 0.78f, 0.20f, 1};
constexpr Color kGrey{0.30f, 0.33f, 0.40f, 1};
constexpr Rgba8 kTitleTop{255, 226, 120, 255};
constexpr Rgba8 kTitleBottom{255, 128, 24, 255};

// Also the top inset of the level selection and the opponent panel. Their headers are placed this
// far above the panel's own top edge, which puts them back into the strip.
constexpr float kTopStrip = 130;  // height of the top bar, canvas units
constexpr int kPopupLayer = 20;   // popups draw over the tutorial's dimming
// The tutorial's pointers use this plus one, so the order from back to front is dimming, targets
// at 10, pointers at 11, popups at 20.
constexpr int kLiftedLayer = 10;  // tutorial targets draw over the dimming, under popups

// What the menu needs to know of a mode. `levels` has to be a multiple of 20, because BuildPage
// lays the levels out in full sets of 20: a value of 30 would build buttons up to level 40.
struct ModeCard {
  std::string_view mode;
  const char* title;
  Color color;
  int levels;
};
// A card's position here is its number throughout the menu: it indexes modeButtons, and for the
// first seven cards also the pages. The wiring code names cards by literal number (3 and 4 are
// sold, 7 opens the opponent panel), so reordering the table means changing BuildLevelSelection
// and WireLocks as well.
constexpr std::array<ModeCard, 8> kModeCards = {{
    {ModeNames::ClassicMode, "CLASSIC", kBlue, 40},
    {ModeNames::ModernMode, "MODERN", kTeal, 40},
    {ModeNames::MissionMode, "MISSION", kOrange, 40},
    {ModeNames::TimeAttackMode, "TIME ATTACK", kRed, 20},
    {ModeNames::SnowMode, "SNOW", kIce, 20},
    {ModeNames::QuickMode, "QUICK", kGreen, 40},
    {ModeNames::ChallengeMode, "CHALLENGE", kPurple, 40},
    {ModeNames::MultiPlayerParking, "VS MODE", kGold, 20},
}};
constexpr int kMultiPlayerCard = 7;

// ---------------------------------------------------------------------------------------------
// [SECTION] Interface helpers

void Passive(Graphic* g) { g->raycastTarget = false; }

// Labels ignore touches, so a tap on a button's caption or badge reaches the button under it.
Text* Label(std::string name, Transform& parent, const ui::Place& place, std::string text, int size,
            Color color = kText, TextAnchor align = TextAnchor::MiddleCenter, bool bold = true) {
  Text* t = ui::CreateText(std::move(name), parent, place, std::move(text), size, color, align, bold);
  Passive(t);
  return t;
}

Text* Title(std::string name, Transform& parent, const ui::Place& place, std::string text, int size,
            TextAnchor align = TextAnchor::MiddleCenter) {
  Text* t = Label(std::move(name), parent, place, std::move(text), size, kText, align);
  auto* gradient = t->gameObject()->AddComponent<myGradient>();
  gradient->topColor = kTitleTop;
  gradient->bottomColor = kTitleBottom;
  return t;
}

// Boxes let touches through unless `passive` is false. Backdrops, cards and full-screen panels
// pass false, so that a tap on their empty area does not reach the buttons they cover.
UiImage* Box(std::string name, Transform& parent, const ui::Place& place, Color color, float radius = 0,
             bool passive = true) {
  UiImage* image = ui::CreateImage(std::move(name), parent, place, color, radius);
  if (passive) Passive(image);
  return image;
}

Button* MakeButton(std::string name, Transform& parent, const ui::Place& place, std::string label, Color color,
                   int fontSize = 44, float radius = 30) {
  // A darker lip under the face gives the flat button some depth.
  Button* b =
      ui::CreateButton(std::move(name), parent, place, std::move(label), {color, radius, kText, fontSize, true});
  // The highlight covers the upper half of the face, 8 units in from either side. It is created
  // after the button's own text, so it is moved to child 0 to be drawn beneath the caption.
  UiImage* shine =
      Box("Shine", b->transform(), {{0, 0.5f}, {1, 1}, {0, -4}, {-16, -8}, {0.5f, 1}}, {1, 1, 1, 0.12f}, radius * 0.8f);
  shine->transform().SetSiblingIndex(0);
  return b;
}

// Adds a click action under `owner`, which for the menu is its manager. The actions in this scene
// capture handles rather than raw pointers and test them when they run, since they outlive the
// building code and the objects they name may be gone by then.
template <class F>
void OnClick(Button* b, const Component* owner, F action) {
  b->onClick.AddListener(owner, std::move(action));
}

// Lifts an element above the tutorial's dimming layer (or popups above everything).
void Lift(GameObject* o, int layer) {
  // A canvas of its own with overridden sorting takes the element out of the sibling draw order,
  // so its layer decides what it covers wherever it sits in the tree.
  auto* canvas = o->AddComponent<Canvas>();
  canvas->overrideSorting = true;
  canvas->sortingOrder = layer;
}

// A gold coin: a disc with a darker rim and an embossed centre.
void Coin(Transform& parent, const ui::Place& place) {
  // `place` needs a fixed height, because the mark's font size is taken from it: a coin 66 high
  // gets int(66 * 0.55) = 36. The radius of 1000 is far beyond half the coin's size, which rounds
  // the box into a disc.
  UiImage* rim = Box("Coin", parent, place, {0.85f, 0.55f, 0.05f, 1}, 1000);
  Box("Face", rim->transform(), ui::Place::Fill(5), kGold, 1000);
  Label("Mark", rim->transform(), ui::Place::Fill(), "C", int(place.size.y * 0.55f), {0.70f, 0.42f, 0.02f, 1});
}

// A padlock badge: shackle, body, keyhole.
GameObject* Padlock(std::string name, Transform& parent, const ui::Place& place) {
  // Every part is scaled from the height of `place`, so that height must be fixed. At 78 the
  // shackle is about 33 by 36, centred 9 above the middle, and the body about 44 by 31, centred 9
  // below it.
  UiImage* badge = Box(std::move(name), parent, place, {0, 0, 0, 0.55f}, place.size.y / 2);
  float s = place.size.y;
  UiImage* shackle = Box("Shackle", badge->transform(),
                         ui::Place::At({0.5f, 0.5f}, {0, s * 0.12f}, {s * 0.42f, s * 0.46f}), kGold, s * 0.21f);
  // The dark inset turns the filled shackle into a ring. The body is created afterwards and covers
  // the ring's lower part, leaving just the bow in sight.
  Box("Hole", shackle->transform(), ui::Place::Fill(s * 0.07f), {0.05f, 0.05f, 0.08f, 1}, s * 0.14f);
  UiImage* body = Box("Body", badge->transform(), ui::Place::At({0.5f, 0.5f}, {0, -s * 0.12f}, {s * 0.56f, s * 0.40f}),
                      kGold, s * 0.07f);
  Box("Keyhole", body->transform(), ui::Place::At({0.5f, 0.5f}, {0, 0}, {s * 0.08f, s * 0.16f}),
      {0.45f, 0.28f, 0.02f, 1}, s * 0.04f);
  return badge->gameObject();
}

// A pointing marker for the tutorial: a pulsing gold ring with an arrow.
GameObject* Pointer(std::string name, Transform& parent, const ui::Place& place, const char* arrow) {
  // The pulse sits on the root, so ring, dot and arrow move as one. The dot's inset and the
  // arrow's font size follow `place`: at 130 the inset is about 29 and the font 54.
  RectTransform* root = ui::CreateRect(std::move(name), parent, place);
  UiImage* ring = Box("Ring", root->transform(), ui::Place::Fill(), {1, 0.85f, 0.25f, 0.35f}, 1000);
  Box("Dot", ring->transform(), ui::Place::Fill(place.size.x * 0.22f), kGold, 1000);
  Label("Arrow", root->transform(), ui::Place::Fill(), arrow, int(place.size.y * 0.42f), {0.35f, 0.2f, 0.0f, 1});
  auto* pulse = root->gameObject()->AddComponent<UiAnimation>();
  pulse->pulse = true;
  pulse->pulseAmount = 0.18f;
  pulse->pulseSeconds = 0.9f;
  return root->gameObject();
}

// A popup: a dim backdrop over the whole screen and a rounded card with a title and a message.
struct Popup {
  // The parts a caller still needs after MakePopup: the root to show and hide, the card to add
  // buttons to, and the message to rename, hide or fill. The pointers are for use while the scene
  // is built; click actions keep a handle to the root instead.
  GameObject* root;
  Transform* card;
  Text* message;
};
// Builds the popup hidden. The backdrop and the card both take touches, so the menu behind cannot
// be tapped while it is open, and the root is lifted to the popup layer as a whole.
Popup MakePopup(std::string name, Transform& parent, std::string title, std::string message, Vec2 size = {900, 520}) {
  UiImage* backdrop = Box(std::move(name), parent, ui::Place::Fill(), kDim, 0, false);
  GameObject* root = backdrop->gameObject();
  root->AddComponent<PopUpsMngr>();
  Lift(root, kPopupLayer);
  UiImage* card = Box("Card", backdrop->transform(), ui::Place::At({0.5f, 0.5f}, {0, 0}, size), kPanel, 40, false);
  UiImage* header =
      Box("Header", card->transform(), {{0, 1}, {1, 1}, {0, -14}, {-28, 120}, {0.5f, 1}}, kPanelLight, 30);
  Title("Title", header->transform(), ui::Place::Fill(), std::move(title), 60);
  // The message keeps clear of the header and the button row. In the default card of 520 it spans
  // 160 to 380 from the bottom: the buttons end at 150 and the header begins at 386. A smaller
  // card height squeezes this area first.
  Text* body = Label("Message", card->transform(), {{0, 0}, {1, 1}, {0, 10}, {-100, -300}, {0.5f, 0.5f}},
                     std::move(message), 38, kMuted, TextAnchor::MiddleCenter, false);
  body->wrap = true;
  root->AddComponent<UiAnimation>()->duration = 0.25f;
  root->SetActive(false);
  return {root, &card->transform(), body};
}

// `x` is measured from the middle of the card's bottom edge to the middle of the button. Two
// buttons of the default width of 320 need at least 160 either way: the pairs at 170 leave a gap
// of 20, those at 190 a gap of 60.
Button* PopupButton(Popup& p, std::string name, std::string label, Color color, float x, float width = 320) {
  return MakeButton(std::move(name), *p.card, ui::Place::At({0.5f, 0}, {x, 40}, {width, 110}, {0.5f, 0}),
                    std::move(label), color);
}

void HideOnClick(Button* b, const Component* owner, GameObject* what) {
  OnClick(b, owner, [h = ObjectHandle(what)] {
    if (GameObject* o = h.get()) o->SetActive(false);
  });
}

// Working notes of the build, passed from one builder to the next. It lives on the stack of
// BuildMainMenuScene, so click actions must copy what they need out of it and not keep a
// reference. A field is null until its builder has run, which is what fixes the order of the calls
// there.
struct Menu {
  MainMenuManager* manager = nullptr;
  Transform* overlay = nullptr;
  Transform* popups = nullptr;
  GameObject* mainPanel = nullptr;
  GameObject* levelSelection = nullptr;
  LevelPanelsOpening* opening = nullptr;
  GameObject* aiPanel = nullptr;
  // One page for each of the first seven mode cards, by card number. The eighth card has no page
  // here and opens aiPanel.
  std::array<GameObject*, 7> pages{};
  std::array<Button*, 8> modeButtons{};
  Button* startBtn = nullptr;
  // Set by LevelGrid while it builds the Classic page; the tutorial's last pointer aims at this
  // button.
  Button* classicLevel1 = nullptr;
  GameObject* settingsPanel = nullptr;
  GameObject* dailyPanel = nullptr;
  GameObject* garagePanel = nullptr;
  GameObject* menuView = nullptr;
  ShowSelectedCar* showCars = nullptr;
};

// ---------------------------------------------------------------------------------------------
// [SECTION] 3D show room

MaterialPtr Emissive(std::string name, Color color, Color glow) {
  MaterialPtr m = MakeMaterial(std::move(name), color);
  m->emission = glow;
  return m;
}

// The show room, under one root ("MenuView", hidden while the garage is open): a floor, a turntable
// with the seven cars of which the selected one is shown, a sun, and the orbit camera on a pivot
// over the car. Returns the orbit.
Orbit* BuildShowRoom(Menu& m) {
  // These are scene-wide settings, not properties of the room's objects, so hiding MenuView does
  // not undo them.
  RenderSettings& look = RenderSettings::current();
  look.skyTopColor = {0.05f, 0.08f, 0.18f, 1};
  look.skyHorizonColor = {0.55f, 0.35f, 0.45f, 1};
  look.groundColor = {0.10f, 0.10f, 0.12f, 1};
  look.ambientSkyColor = {0.45f, 0.45f, 0.62f, 1};
  look.ambientGroundColor = {0.18f, 0.16f, 0.18f, 1};
  look.fog = true;
  look.fogColor = {0.30f, 0.22f, 0.32f, 1};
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
  asphalt->mainTextureScale = {20, 20};
  floor->AddComponent<MeshRenderer>(meshes::Plane(160, 160), std::vector<MaterialPtr>{asphalt});

  // Plate, glow ring and cars hang under the turntable and turn together at the rate set here. The
  // camera's pivot is a child of the root instead, so the view stays still while the car spins.
  GameObject* turntable = GameObject::Create("Turntable", root);
  auto* spin = turntable->AddComponent<RotateBehaviour>();
  spin->rotationAmount = {0, 8, 0};
  GameObject* plate = GameObject::Create("Plate", &turntable->transform());
  MaterialPtr metal = MakeMaterial("Plate", {0.16f, 0.17f, 0.20f, 1});
  metal->smoothness = 0.7f;
  plate->AddComponent<MeshRenderer>(meshes::Cylinder(3.4f, 0.16f, 64), std::vector<MaterialPtr>{metal});
  // Raised by half its height of 0.16, the plate rests on the floor with its top at 0.16, the
  // height at which the cars are placed further down. Changing the thickness means changing both
  // offsets.
  plate->transform().SetLocalPosition({0, 0.08f, 0});
  GameObject* ring = GameObject::Create("Glow", &turntable->transform());
  ring->AddComponent<MeshRenderer>(
      meshes::Cylinder(3.55f, 0.05f, 64),
      std::vector<MaterialPtr>{Emissive("Ring", {1, 0.55f, 0.12f, 1}, {1, 0.5f, 0.1f, 1})});
  // The ring is 0.15 wider in radius than the plate and lower, so it shows as a glowing rim. At
  // 0.03 with a height of 0.05 its underside stays 0.005 above the floor, which keeps the two
  // surfaces from coinciding.
  ring->transform().SetLocalPosition({0, 0.03f, 0});

  GameObject* shown = GameObject::Create("ShowCars", &turntable->transform());
  // Template, displayed car and name are all taken in car-number order, so entry i of `names`
  // belongs to the i-th car built under ShowCars.
  std::vector<ObjectHandle> templates = MenuCarTemplates();
  for (int car = 0; car < kCarCount; ++car) BuildDisplayCar(templates[size_t(car)].get(), car, shown->transform());
  m.showCars = shown->AddComponent<ShowSelectedCar>();
  for (int car = 0; car < kCarCount; ++car) m.showCars->names.push_back(garage_looks::CarName(car));
  shown->transform().SetLocalPosition({0, 0.16f, 0});
  // The car stands left of the orbit's centre, clear of the buttons on the right.
  turntable->transform().SetPosition({-1.3f, 0, 0});
  shown->transform().SetLocalEulerAngles({0, 215, 0});

  GameObject* pivot = GameObject::Create("CarPivot", root);
  pivot->transform().SetPosition({0, 0.9f, 0});
  GameObject* cameraObject = GameObject::Create("MenuCamera", &pivot->transform());
  cameraObject->SetTag("MainCamera");
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->fieldOfView = 45;
  // The camera is a child of the pivot and looks at the car from a distance of 7.5. The orbit is
  // returned so that BuildMainMenuScene can hand it to the drag area, which does not exist yet at
  // this point.
  auto* orbit = cameraObject->AddComponent<Orbit>();
  orbit->nGuiCam = camera;
  orbit->distance = 7.5f;
  orbit->yMinLimit = -5;
  orbit->yMaxLimit = 60;
  orbit->SetAngles(-25, 18);
  return orbit;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] The menu interface

const Component* Owner(const Menu& m) { return m.manager; }

// Needs the overlay, the manager and the settings panel. The gear button takes its handle to that
// panel while being wired, so BuildPopups has to run before this.
void BuildTopBar(Menu& m) {
  UiImage* bar = Box("TopBar", *m.overlay, {{0, 1}, {1, 1}, {0, 0}, {0, kTopStrip}, {0.5f, 1}}, kStrip);
  UiImage* pill =
      Box("CoinPill", bar->transform(), ui::Place::At({1, 0.5f}, {-170, 0}, {330, 86}, {1, 0.5f}), {0, 0, 0, 0.5f}, 43);
  Coin(pill->transform(), ui::Place::At({0, 0.5f}, {10, 0}, {66, 66}, {0, 0.5f}));
  Text* cash = Label("MainCashText", pill->transform(), ui::Place::Fill(), "0", 46);
  // The number fills the pill except for 84 units on the left, where the coin takes up 10 to 76,
  // and 18 on the right for the rounded end.
  cash->GetComponent<RectTransform>()->Stretch(84, 0, 18, 0);
  m.manager->MainCashText = cash;

  // Under the level panels' back buttons, which take its place while they are open.
  Button* quit = MakeButton("QuitBtn", bar->transform(), ui::Place::At({0, 0.5f}, {40, 0}, {200, 96}, {0, 0.5f}),
                            "EXIT", kRed, 38);
  OnClick(quit, Owner(m), [menu = Handle<MainMenuManager>(m.manager)] {
    if (menu) menu->Quitbtn();
  });

  Button* settings =
      MakeButton("SettingsBtn", bar->transform(), ui::Place::At({1, 0.5f}, {-40, 0}, {100, 100}, {1, 0.5f}), "\u2699",
                 kPanelLight, 60, 50);
  OnClick(settings, Owner(m), [panel = ObjectHandle(m.settingsPanel)] {
    if (GameObject* p = panel.get()) p->SetActive(true);
  });
}

// The play and daily buttons take their handles to the level selection and the daily panel here,
// so both must have been built. A handle taken from a null field would stay empty, and the button
// would then open nothing.
void BuildMainPanel(Menu& m) {
  RectTransform* panel = ui::CreateRect("MainPanel", *m.overlay, ui::Place::Fill());
  m.mainPanel = panel->gameObject();
  Transform& p = panel->transform();
  Title("Logo", p, ui::Place::At({0, 1}, {90, -kTopStrip - 30}, {900, 150}, {0, 1}), "CURBSIDE", 140,
        TextAnchor::MiddleLeft);
  Label("Tagline", p, ui::Place::At({0, 1}, {96, -kTopStrip - 180}, {900, 60}, {0, 1}), "PARK IT LIKE A PRO", 40,
        kMuted, TextAnchor::MiddleLeft);
  // Named by the show room's cars whenever they are shown.
  m.showCars->carName = Label("CarName", p, ui::Place::At({0.5f, 0}, {-260, 40}, {600, 60}, {0.5f, 0}), "", 40, kMuted);

  Button* play =
      MakeButton("StartBtn", p, ui::Place::At({1, 0}, {-80, 250}, {560, 170}, {1, 0}), "PLAY", kGreen, 84, 44);
  auto* breathe = play->gameObject()->AddComponent<UiAnimation>();
  breathe->pulse = true;
  Lift(play->gameObject(), kLiftedLayer);
  m.startBtn = play;
  // The main panel becomes the current panel first, so the level selection replaces it.
  OnClick(play, Owner(m),
          [menu = Handle<MainMenuManager>(m.manager), main = ObjectHandle(m.mainPanel),
           levels = ObjectHandle(m.levelSelection)] {
            if (!menu) return;
            menu->TurnOnPanel(main.get());
            menu->TurnOnPanel(levels.get());
          });

  // It has no click action yet: the garage panel is built later, and BuildGarageEntry finds this
  // button again through the manager's garrageBtn to wire it.
  Button* garage =
      MakeButton("garrageBtn", p, ui::Place::At({1, 0}, {-355, 90}, {285, 130}, {1, 0}), "GARAGE", kBlue, 48);
  Lift(garage->gameObject(), kLiftedLayer);
  Button* daily = MakeButton("DailyBtn", p, ui::Place::At({1, 0}, {-80, 90}, {260, 130}, {1, 0}), "DAILY", kPurple, 48);
  OnClick(daily, Owner(m), [panel = ObjectHandle(m.dailyPanel)] {
    if (GameObject* d = panel.get()) d->SetActive(true);
  });

  // Held down, the menu fades away to show the car.
  Button* view = MakeButton("ViewBtn", p, ui::Place::At({0, 0}, {80, 90}, {220, 110}, {0, 0}), "VIEW", kPanelLight, 40);
  view->onPressed.AddListener(Owner(m), [menu = Handle<MainMenuManager>(m.manager)] {
    if (menu) menu->OverlayProperties(true);
  });
  view->onReleased.AddListener(Owner(m), [menu = Handle<MainMenuManager>(m.manager)] {
    if (menu) menu->OverlayProperties(false);
  });

  m.manager->startBtn = play->gameObject();
  m.manager->garrageBtn = garage->gameObject();
}

// The best rating a level was finished with, along the bottom of its button.
void LevelStars(Button& button, int best) {
  // Stars are 38 wide at offsets of -42, 0 and 42, which leaves 4 between them. A rating of 2
  // lights the left two and leaves the third dark; a value above 3 simply lights all three.
  RectTransform* row = ui::CreateRect("Stars", button.transform(), ui::Place::At({0.5f, 0}, {0, 8}, {126, 38}, {0.5f, 0}));
  for (int i = 0; i < 3; ++i) {
    UiImage* star = ui::CreateImage("Star", row->transform(), ui::Place::At({0.5f, 0.5f}, {float(i - 1) * 42, 0}, {38, 38}),
                                    i < best ? Color{1.0f, 0.82f, 0.2f, 1} : Color{0, 0, 0, 0.35f});
    star->texture = content::art::StarIcon();
    star->preserveAspect = true;
    star->raycastTarget = false;
  }
}

// A grid of level buttons, 5 a row, for levels first..first+count-1, each row opened by progress.
// `lift` moves the grid up from the centre of its parent (room for a title above it).
void LevelGrid(Menu& m, Transform& parent, std::string_view mode, int first, int count, Color color,
               float lift) {
  // Progress is read once, when the grid is built. Colours, ticks, padlocks and stars show that
  // moment and change when the menu scene is built anew.
  int done = PlayerPrefs::GetInt(PrefKeys::ModeLevels(mode));
  constexpr int kColumns = 5;
  constexpr float kW = 200, kH = 140, kGapX = 36, kGapY = 24;
  // Whole rows are assumed: a count that is not a multiple of 5 would lose its remainder. For 20
  // levels there are 4 rows with a total height of 4 * 140 + 3 * 24 = 632.
  int rows = count / kColumns;
  float gridH = rows * kH + (rows - 1) * kGapY;
  for (int r = 0; r < rows; ++r) {
    // Row centres are counted down from the top of the grid, which is itself centred: with 4 rows
    // they fall at 246, 82, -82 and -246 before `lift` is added.
    float y = gridH / 2 - kH / 2 - r * (kH + kGapY);
    RectTransform* row =
        ui::CreateRect("Row" + std::to_string(r + 1), parent,
                       ui::Place::At({0.5f, 0.5f}, {0, y + lift}, {kColumns * kW + (kColumns - 1) * kGapX, kH}));
    // The number of levels before this row. In the grid that starts at 21, the second row gets 20
    // + 5 = 25 and holds levels 26 to 30, so a button's level is this value plus its place in the
    // row, counted from 1.
    row->gameObject()->AddComponent<LevelUnlocking>()->Addition = first - 1 + r * kColumns;
    for (int c = 0; c < kColumns; ++c) {
      int level = first + r * kColumns + c;
      // With 7 levels done, 1 to 7 are green and ticked, 8 has the mode's colour and pulses, and 9
      // onwards are grey with a padlock. The colour is just the picture; whether a button can be
      // pressed is kept in `interactable`.
      bool complete = level <= done;
      bool next = level == done + 1;
      Color face = complete ? kGreen : next ? color : kGrey;
      Button* b = MakeButton("Level" + std::to_string(level), row->transform(),
                             ui::Place::At({0, 0.5f}, {c * (kW + kGapX), 0}, {kW, kH}, {0, 0.5f}),
                             std::to_string(level), face, 64, 28);
      // Closed from the start, so that a level cannot be entered before its row's LevelUnlocking
      // has looked at the progress.
      b->interactable = false;
      if (complete) Label("Done", b->transform(), ui::Place::At({1, 1}, {-10, -8}, {50, 50}, {1, 1}), "\u2713", 40);
      // Levels beyond the next one wait for progress (LevelUnlocking opens them by the same rule).
      if (level > done + 1) Padlock("Lock", b->transform(), ui::Place::At({1, 1}, {-8, -8}, {52, 52}, {1, 1}));
      if (int best = PlayerPrefs::GetInt(PrefKeys::LevelStars(mode, level)); best > 0) LevelStars(*b, best);
      if (next) b->gameObject()->AddComponent<UiAnimation>()->pulse = true;
      if (mode == ModeNames::ClassicMode && level == 1) m.classicLevel1 = b;
      // The mode is copied into a string of the action's own, since `mode` is a view and the
      // action runs long after this call has returned.
      OnClick(b, Owner(m), [menu = Handle<MainMenuManager>(m.manager), level, mode = std::string(mode)] {
        if (menu) menu->SelectLevelOfMode(mode, level);
      });
    }
  }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Modes and levels

// The page of one mode: its title and its levels, in sets of 20 turned by LevelManager.
GameObject* BuildPage(Menu& m, Transform& pages, int number) {
  // `number` is the card's position in kModeCards. LevelGrid is called from here, so building page
  // 0 is also what fills in classicLevel1.
  const ModeCard& card = kModeCards[size_t(number)];
  UiImage* page = Box("Page" + std::string(card.mode), pages, ui::Place::Fill(), kPanel, 40, false);
  page->gameObject()->AddComponent<UiAnimation>()->SetEnabled(false);
  Transform& p = page->transform();
  Title("Title", p, {{0, 1}, {1, 1}, {0, -20}, {-80, 100}, {0.5f, 1}}, std::string(card.title) + " MODE", 64);
  RectTransform* setsRoot = ui::CreateRect("Sets", p, ui::Place::Fill());
  auto* info = setsRoot->gameObject()->AddComponent<LevelInfo>();
  // A mode of 40 levels gets two sets, 1 to 20 and 21 to 40, lying on top of one another; a mode
  // of 20 gets one. They are added to LevelInfo in order and the first is the one left visible.
  for (int set = 0; set * 20 < card.levels; ++set) {
    RectTransform* levels =
        ui::CreateRect("Levels" + std::to_string(set * 20 + 1), setsRoot->transform(), ui::Place::Fill());
    Label("Range", levels->transform(), {{0, 1}, {1, 1}, {0, -115}, {0, 50}, {0.5f, 1}},
          "LEVELS " + std::to_string(set * 20 + 1) + " - " + std::to_string(set * 20 + 20), 34, kMuted);
    // The negative lift moves the grid 70 below the centre, making room above for the mode's title
    // and the range line.
    LevelGrid(m, levels->transform(), card.mode, set * 20 + 1, 20, card.color, -70);
    levels->gameObject()->SetActive(set == 0);
    info->levels.push_back(levels->gameObject());
  }
  // A single set has nothing to turn to, so such a page gets neither arrows nor a LevelManager.
  if (info->levels.size() > 1) {
    auto* manager = page->gameObject()->AddComponent<LevelManager>();
    Button* forward =
        MakeButton("Forward", p, ui::Place::At({1, 0.5f}, {-24, -20}, {90, 180}, {1, 0.5f}), "\u25B6", kPanelLight, 50);
    Button* backward =
        MakeButton("Backward", p, ui::Place::At({0, 0.5f}, {24, -20}, {90, 180}, {0, 0.5f}), "\u25C0", kPanelLight, 50);
    // The page opens on its first set, so there is nothing to go back to yet.
    backward->gameObject()->SetActive(false);
    manager->forward = forward->gameObject();
    manager->backward = backward->gameObject();
    OnClick(forward, Owner(m), [h = Handle<LevelManager>(manager)] {
      if (h) h->Forward();
    });
    OnClick(backward, Owner(m), [h = Handle<LevelManager>(manager)] {
      if (h) h->Backward();
    });
  }
  page->gameObject()->SetActive(false);
  return page->gameObject();
}

// A card of the mode list: its colour, title, level count and progress.
Button* ModeButton(Menu& m, Transform& content, int number, float y) {
  const ModeCard& card = kModeCards[size_t(number)];
  Button* b = MakeButton(std::string(card.mode), content, {{0, 1}, {1, 1}, {0, y}, {-24, 96}, {0.5f, 1}}, "",
                         card.color, 40, 28);
  Transform& t = b->transform();
  // The button's built-in caption is centred and empty; it is switched off in favour of the
  // left-aligned name and progress line added below.
  t.Find("Text")->gameObject()->SetActive(false);
  // Clear of the padlock on the right; long names a little smaller.
  int nameSize = std::string_view(card.title).size() > 9 ? 32 : 38;
  Label("Name", t, {{0, 0.45f}, {1, 1}, {-22, -2}, {-156, -4}, {0.5f, 0.5f}}, card.title, nameSize, kText,
        TextAnchor::MiddleLeft);
  // Stored progress is capped at the card's level count for display, so 43 finished levels of 40
  // read "40 / 40 LEVELS".
  int done = PlayerPrefs::GetInt(PrefKeys::ModeLevels(card.mode));
  Label("Progress", t, {{0, 0}, {1, 0.45f}, {28, 8}, {-56, 0}, {0.5f, 0.5f}},
        std::to_string(std::min(done, card.levels)) + " / " + std::to_string(card.levels) + " LEVELS", 28,
        {1, 1, 1, 0.8f}, TextAnchor::MiddleLeft, false);
  auto* name = b->gameObject()->AddComponent<GetMyName>();
  // Shared by all mode cards and added before the actions of WireFreeMode, WireLockedMode and
  // BuildOpponentPanel, which put a second one on the same button.
  OnClick(b, Owner(m), [name = Handle<GetMyName>(name)] {
    if (name) name->Myname();
  });
  m.modeButtons[size_t(number)] = b;
  return b;
}

void WireFreeMode(Menu& m, int number) {
  // The card number doubles as the index into LevelPanels, which BuildLevelSelection fills in card
  // order.
  OnClick(m.modeButtons[size_t(number)], Owner(m), [opening = Handle<LevelPanelsOpening>(m.opening), number] {
    if (opening) opening->OpenLevels(number);
  });
}

// A lockable mode: its offer panel sells it; once unlocked the button opens its page.
void WireLockedMode(Menu& m, int number, int price) {
  // Runs after BuildLevelSelection, because it reads the mode's button, its page and the panel
  // opener. It builds the offer popup, gives its parts to a ModeLocker on the mode's button and
  // wires the buttons to that locker.
  const ModeCard& card = kModeCards[size_t(number)];
  Button* b = m.modeButtons[size_t(number)];
  Popup offer =
      MakePopup(std::string(card.mode) + "Offer", *m.popups, std::string(card.title) + " LOCKED", "", {1000, 600});
  offer.message->gameObject()->SetName("Note");
  // Decided once, while the menu is built: with an ad manager the buy button moves left to -170
  // beside the video button at 170, without one it stands alone in the middle.
  bool videoOffered = AdsManager_AdmobMediation::Instance() != nullptr;
  Button* buy = PopupButton(offer, "BuyBtn", "", kGreen, videoOffered ? -170 : 0);
  // The coin is added after the button's caption and has a text of its own, so this order keeps
  // the caption the first text found in the button.
  Coin(buy->transform(), ui::Place::At({0, 0.5f}, {26, 0}, {62, 62}, {0, 0.5f}));
  buy->transform().Find("Text")->gameObject()->GetComponent<RectTransform>()->Stretch(70, 0, 0, 0);
  Button* video = PopupButton(offer, "WatchAdBtn", "\u25B6 VIDEO", kOrange, 170);
  // Without an ad network there is no video to offer.
  video->gameObject()->SetActive(videoOffered);
  Button* close =
      MakeButton("CloseBtn", *offer.card, ui::Place::At({1, 1}, {-20, -24}, {90, 90}, {1, 1}), "\u2715", kRed, 44, 45);
  HideOnClick(close, Owner(m), offer.root);

  auto* locker = b->gameObject()->AddComponent<ModeLocker>();
  locker->NotiPanel = offer.root;
  locker->LevelPanel = m.pages[size_t(number)];
  // Its first text label (before the coin's mark) shows the price.
  locker->priceBtn = buy->gameObject();
  locker->Note = offer.message->gameObject();
  locker->ModePrice = price;
  locker->mode = card.mode;
  OnClick(buy, Owner(m), [h = Handle<ModeLocker>(locker)] {
    if (h) h->BuyMode();
  });
  OnClick(video, Owner(m), [h = Handle<ModeLocker>(locker)] {
    if (h) h->WatchAdForAllCars();
  });
  OnClick(b, Owner(m),
          [h = Handle<ModeLocker>(locker), opening = Handle<LevelPanelsOpening>(m.opening),
           page = ObjectHandle(m.pages[size_t(number)]), number] {
            if (!h) return;
            // CheckStatus runs first because the test below reads its outcome from the page: a
            // page still hidden means the mode is locked, and the tab then stays where it was.
            h->CheckStatus();
            // An unlocked mode's page is now shown: make it the page of the tab too.
            if (page && page->activeSelf() && opening) opening->OpenLevels(number);
          });
  m.manager->backClosesFirst.push_back(offer.root);
}

void BuildOpponentPanel(Menu& m) {
  // Opaque: the level selection it opens over must not show through between its buttons.
  UiImage* panel = Box("AiLevelPanel", *m.overlay, ui::Place::Fill(), {kDim.r, kDim.g, kDim.b, 1}, 0, false);
  // The panel stops below the top strip, so the coin balance and the settings button of the top
  // bar are not part of it. Its header parts are placed above its top edge.
  panel->GetComponent<RectTransform>()->Stretch(0, 0, 0, kTopStrip);
  m.aiPanel = panel->gameObject();
  Transform& p = panel->transform();
  // Its own top strip covers the level selection's header beneath.
  Box("HeaderStrip", p, {{0, 1}, {1, 1}, {0, kTopStrip}, {0, kTopStrip}, {0.5f, 1}}, {0.04f, 0.05f, 0.10f, 1}, 0,
      false);
  // Its top is 115 above the panel and it is 100 high, which leaves 15 free above and below it
  // within the strip of 130.
  Button* back = MakeButton("AiBackBtn", p, ui::Place::At({0, 1}, {40, kTopStrip - 15}, {220, 100}, {0, 1}),
                            "\u25C0 BACK", kPanelLight, 38);
  // Hiding the panel is enough to go back, since the level selection stays open underneath it.
  HideOnClick(back, Owner(m), panel->gameObject());
  Title("Title", p, ui::Place::At({0.5f, 1}, {-200, kTopStrip - 10}, {700, 110}, {0.5f, 1}), "VS MODE", 76);

  UiImage* card = Box("Card", p, ui::Place::Fill(), kPanel, 40, false);
  card->GetComponent<RectTransform>()->Stretch(60, 40, 60, 30);
  Transform& c = card->transform();
  Label("Hint", c, {{0, 1}, {1, 1}, {0, -30}, {-80, 50}, {0.5f, 1}}, "BEAT THE OPPONENT TO THE SPOT AND WIN THE BET",
        34, kMuted);
  UiImage* pill = Box("CoinPill", c, ui::Place::At({1, 1}, {-40, -100}, {300, 80}, {1, 1}), {0, 0, 0, 0.5f}, 40);
  Coin(pill->transform(), ui::Place::At({0, 0.5f}, {10, 0}, {60, 60}, {0, 0.5f}));
  Text* cash = Label("MainCashTextAi", pill->transform(), ui::Place::Fill(), "0", 42);
  cash->GetComponent<RectTransform>()->Stretch(78, 0, 16, 0);
  m.manager->MainCashTextAi = cash;

  // The bet strip: the chosen bet is the bright one.
  RectTransform* bets = ui::CreateRect("BetPanel", c, ui::Place::At({0, 1}, {60, -100}, {1100, 80}, {0, 1}));
  Label("BetLabel", bets->transform(), ui::Place::At({0, 0.5f}, {0, 0}, {160, 80}, {0, 0.5f}), "BET", 44, kGold,
        TextAnchor::MiddleLeft);
  std::vector<ObjectHandle> betButtons;
  // Buttons are 205 wide at steps of 225 after the 160 kept for the word BET. The strip of 1100
  // has room for four: a fifth would start at 1060 and run over its end.
  for (size_t i = 0; i < std::size(kBets); ++i) {
    Button* bet = MakeButton("Bet" + std::to_string(kBets[i]), bets->transform(),
                             ui::Place::At({0, 0.5f}, {160 + float(i) * 225, 0}, {205, 80}, {0, 0.5f}),
                             std::to_string(kBets[i]), kPanelLight, 40, 40);
    betButtons.push_back(bet->gameObject());
  }
  // A second pass, because the actions capture the whole list by value in order to repaint every
  // bet. Wired in the first pass, the first button would know of no bet but itself.
  for (size_t i = 0; i < betButtons.size(); ++i) {
    Button* bet = betButtons[i]->GetComponent<Button>();
    OnClick(bet, Owner(m), [menu = Handle<MainMenuManager>(m.manager), betButtons, amount = kBets[i]] {
      // The amount identifies the chosen button, so the values in kBets have to differ; two equal
      // ones would both turn gold.
      if (menu) menu->BetAmount(amount);
      for (size_t k = 0; k < betButtons.size(); ++k)
        if (GameObject* o = betButtons[k].get())
          o->GetComponent<UiImage>()->color = kBets[k] == amount ? kGold : kPanelLight;
    });
  }
  // The level grid sits under the strip.
  RectTransform* grid = ui::CreateRect("Levels", c, ui::Place::Fill());
  grid->Stretch(0, 0, 0, 160);
  // The opponent levels use the same grid and progress rule as the other modes. The lift is 0
  // because the strip above is already cut off by the inset of 160.
  LevelGrid(m, grid->transform(), ModeNames::MultiPlayerParking, 1, 20, kGold, 0);
  // Opening the panel picks the smallest bet when none is chosen yet.
  panel->gameObject()->SetActive(false);
  m.manager->backClosesFirst.push_back(panel->gameObject());
  OnClick(m.modeButtons[kMultiPlayerCard], Owner(m),
          [menu = Handle<MainMenuManager>(m.manager), panel = ObjectHandle(panel->gameObject()),
           first = betButtons.front()] {
            // A bet of zero or less means none is chosen. Invoking the first button's own click,
            // instead of setting the amount directly, updates the bet and the gold highlight
            // together.
            if (menu && MainMenuManager::CurrentBet <= 0)
              if (GameObject* b = first.get()) b->GetComponent<Button>()->onClick.Invoke();
            if (GameObject* o = panel.get()) o->SetActive(true);
            if (menu) menu->ShowCoins();
          });
}

void BuildLevelSelection(Menu& m) {
  UiImage* panel = Box("LevelSelection", *m.overlay, ui::Place::Fill(), kDim, 0, false);
  panel->GetComponent<RectTransform>()->Stretch(0, 0, 0, kTopStrip);
  GameObject* root = panel->gameObject();
  m.levelSelection = root;
  root->AddComponent<UiAnimation>()->fromScale = 0.95f;
  // Still null at this point, as the main panel is built after this one; BuildMainMenuScene sets
  // the field again once both exist.
  root->AddComponent<PanelInfo>()->PreviousPanel = m.mainPanel;
  Transform& p = panel->transform();

  // Child 0: the mode list; its content (child 0) is also the tab strip.
  UiImage* column =
      Box("ModeColumn", p, {{0, 0}, {0, 1}, {40 + 210, 0}, {420, -60}, {0.5f, 0.5f}}, {0, 0, 0, 0.35f}, 30, false);
  column->gameObject()->AddComponent<RectMask>();
  auto* scroll = column->gameObject()->AddComponent<ScrollRect>();
  scroll->horizontal = false;
  constexpr float kStep = 108;  // all eight cards fit the column, so every scroll offset is 0
  // Eight cards at steps of 108 plus 12 give a height of 876. A card is 96 high and the first
  // starts 12 down, so there are 12 units above, between and below them. A ninth card would change
  // the claim that no scrolling is needed.
  RectTransform* content = ui::CreateRect("Content", column->transform(),
                                          {{0, 1}, {1, 1}, {0, 0}, {0, kModeCards.size() * kStep + 12}, {0.5f, 1}});
  scroll->content = content;

  // Child 1: the header in the top strip.
  RectTransform* header = ui::CreateRect("Header", p, {{0, 1}, {1, 1}, {0, kTopStrip}, {0, kTopStrip}, {0.5f, 1}});
  Button* back = MakeButton("LevelsBackBtn", header->transform(),
                            ui::Place::At({0, 0.5f}, {40, 0}, {220, 100}, {0, 0.5f}), "\u25C0 BACK", kPanelLight, 38);
  OnClick(back, Owner(m), [menu = Handle<MainMenuManager>(m.manager)] {
    if (menu) menu->Back();
  });
  Title("Title", header->transform(), ui::Place::At({0.5f, 0.5f}, {-200, 0}, {800, 110}), "SELECT LEVEL", 72);

  // Child 2: the pages, one per mode.
  RectTransform* pages = ui::CreateRect("Pages", p, ui::Place::Fill());
  // The mode column spans 40 to 460 from the left, so starting the pages at 500 leaves a gap of 40
  // between the two.
  pages->Stretch(500, 40, 40, 30);
  m.opening = root->AddComponent<LevelPanelsOpening>();
  // Seven pages for eight cards: the last card has its own panel. Pages are added to LevelPanels
  // in card order, since OpenLevels is called with the card number.
  for (int i = 0; i < 7; ++i) {
    m.pages[size_t(i)] = BuildPage(m, pages->transform(), i);
    m.opening->LevelPanels.push_back(m.pages[size_t(i)]);
  }

  // The mode buttons, with the scroll offset that brings each into view (0: they all fit).
  for (int i = 0; i < int(kModeCards.size()); ++i)
    ModeButton(m, content->transform(), i, -12 - i * kStep)->GetComponent<GetMyName>()->savedypos = 0;
  // The highlight is a child of the first card and reaches 8 units beyond it on each side.
  // LevelPanelsOpening receives it together with that card's button.
  UiImage* highlight = Box("HighlightedImg", m.modeButtons[0]->transform(), ui::Place::Fill(-8), {1, 1, 1, 0.22f}, 36);
  Box("Accent", highlight->transform(), {{0, 0}, {0, 1}, {10, 0}, {14, -36}, {0, 0.5f}}, kGold, 7);
  m.opening->HighlightedImg = highlight->gameObject();
  m.opening->ClassicModeBtn = m.modeButtons[0]->gameObject();
  m.opening->Content = content->gameObject();
  Lift(m.modeButtons[0]->gameObject(), kLiftedLayer);

  // The first level's button is lifted for the tutorial's last pointer until the tutorial is over.
  if (m.classicLevel1) {
    // Found while page 0 was being built, so this has to come after the loop over the pages.
    Lift(m.classicLevel1->gameObject(), kLiftedLayer);
    m.pages[0]->AddComponent<SortingManager>()->TheBtn = m.classicLevel1->gameObject();
  }

  // Locks of the menu, and of earlier releases' keys.
  for (int i : {0, 1, 2, 5, 6}) WireFreeMode(m, i);
  // Cards 3 and 4 are left out of the free modes above and wired by WireLocks. The same two
  // padlocks go to the manager and to CheckUnlockModes, so both act on one picture per mode.
  GameObject* timerLock = Padlock("TimerModelockimg", m.modeButtons[3]->transform(),
                                  ui::Place::At({1, 0.5f}, {-20, 0}, {78, 78}, {1, 0.5f}));
  GameObject* snowLock = Padlock("SnowModelockimg", m.modeButtons[4]->transform(),
                                 ui::Place::At({1, 0.5f}, {-20, 0}, {78, 78}, {1, 0.5f}));
  m.manager->TimerModelockimg = timerLock;
  m.manager->SnowModelockimg = snowLock;
  auto* legacy = column->gameObject()->AddComponent<CheckUnlockModes>();
  legacy->TimerModeLock = timerLock;
  legacy->SnowModeLock = snowLock;
  root->SetActive(false);
}

void WireLocks(Menu& m) {
  // The numbers are positions in kModeCards and must agree with the padlocks that
  // BuildLevelSelection puts on the same two cards.
  WireLockedMode(m, 3, kTimeAttackModePrice);
  WireLockedMode(m, 4, kSnowModePrice);

  // The opponent mode: a lock over its button until ten levels of a mode are done.
  Button* multi = m.modeButtons[kMultiPlayerCard];
  Popup notYet = MakePopup("MultiNotYetPanel", *m.popups, "VS MODE LOCKED",
                           "Complete 10 levels in any mode to race an opponent for coins.");
  HideOnClick(PopupButton(notYet, "OkBtn", "OK", kGreen, 0), Owner(m), notYet.root);
  m.manager->backClosesFirst.push_back(notYet.root);
  // A see-through button over the whole card: while it is shown it takes the tap in place of the
  // card, whose own actions then do not run.
  Button* lock =
      MakeButton("MultiLock", multi->transform(), ui::Place::Fill(), "", {0.05f, 0.05f, 0.08f, 0.55f}, 30, 30);
  lock->transform().Find("Text")->gameObject()->SetActive(false);
  Padlock("Padlock", lock->transform(), ui::Place::At({1, 0.5f}, {-20, 0}, {78, 78}, {1, 0.5f}));
  auto* locking = lock->gameObject()->AddComponent<MultiLocking>();
  locking->NotiPanel = notYet.root;
  locking->AiLevelPanle = m.aiPanel;
  OnClick(lock, Owner(m),
          [name = Handle<GetMyName>(multi->GetComponent<GetMyName>()), locking = Handle<MultiLocking>(locking),
           menu = Handle<MainMenuManager>(m.manager)] {
            // Because the card's own click is covered, this repeats its steps: the mode's name is
            // passed on first, a bet is set when there is none, and chekLock follows. It has both
            // the notice and the opponent panel at hand.
            if (name) name->Myname();
            if (menu && MainMenuManager::CurrentBet <= 0) menu->BetAmount(kBets[0]);
            if (locking) locking->chekLock();
            if (menu) menu->ShowCoins();
          });
  // Placed on the card and not on the lock, because a component on the lock would become inactive
  // along with it.
  multi->gameObject()->AddComponent<CheckMultiplayerUnlock>()->MultiplayerLock = lock->gameObject();
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Popups

void BuildPopups(Menu& m) {
  // These popups come first in the build: the top bar and the main panel wire buttons to the
  // settings and daily panels made here. All of them go under the Popups node, which must already
  // exist.
  Popup less = MakePopup("LessCoinsPopup", *m.popups, "NOT ENOUGH COINS", "Finish levels to earn 50 coins each.");
  HideOnClick(PopupButton(less, "OkBtn", "OK", kGreen, 0), Owner(m), less.root);
  m.manager->LessCoinsPopup = less.root;

  Popup noBet = MakePopup("NoCoinAiPanel", *m.popups, "NOT ENOUGH COINS",
                          "Your coins do not cover this bet. Choose a smaller bet or earn coins in the other modes.");
  HideOnClick(PopupButton(noBet, "OkBtn", "OK", kGreen, 0), Owner(m), noBet.root);
  m.manager->NoCoinAiPanel = noBet.root;

  m.settingsPanel = BuildMenuSettingsPanel(*m.popups);

  // The daily-reward strip.
  Popup daily = MakePopup("DailyRewardPanel", *m.popups, "DAILY REWARD", "", {1500, 620});
  // Empty and hidden, as the row of day tiles takes the place of the message.
  daily.message->gameObject()->SetActive(false);
  m.dailyPanel = daily.root;
  auto* strip = daily.root->AddComponent<DailyRewardHandler>();
  RectTransform* days = ui::CreateRect("Day", *daily.card, ui::Place::At({0.5f, 0.5f}, {0, 20}, {1400, 240}));
  // Tiles of 190 at steps of 200, starting at 5, fill the row of 1400 evenly: the seventh runs
  // from 1205 to 1395. Its gift is gold instead of purple.
  for (int d = 0; d < 7; ++d) {
    UiImage* tile = Box("Day" + std::to_string(d + 1), days->transform(),
                        ui::Place::At({0, 0.5f}, {float(d) * 200 + 5, 0}, {190, 230}, {0, 0.5f}), kPanelLight, 24);
    Label("Name", tile->transform(), {{0, 1}, {1, 1}, {0, -12}, {0, 50}, {0.5f, 1}}, "DAY " + std::to_string(d + 1),
          34);
    UiImage* gift =
        Box("Gift", tile->transform(), ui::Place::At({0.5f, 0.5f}, {0, -20}, {90, 80}), d == 6 ? kGold : kPurple, 12);
    Box("Ribbon", gift->transform(), ui::Place::Anchors({0.42f, 0}, {0.58f, 1}), kGold, 0);
    Box("Lid", gift->transform(), {{0, 1}, {1, 1}, {0, 6}, {14, 22}, {0.5f, 1}}, d == 6 ? kGold : kPurple, 6);
    UiImage* border = Box("YellowBorder", tile->transform(), ui::Place::Fill(-8), {1, 0.8f, 0.2f, 0.35f}, 30);
    border->gameObject()->SetActive(false);
    UiImage* clock =
        Box("TimerClock", tile->transform(), ui::Place::At({1, 0}, {-10, 10}, {56, 56}, {1, 0}), kText, 28);
    UiImage* hand = Box("Hand", clock->transform(), ui::Place::At({0.5f, 0.5f}, {0, 8}, {6, 22}), kPanel, 3);
    hand->transform().SetLocalEulerAngles({0, 0, -30});
    Box("Hub", clock->transform(), ui::Place::At({0.5f, 0.5f}, {0, 0}, {10, 10}), kPanel, 5);
    clock->gameObject()->SetActive(false);
    // Borders and clocks are added in day order, so index d belongs to day d + 1. Both start
    // hidden, and the handler on the popup's root holds the lists.
    strip->YellowBorders.push_back(border->gameObject());
    strip->TimerClocks.push_back(clock->gameObject());
  }
  strip->Day = days->gameObject();
  Button* claim = PopupButton(daily, "ClaimBtn", "CLAIM", kGreen, -190);
  claim->gameObject()->AddComponent<UiAnimation>()->pulse = true;
  strip->rewardBtn = claim->gameObject();
  OnClick(claim, Owner(m), [h = Handle<DailyRewardHandler>(strip)] {
    if (h) h->claimReward();
  });
  HideOnClick(PopupButton(daily, "CloseBtn", "CLOSE", kPanelLight, 190), Owner(m), daily.root);

  // The opponent search, shown while the opponent level loads.
  Popup search = MakePopup("AiloadingPanel", *m.popups, "FINDING AN OPPONENT", "", {900, 600});
  search.message->gameObject()->SetActive(false);
  // A square of 200 with a corner radius of 100, hence round. RandomAvatat sits on this image and
  // is given the stake label, the names and the face pictures below.
  UiImage* avatar = Box("Avatar", *search.card, ui::Place::At({0.5f, 0.5f}, {0, 10}, {200, 200}), kText, 100);
  auto* random = avatar->gameObject()->AddComponent<RandomAvatat>();
  Label("AiName", avatar->transform(), ui::Place::At({0.5f, 0}, {0, -20}, {600, 60}, {0.5f, 1}), "", 44);
  UiImage* stake =
      Box("Stake", *search.card, ui::Place::At({0.5f, 0}, {0, 50}, {360, 80}, {0.5f, 0}), {0, 0, 0, 0.5f}, 40);
  Coin(stake->transform(), ui::Place::At({0, 0.5f}, {10, 0}, {60, 60}, {0, 0.5f}));
  Text* betText = Label("BettingText", stake->transform(), ui::Place::Fill(), "0", 44);
  betText->GetComponent<RectTransform>()->Stretch(76, 0, 16, 0);
  random->BettingText = betText;
  random->Ainames = {"ACE", "BLAZE", "NOVA", "RIDER", "TURBO", "VIPER", "ZED", "ORBIT", "DRIFT", "MAVERICK"};
  for (int i = 0; i < 8; ++i) {
    // Simple face pictures: a coloured disc with two eyes.
    auto face = std::make_shared<Image>(64, 64, Rgba8{0, 0, 0, 0});
    // The factors spread the eight colours apart while the remainders keep them within a byte:
    // face 0 is (120, 90, 60) and face 7 is (225, 109, 111).
    Rgba8 skin{uint8_t(120 + i * 15), uint8_t(90 + (i * 37) % 120), uint8_t(60 + (i * 53) % 160), 255};
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        // 31.5 is the middle of pixels 0 to 63. With a radius of 31 the disc stays inside the
        // picture and the corners keep their transparent fill.
        float dx = float(x) - 31.5f, dy = float(y) - 31.5f;
        if (dx * dx + dy * dy < 31 * 31) face->SetPixel(x, y, skin);
        // Eyes and mouth are set after the disc's colour for the same pixel, so they overwrite it.
        // An eye is a dot of radius 4.
        for (float ex : {20.0f, 43.0f})
          if ((float(x) - ex) * (float(x) - ex) + (float(y) - 26) * (float(y) - 26) < 16)
            face->SetPixel(x, y, {20, 20, 30, 255});
        if (y > 40 && y < 45 && x > 20 && x < 44) face->SetPixel(x, y, {60, 20, 20, 255});
      }
    face->MarkChanged();
    random->avatars.push_back(face);
  }
  m.manager->AiloadingPanel = search.root;

  // The quit panel.
  Popup quit = MakePopup("QuitPanel", *m.popups, "QUIT GAME?", "Your coins and progress are saved.");
  // Neither answer hides the panel here: both go through the manager, which is given the panel
  // below.
  quit.root->AddComponent<QuitPanelManager>();
  OnClick(PopupButton(quit, "YesBtn", "YES", kRed, -190), Owner(m), [menu = Handle<MainMenuManager>(m.manager)] {
    if (menu) menu->Endgame();
  });
  OnClick(PopupButton(quit, "NoBtn", "NO", kGreen, 190), Owner(m), [menu = Handle<MainMenuManager>(m.manager)] {
    if (menu) menu->noArkamkiGamechalnydo();
  });
  m.manager->quitPanel = quit.root;

  // The quit panel and the opponent search are left out of this list; the manager knows them
  // through fields of their own. Other builders add their panels to it later.
  for (GameObject* o : {less.root, noBet.root, m.settingsPanel, daily.root})
    m.manager->backClosesFirst.push_back(o);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Tutorial

void BuildTutorial(Menu& m) {
  // The dimming takes touches, so while it is shown the menu elements that remain within reach are
  // those lifted above it: the play and garage buttons, the Classic card and its first level.
  UiImage* dim = Box("TutorialPanel", *m.overlay, ui::Place::Fill(), {0, 0, 0, 0.6f}, 0, false);
  Transform& t = dim->transform();
  Label("Hint", t, ui::Place::At({1, 0}, {-80, 450}, {1000, 70}, {1, 0}), "TAP PLAY FOR YOUR FIRST PARKING!", 44, kText,
        TextAnchor::MiddleRight);
  // Beside the play button, beside the Classic mode card, above the first level's button.
  GameObject* startGesture =
      Pointer("StartGesture", t, ui::Place::At({1, 0}, {-720, 335}, {130, 130}, {0.5f, 0.5f}), "\u25B6");
  GameObject* levelGesture =
      Pointer("LevelGesture", t, ui::Place::At({0, 1}, {540, -215}, {130, 130}, {0.5f, 0.5f}), "\u25C0");
  GameObject* nextGesture =
      Pointer("NextGesture", t, ui::Place::At({0, 1}, {718, -225}, {130, 130}, {0.5f, 0.5f}), "\u25BC");
  // The first step points at the play button; the other two pointers wait for their turn under
  // TutorialManager.
  levelGesture->SetActive(false);
  nextGesture->SetActive(false);
  Lift(startGesture, kLiftedLayer + 1);
  Lift(levelGesture, kLiftedLayer + 1);
  Lift(nextGesture, kLiftedLayer + 1);
  auto* tutorial = dim->gameObject()->AddComponent<TutorialManager>();
  tutorial->StartBtn = m.startBtn->gameObject();
  tutorial->ClassicModeBtn = m.modeButtons[0]->gameObject();
  tutorial->StartGesture = startGesture;
  tutorial->LevelGesture = levelGesture;
  tutorial->NextGesture = nextGesture;
  dim->gameObject()->SetActive(false);
  m.manager->TutorialPanel = dim->gameObject();

  // It has an object of its own because the tutorial panel starts inactive, and a component on
  // that panel would be inactive with it.
  auto* order = GameObject::Create("Tutorialhandler")->AddComponent<Tutorialhandler>();
  order->tutorial = dim->gameObject();
  // Looked up by name and used at once, so BuildTopBar must have run and the name has to stay
  // "TopBar".
  order->topbar = m.overlay->Find("TopBar")->gameObject();
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Garage entry

// The garage and the menu's way in: the garage button opens its panel in place of the main panel.
void BuildGarageEntry(Menu& m) {
  // Needs the show room, the main panel and the tutorial panel, since their pointers are copied
  // into the links. Built before the tutorial, the list of what the garage hides would hold a null
  // in its place.
  GarageLinks links;
  links.overlay = m.overlay;
  links.menu = m.manager;
  links.mainPanel = m.mainPanel;
  links.hiddenWhileOpen = {m.menuView, m.manager->TutorialPanel};
  links.carTemplates = MenuCarTemplates();
  m.garagePanel = BuildGarage(links);
  Button* garage = m.manager->garrageBtn->GetComponent<Button>();
  // The main panel becomes the current panel first, so the garage replaces it and back returns to it.
  OnClick(garage, Owner(m),
          [menu = Handle<MainMenuManager>(m.manager), main = ObjectHandle(m.mainPanel), panel = ObjectHandle(m.garagePanel)] {
            if (!menu) return;
            menu->TurnOnPanel(main.get());
            menu->TurnOnPanel(panel.get());
          });
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] The scene

std::vector<ObjectHandle> MenuCarTemplates() {
  // Kept for the whole process, so that the show room, the manager and the garage share one set of
  // car templates. Callers receive a copy of the handles, not new cars.
  static std::vector<ObjectHandle> templates;
  // Handles kept from an earlier engine of the process (tests run several) read as gone, or as
  // some other object: only the engine's own car templates count.
  bool alive = templates.size() == size_t(kCarCount);
  // One bad entry is enough to stop the loop and have the whole set made anew. The name is
  // compared with the position, so index 3 must hold "Car3".
  for (int car = 0; alive && car < kCarCount; ++car) {
    GameObject* t = templates[size_t(car)].get();
    alive = t && t->isTemplate() && t->name() == "Car" + std::to_string(car);
  }
  if (!alive) {
    // The list is emptied first, so old and new handles do not mix and the index stays equal to
    // the car number.
    templates.clear();
    for (int car = 0; car < kCarCount; ++car) templates.push_back(LevelCarTemplate(car));
  }
  return templates;
}

GameObject* BuildMenuSettingsPanel(Transform& parent) {
  GameObject* panel = BuildSettingsPanel(parent).panel;
  // The shared settings panel has no layer of its own here, so it is lifted like the other popups
  // and covers the tutorial's dimming.
  Lift(panel, kPopupLayer);
  return panel;
}

// Builds the parts in order of need: what a builder wires to must exist before it runs. Draw order
// is a separate matter and is set at the end by moving the overlay's children.
void BuildMainMenuScene() {
  Menu m;
  Orbit* orbit = BuildShowRoom(m);
  BuildSoundsManager("music_menu");

  // The cars are added in number order from the same templates the show room has just used.
  m.manager = GameObject::Create("MainMenuManager")->AddComponent<MainMenuManager>();
  for (const ObjectHandle& car : MenuCarTemplates()) m.manager->Cars.push_back(car);

  Canvas* canvas = ui::CreateCanvas("MainOverlay");
  canvas->gameObject()->AddComponent<CanvasGroup>();
  m.manager->MainOverlay = canvas->gameObject();
  m.overlay = &canvas->transform();

  // Sibling order is draw order: drag area, main panel, top bar (index 2, moved by the tutorial),
  // level selection, opponent panel, garage, popups, tutorial.
  UiImage* drag = Box("DragArea", *m.overlay, ui::Place::Fill(), {0, 0, 0, 0}, 0, false);
  drag->gameObject()->AddComponent<UI_Drag>()->Cam = orbit;
  // Created early because BuildPopups fills it; its place among the siblings is corrected at the
  // end.
  RectTransform* popups = ui::CreateRect("Popups", *m.overlay, ui::Place::Fill());
  m.popups = &popups->transform();

  BuildPopups(m);
  BuildTopBar(m);
  BuildLevelSelection(m);  // before the main panel, which opens it
  BuildMainPanel(m);
  // Completes the link that was null when the level selection was built, so that back has the main
  // panel to return to.
  m.levelSelection->GetComponent<PanelInfo>()->PreviousPanel = m.mainPanel;
  // Comes after the level selection, whose mode buttons it wires, and before WireLocks, which
  // hands the opponent panel to the lock on the last card.
  BuildOpponentPanel(m);
  WireLocks(m);
  BuildTutorial(m);
  BuildMenuServices(*m.overlay);
  BuildGarageEntry(m);
  PlaceMenuAdHooks(*m.overlay);

  // Final order of the overlay's children.
  m.overlay->Find("DragArea")->SetSiblingIndex(0);
  // Indices are given from the lowest up, so placing one child does not shift those already
  // placed. Anything else the builders put on the overlay ends up between the garage panel and the
  // popups.
  m.mainPanel->transform().SetSiblingIndex(1);
  m.overlay->Find("TopBar")->SetSiblingIndex(2);
  m.levelSelection->transform().SetSiblingIndex(3);
  m.aiPanel->transform().SetSiblingIndex(4);
  m.garagePanel->transform().SetSiblingIndex(5);
  popups->transform().SetAsLastSibling();
  // Last of all, so the dimming covers the rest of the overlay, the top bar included. Popups still
  // appear over it, because their own layer of 20 counts for more than the sibling order.
  m.manager->TutorialPanel->transform().SetAsLastSibling();
}

}  // namespace content
