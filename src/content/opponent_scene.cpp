/*
 * Builds the opponent side of a level and connects it by filling the public fields of the
 * components that run it. BuildOpponentSetUp creates the hidden cars, the selection panel and the
 * countdown, then the manager object with AiManager and AiStartSignal. The gantry builder needs
 * that signal, and the race HUD needs the panel's avatar, so both run after these exist. Interface
 * parts are siblings on one canvas, so the order in which they are created, and finally moved,
 * decides what covers what.
 */
#include "content/opponent_scene.h"

#include <cmath>

#include "content/car_visuals.h"
#include "content/cars.h"
#include "content/mesh_kit.h"
#include "content/ui_style.h"
#include "level/AiCollision.h"
#include "level/AiManager.h"
#include "level/AiStartSignal.h"
#include "level/OpponentHandler.h"
#include "level/RaceProgress.h"
#include "menu/MainMenuManager.h"
#include "platform/ui_build.h"
#include "platform/ui_widgets.h"
#include "platform/vehicle.h"

using engine::GameObject;
namespace ui = engine::ui;

namespace content {

namespace {

// A driver's portrait: a helmet-less head and shoulders on a coloured ground, in a round frame;
// `k` varies the skin, the hair, the shirt and the ground.
std::shared_ptr<const engine::Image> Portrait(int k) {
  // Paints pixel by pixel on a 96 by 96 image with y growing downwards. Each shape simply
  // overwrites the colour chosen before it, so the order of the tests is the order of the layers.
  constexpr int n = 96;
  const engine::Rgba8 grounds[] = {{230, 76, 76, 255}, {76, 153, 242, 255}, {90, 204, 102, 255}, {242, 191, 51, 255}, {178, 102, 230, 255}};
  const engine::Rgba8 skins[] = {{241, 204, 170, 255}, {198, 140, 100, 255}, {120, 80, 55, 255}, {226, 178, 140, 255}, {160, 110, 80, 255}};
  const engine::Rgba8 hairs[] = {{40, 28, 20, 255}, {210, 170, 90, 255}, {20, 20, 24, 255}, {150, 60, 30, 255}, {90, 60, 40, 255}};
  const engine::Rgba8 shirts[] = {{30, 40, 60, 255}, {240, 240, 240, 255}, {200, 40, 40, 255}, {40, 120, 70, 255}, {250, 200, 40, 255}};
  // The multipliers 3 and 2 share no factor with 5, so k from 0 to 4 visits each entry of each
  // table once, in a different order per table. For k = 2 this gives ground 2, skin 6 % 5 = 1,
  // hair 5 % 5 = 0 and shirt 4. k must not be negative, as the remainder would then be a negative
  // index.
  engine::Rgba8 ground = grounds[k % 5], skin = skins[(k * 3) % 5], hair = hairs[(k * 2 + 1) % 5], shirt = shirts[(k + 2) % 5];
  auto img = std::make_shared<engine::Image>(n, n, engine::Rgba8{0, 0, 0, 0});
  auto in = [](float x, float y, float cx, float cy, float rx, float ry) {
    float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1;
  };
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Sampling at the pixel's centre keeps the shapes symmetrical about 48, the middle of the
      // image.
      float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
      // Pixels outside the disc keep the transparent colour the image was created with, which is
      // what makes the portrait round.
      if (!in(fx, fy, 48, 48, 47, 47)) continue;
      engine::Rgba8 c = ground;
      if (in(fx, fy, 48, 100, 36, 28)) c = shirt;                        // shoulders
      if (fy > 56 && fy < 74 && std::abs(fx - 48) < 8) c = skin;         // neck
      if (in(fx, fy, 48, 44, 19, 23)) c = skin;                          // face
      // The hair ellipse reaches down to y = 48 and would cover the face at eye level, so it is
      // cut off at a hairline: y = 36 for even k and y = 39 for odd k.
      if (in(fx, fy, 48, 33, 21, 15) && fy < 36 + (k % 2) * 3) c = hair;  // hair
      if (in(fx, fy, 40, 45, 2.6f, 3) || in(fx, fy, 56, 45, 2.6f, 3)) c = {30, 30, 40, 255};
      if (fy > 55 && fy < 58 && std::abs(fx - 48) < 6) c = {150, 60, 60, 255};  // mouth
      // Tested last so that the ring between radius 44 and 47 also covers the shoulders, which run
      // past the edge of the disc.
      if (!in(fx, fy, 48, 48, 44, 44)) c = {255, 255, 255, 255};               // the frame
      img->SetPixel(x, y, c);
    }
  img->MarkChanged();
  return img;
}

// The start gantry over the grid, outside the lot's walls: three red lamps lit with the count and a
// row of green ones at "GO!".
void BuildStartGantry(AiStartSignal& signal) {
  auto* gantry = GameObject::Create("StartLights");
  gantry->transform().SetPosition({0, 0, 7});
  content::MeshKit frame;
  // The posts stand 33 apart from centre to centre and are 0.5 thick, so the beam's length of 33.5
  // reaches their outer edges.
  for (float x : {-16.5f, 16.5f}) frame.Box({x, 3.2f, 0}, {0.5f, 6.4f, 0.5f}, {0.25f, 0.26f, 0.3f, 1});
  frame.Box({0, 6.4f, 0}, {33.5f, 0.6f, 0.6f}, {0.25f, 0.26f, 0.3f, 1});
  // The housings sit at x = -2.4, 0 and 2.4. The lamps below repeat this formula and the height
  // 5.6, so a change here must be made there too.
  for (int i = 0; i < 3; ++i) frame.Box({-2.4f + 2.4f * float(i), 5.6f, -0.2f}, {1.6f, 1.2f, 0.4f}, {0.06f, 0.06f, 0.07f, 1});
  gantry->AddComponent<engine::MeshRenderer>(frame.Take(), std::vector<engine::MaterialPtr>{engine::MakeMaterial("Gantry", {1, 1, 1, 1})});
  // The lamp's place is baked into its mesh while its object stays at the gantry's origin. A lamp
  // can therefore change parent without moving, as long as the new parent has no offset of its
  // own. Every lamp starts switched off.
  auto lamp = [&](const char* name, float x, engine::Color c) {
    auto* o = GameObject::Create(name, &gantry->transform());
    content::MeshKit kit;
    kit.Sphere({x, 5.6f, -0.42f}, {0.42f, 0.42f, 0.12f}, c);
    o->AddComponent<engine::MeshRenderer>(kit.Take(), std::vector<engine::MaterialPtr>{engine::MakeMaterial(name, {1, 1, 1, 1}, engine::Shading::Unlit)})
        ->castShadows = false;
    o->SetActive(false);
    return o;
  };
  for (int i = 0; i < 3; ++i) signal.redLamps.push_back(lamp("RedLamp", -2.4f + 2.4f * float(i), {1.0f, 0.12f, 0.08f, 1}));
  auto* green = GameObject::Create("GreenLamps", &gantry->transform());
  green->SetActive(false);
  for (int i = 0; i < 3; ++i) {
    GameObject* g = lamp("GreenLamp", -2.4f + 2.4f * float(i), {0.2f, 1.0f, 0.3f, 1});
    // The lamp is created under the gantry and moved here, then made active itself. It still
    // doesn't show, because its parent is inactive; switching on that one parent lights all three
    // at once.
    g->transform().SetParent(&green->transform(), false);
    g->SetActive(true);
  }
  signal.greenLamps = green;
}

// The race bar at the bottom between the wheel and the pedals (both cars on their way to the flag)
// and the rival's card at the top right: the face, the name and the bet. Drawn just above the HUD,
// under the opponent search and the panels.
void BuildRaceHud(engine::Transform& canvas, GameObject* panelFace) {
  // The length of the track, shared by the flag's position and RaceProgress::barWidth, so the
  // three must stay in step. The bar is 80 wider to leave 40 at each end: markers start centred at
  // -280 and, being 56 wide, reach -308 inside an edge at -320.
  const float width = 560;
  engine::UiImage* bar = ui::CreateImage("RaceBar", canvas, ui::Place::At({0.5f, 0}, {0, 150}, {width + 80, 56}, {0.5f, 0}),
                                         {0.04f, 0.06f, 0.09f, 0.65f}, 28);
  // Like the other parts of this HUD, the bar takes no pointer input, so it can't swallow touches
  // meant for the controls.
  bar->raycastTarget = false;
  engine::UiImage* track = ui::CreateImage("Track", bar->transform(), ui::Place::At({0.5f, 0.5f}, {0, 0}, {width, 8}), {1, 1, 1, 0.35f}, 4);
  track->raycastTarget = false;
  engine::UiImage* flag = ui::CreateImage("Flag", bar->transform(), ui::Place::At({0.5f, 0.5f}, {width * 0.5f + 4, 0}, {30, 30}), content::style::kGold, 4);
  flag->raycastTarget = false;
  // The rival on the bar's upper half, the player on its lower half: side by side at the start.
  auto marker = [&](const char* name, engine::Color c, const char* caption, float y) {
    engine::UiImage* m = ui::CreateImage(name, bar->transform(), ui::Place::At({0.5f, 0.5f}, {-width * 0.5f, y}, {56, 28}), c, 14);
    m->raycastTarget = false;
    ui::CreateText("Label", m->transform(), ui::Place::Fill(), caption, 18, {1, 1, 1, 1}, engine::TextAnchor::MiddleCenter, true)->raycastTarget = false;
    return m->gameObject();
  };
  auto* progress = bar->gameObject()->AddComponent<RaceProgress>();
  progress->barWidth = width;
  // Markers are 28 high and centred at 14 and -14, so they fill the bar's height of 56 without
  // overlapping, even when both cars are level.
  progress->rival = marker("RivalMarker", {0.90f, 0.25f, 0.20f, 1}, "AI", 14);
  progress->you = marker("YouMarker", {0.20f, 0.55f, 1.0f, 1}, "YOU", -14);

  engine::UiImage* card = ui::CreateImage("RivalCard", canvas, ui::Place::At({1, 1}, {-36, -32}, {400, 132}, {1, 1}), {0.04f, 0.06f, 0.09f, 0.7f}, 30);
  card->raycastTarget = false;
  engine::UiImage* face = ui::CreateImage("Face", card->transform(), ui::Place::At({0, 0.5f}, {14, 0}, {104, 104}, {0, 0.5f}), {1, 1, 1, 1}, 52);
  face->raycastTarget = false;
  ui::CreateText("Caption", card->transform(), ui::Place::Anchors({0.32f, 0.55f}, {0.97f, 0.95f}), "RIVAL", 26, content::style::kMuted,
                 engine::TextAnchor::MiddleLeft, true)->raycastTarget = false;
  engine::Text* name = ui::CreateText("RivalName", card->transform(), ui::Place::Anchors({0.32f, 0.05f}, {0.7f, 0.6f}), "", 40, content::style::kText,
                                      engine::TextAnchor::MiddleLeft, true);
  name->raycastTarget = false;
  engine::UiImage* stake = ui::CreateImage("Bet", card->transform(), ui::Place::Anchors({0.68f, 0.12f}, {0.97f, 0.52f}), {0, 0, 0, 0.45f}, 20);
  stake->raycastTarget = false;
  // The text holds the bet as it stood when the HUD was built; assigning CurrentBet later doesn't
  // change it by itself.
  engine::Text* bet = ui::CreateText("BetText", stake->transform(), ui::Place::Fill(), std::to_string(MainMenuManager::CurrentBet), 30,
                                     content::style::kGold, engine::TextAnchor::MiddleCenter, true);
  bet->raycastTarget = false;
  progress->rivalFace = face->gameObject();
  progress->rivalName = name->gameObject();
  progress->panelFace = panelFace;
  // Clear of the banners: the card and the bar move, the search panel's content shifts.
  for (engine::GameObject* part : {card->gameObject(), bar->gameObject()})
    part->AddComponent<engine::SafeArea>()->mode = engine::SafeArea::Mode::Avoid;
}

}  // namespace

