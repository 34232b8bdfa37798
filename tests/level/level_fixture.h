// A headless engine with physics and the game's build list, a stand-in car that drives straight at
// a set speed, and a record of the level events.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/BuildList.h"
#include "content/level_file.h"
#include "content/level_scene.h"
#include "level/Colliding.h"
#include "level/GameManager.h"
#include "level/LevelEvents.h"
#include "menu/MainMenuManager.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "runtime/engine.h"
#include "runtime/headless_runner.h"
#include "runtime/physics_world.h"
#include "state/GlobalManager.h"
#include "state/LevelRules.h"
#include "state/PrefKeys.h"
#include "state/RunState.h"
#include "support/game_harness.h"

namespace level_test {

// Holds the car at a forward speed (m/s along its own +Z) while `speed` is not 0.
struct Cruise : engine::ComponentOf<Cruise> {
  float speed = 0;
  void FixedUpdate() override {
    auto* body = GetComponent<engine::Rigidbody>();
    if (!body || body->isKinematic() || speed == 0) return;
    engine::Vec3 v = body->velocity();
    engine::Vec3 f = transform().forward() * speed;
    body->SetVelocity({f.x, v.y, f.z});
  }
};

struct Recorded {
  LevelEvent event;
  double time;
  unsigned long long step;
};

class LevelTest : public testing_support::GameTest {
 protected:
  std::vector<Recorded> events;
  int token = 0;
  engine::ObjectHandle carTemplate;
  engine::ObjectHandle confetti;

  void SetUp() override {
    GameTest::SetUp();
    token = LevelEvents::Subscribe([this](const LevelEvent& e) {
      events.push_back({e, engine::Time::time(), world.stepCount()});
    });
    carTemplate = MakeCarTemplate();
    GlobalManager::Player = carTemplate;
  }
  void TearDown() override {
    LevelEvents::Unsubscribe(token);
    GameTest::TearDown();
  }

  // A 1.8 × 1.2 × 4.2 m box car on a body that cannot tip, with its collider on a "Player" child.
  engine::GameObject* MakeCarTemplate() {
    auto* car = engine::GameObject::CreateTemplate("TestCar");
    auto* body = car->AddComponent<engine::Rigidbody>();
    body->SetMass(1200);
    body->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
    auto* shell = engine::GameObject::Create("Shell", &car->transform());
    shell->SetTag("Player");
    auto* box = shell->AddComponent<engine::BoxCollider>();
    box->SetCenter({0, 0.7f, 0});
    box->SetSize({1.8f, 1.2f, 4.2f});
    confetti = engine::GameObject::CreateTemplate("PartyPoppers");
    car->AddComponent<Colliding>()->PartyPoppers = confetti;
    car->AddComponent<Cruise>();
    return car;
  }

  GameManager& gm() { return *GameManager::gm; }
  engine::GameObject& car() { return *gm().Player; }
  void Drive(float speed) { car().GetComponent<Cruise>()->speed = speed; }
  void Seconds(double s) { runner.RunFor(s); }

  std::vector<Recorded> Of(LevelEvent::Kind kind) const {
    std::vector<Recorded> found;
    for (const Recorded& r : events)
      if (r.event.kind == kind) found.push_back(r);
    return found;
  }
};

}  // namespace level_test
