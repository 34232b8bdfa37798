#include "content/level_cars.h"

#include "content/car_visuals.h"
#include "content/cars.h"
#include "level/Backlights.h"
#include "level/Colliding.h"
#include "level/Destroyer.h"
#include "platform/render.h"

namespace content {

engine::GameObject* PartyPoppersTemplate() {
  engine::GameObject* confetti = engine::GameObject::CreateTemplate("PartyPoppers");
  // The confetti clears itself a few seconds after it bursts.
  auto* clear = confetti->AddComponent<Destroyer>();
  clear->isDestructable = true;
  clear->DestroyAfter = 3;
  engine::ParticleSystem::ConfigureConfetti(*confetti->AddComponent<engine::ParticleSystem>());
  return confetti;
}

// A hit prop turns a dull red, so the player sees what the coins went on.
engine::MaterialPtr HitPropsMaterial() {
  static engine::MaterialPtr hit = engine::MakeMaterial("HitProps", {0.78f, 0.16f, 0.12f, 1});
  return hit;
}

engine::GameObject* LevelCarTemplate(int car) {
  if (car < 0 || car >= kCarCount) return nullptr;
  engine::GameObject* t = BuildCarTemplate(car);
  AddCarVisuals(t, car);
  // Puts on the look the garage stored for this car when the level's copy of it is shown.
  AddCarProperties(t, car, car);
  auto* colliding = t->AddComponent<Colliding>();
  colliding->PartyPoppers = PartyPoppersTemplate();
  colliding->HitProps = HitPropsMaterial();
  // The HUD's brake pedal and gear box light the lamps through Backlights.
  auto* lights = t->AddComponent<Backlights>();
  lights->BackLights = CarMaterialsFor(car).backLights;
  if (engine::Transform* reverse = t->transform().Find("ReverseLight")) lights->ReverseLight = reverse->gameObject();
  return t;
}

}  // namespace content
