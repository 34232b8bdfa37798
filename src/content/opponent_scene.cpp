#include "content/opponent_scene.h"

#include "content/car_visuals.h"
#include "content/cars.h"
#include "level/AiCollision.h"
#include "level/AiManager.h"
#include "level/AiStartSignal.h"
#include "level/OpponentHandler.h"
#include "platform/ui_build.h"
#include "platform/ui_widgets.h"
#include "platform/vehicle.h"

using engine::GameObject;
namespace ui = engine::ui;

namespace content {

namespace {

// Plain coloured avatars until the art arrives: the shuffle changes the face behind the name.
std::shared_ptr<const engine::Image> Avatar(uint8_t r, uint8_t g, uint8_t b) {
  return std::make_shared<engine::Image>(8, 8, engine::Rgba8{r, g, b, 255});
}

}  // namespace

GameObject* BuildOpponentCar(int car, engine::Transform* parent) {
  GameObject* t = BuildCarTemplate(car);
  AddCarVisuals(t, car);
  if (engine::Transform* body = t->transform().Find("Body")) body->gameObject()->SetTag("cars");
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
  for (int car = 0; car < kCarCount; ++car) BuildOpponentCar(car, &parent->transform());

  GameObject* panel = ui::CreateImage("AiSelectionPanel", canvas, ui::Place::Anchors({0, 0}, {1, 1}), {0, 0, 0, 0.6f})->gameObject();
  panel->SetActive(false);
  ui::CreateText("Title", panel->transform(), ui::Place::At({0.5f, 0.8f}, {0, 0}, {1200, 120}), "YOUR OPPONENT", 80,
                 {1, 1, 1, 1}, engine::TextAnchor::MiddleCenter, true);
  engine::UiImage* avatar = ui::CreateImage("Avatar", panel->transform(), ui::Place::At({0.5f, 0.55f}, {0, 0}, {260, 260}), {1, 1, 1, 1}, 130);
  ui::CreateText("Name", avatar->transform(), ui::Place::At({0.5f, 0}, {0, -60}, {600, 80}), "Alex", 56);
  engine::Text* bet = ui::CreateText("Bet", panel->transform(), ui::Place::At({0.5f, 0.25f}, {0, 0}, {600, 90}), "0", 64,
                                     {1, 0.85f, 0.2f, 1}, engine::TextAnchor::MiddleCenter, true);
  auto* handler = avatar->gameObject()->AddComponent<OpponentHandler>();
  handler->BettingText = bet->gameObject();
  handler->Ainames = {"Alex", "Sam", "Robin", "Kai", "Noa", "Jules", "Mika", "Toni", "Lee", "Rene"};
  handler->avatars = {Avatar(230, 76, 76), Avatar(76, 153, 242), Avatar(90, 204, 102), Avatar(242, 191, 51),
                      Avatar(178, 102, 230)};
  avatar->texture = handler->avatars[0];

  engine::Text* count = ui::CreateText("Countdown", canvas, ui::Place::At({0.5f, 0.6f}, {0, 0}, {600, 300}), "3", 220,
                                       {1, 1, 1, 1}, engine::TextAnchor::MiddleCenter, true);
  count->gameObject()->SetActive(false);

  GameObject* manager = GameObject::Create("AiManager");
  auto* ai = manager->AddComponent<AiManager>();
  ai->AiCarParent = parent;
  ai->NoCoinPanel = noCoinPanel;
  ai->AiSelectionPanel = panel;
  manager->AddComponent<AiStartSignal>()->countdown = count->gameObject();
}

}  // namespace content
