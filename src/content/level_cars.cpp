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

// A short shower of hot sparks where the car hits something; it clears itself.
engine::GameObject* SparksTemplate() {
  engine::GameObject* sparks = engine::GameObject::CreateTemplate("CrashSparks");
  auto* clear = sparks->AddComponent<Destroyer>();
  clear->isDestructable = true;
  clear->DestroyAfter = 1;
  auto* p = sparks->AddComponent<engine::ParticleSystem>();
  p->playOnAwake = true;
  p->looping = false;
  p->duration = 0.1f;
  p->rateOverTime = 0;
  p->burstCount = 28;
  p->maxParticles = 40;
  p->shapeBox = {0.15f, 0.15f, 0.15f};
  p->startLifetimeMin = 0.25f;
  p->startLifetimeMax = 0.55f;
  p->startSpeedMin = 3;
  p->startSpeedMax = 7;
  p->startDirection = {0, 1, 0};
  p->directionSpread = 0.8f;
  p->startSizeMin = 0.03f;
  p->startSizeMax = 0.06f;
  p->startColors = {{1.0f, 0.86f, 0.35f, 1}, {1.0f, 0.62f, 0.16f, 1}, {1, 0.96f, 0.8f, 1}};
  p->gravity = {0, -9.8f, 0};
  p->drag = 0.8f;
  p->look = engine::ParticleSystem::Look::Streak;
  p->streakLength = 0.04f;
  return sparks;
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
  colliding->Sparks = SparksTemplate();
  colliding->HitProps = HitPropsMaterial();
  // The HUD's brake pedal and gear box light the lamps through Backlights.
  auto* lights = t->AddComponent<Backlights>();
  lights->BackLights = CarMaterialsFor(car).backLights;
  if (engine::Transform* reverse = t->transform().Find("ReverseLight")) lights->ReverseLight = reverse->gameObject();
  return t;
}

}  // namespace content