// Everything is put on a template first, and the finished template is cloned under `parent` and
// then destroyed. Components or tags meant for the opponent must be added before the Instantiate
// call, or they miss the copy that is returned.
GameObject* BuildOpponentCar(int car, engine::Transform* parent) {
  GameObject* t = BuildCarTemplate(car);
  AddCarVisuals(t, car);
  if (engine::Transform* body = t->transform().Find("Body")) body->gameObject()->SetTag("cars");
  // Disabled on the template so that the clone starts with its controller off as well; whoever
  // picks the car has to enable it besides activating the object.
  t->AddComponent<AiCarController>()->SetEnabled(false);
  t->AddComponent<AiCollision>();
  GameObject* copy = engine::Instantiate(t, parent);
  copy->SetName("AiCar" + std::to_string(car));
  copy->SetActive(false);
  engine::Destroy(t);
  return copy;
}

void BuildOpponentSetUp(engine::Transform& canvas, engine::ObjectHandle noCoinPanel) {
  GameObject* parent = GameObject::Create("AiCarParent");
  // Cars are added in model order and named by number, from "AiCar0" up to kCarCount - 1.
  for (int car = 0; car < kCarCount; ++car) BuildOpponentCar(car, &parent->transform());

  GameObject* panel = ui::CreateImage("AiSelectionPanel", canvas, ui::Place::Anchors({0, 0}, {1, 1}), {0, 0, 0, 0.6f})->gameObject();
  panel->AddComponent<engine::SafeArea>()->mode = engine::SafeArea::Mode::Fit;
  panel->SetActive(false);
  ui::CreateText("Title", panel->transform(), ui::Place::At({0.5f, 0.8f}, {0, 0}, {1200, 120}), "YOUR OPPONENT", 80,
                 {1, 1, 1, 1}, engine::TextAnchor::MiddleCenter, true);
  engine::UiImage* avatar = ui::CreateImage("Avatar", panel->transform(), ui::Place::At({0.5f, 0.55f}, {0, 0}, {260, 260}), {1, 1, 1, 1}, 130);
  ui::CreateText("Name", avatar->transform(), ui::Place::At({0.5f, 0}, {0, -60}, {600, 80}), "Alex", 56);
  engine::Text* bet = ui::CreateText("Bet", panel->transform(), ui::Place::At({0.5f, 0.25f}, {0, 0}, {600, 90}), "0", 64,
                                     {1, 0.85f, 0.2f, 1}, engine::TextAnchor::MiddleCenter, true);
  auto* handler = avatar->gameObject()->AddComponent<OpponentHandler>();
  handler->BettingText = bet->gameObject();
  // Ten names but only five portraits, so one index can't serve both lists: 7 is a valid name and
  // lies past the end of the avatars.
  handler->Ainames = {"Alex", "Sam", "Robin", "Kai", "Noa", "Jules", "Mika", "Toni", "Lee", "Rene"};
  for (int k = 0; k < 5; ++k) handler->avatars.push_back(Portrait(k));
  // Has to follow the loop, which fills the list. Together with the text "Alex" it shows the first
  // entry of both lists until something replaces them.
  avatar->texture = handler->avatars[0];

  engine::Text* count = ui::CreateText("Countdown", canvas, ui::Place::At({0.5f, 0.6f}, {0, 0}, {600, 300}), "3", 220,
                                       {1, 1, 1, 1}, engine::TextAnchor::MiddleCenter, true);
  count->raycastTarget = false;
  count->gameObject()->AddComponent<engine::SafeArea>()->mode = engine::SafeArea::Mode::Avoid;
  count->gameObject()->SetActive(false);

  GameObject* manager = GameObject::Create("AiManager");
  auto* ai = manager->AddComponent<AiManager>();
  ai->AiCarParent = parent;
  ai->NoCoinPanel = noCoinPanel;
  ai->AiSelectionPanel = panel;
  auto* signal = manager->AddComponent<AiStartSignal>();
  signal->countdown = count->gameObject();
  BuildStartGantry(*signal);
  BuildRaceHud(canvas, avatar->gameObject());
  // The search and the countdown over the race's HUD.
  panel->transform().SetAsLastSibling();
  // Moved after the panel, so the countdown ends up last on the canvas and is drawn over the panel
  // too.
  count->transform().SetAsLastSibling();
}

}  // namespace content
