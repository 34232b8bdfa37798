// A headless engine with a physics world, and helpers to build small physics scenes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/physics.h"
#include "runtime/engine.h"
#include "runtime/headless_runner.h"
#include "runtime/physics_world.h"

namespace physics_test {

using engine::Vec3;

// Records every contact callback its object receives.
struct ContactLog : engine::ComponentOf<ContactLog> {
  // One row per callback, in the order the callbacks arrive. Trigger rows carry no measured speed
  // or normal, so those two fields mean something only when kind is "enter".
  struct Entry {
    std::string kind;   // "enter", "trigger-enter", "trigger-exit"
    std::string other;  // the other collider's object name
    std::string otherTag;
    bool otherHasBody = false;
    float relativeSpeed = 0;
    Vec3 normal{0, 0, 0};
    unsigned long long step = 0;
  };
  std::vector<Entry> entries;

  // Matches the whole kind, so Count("enter") leaves out the "trigger-enter" rows.
  size_t Count(const std::string& kind) const {
    size_t n = 0;
    for (const Entry& e : entries) n += e.kind == kind;
    return n;
  }
  // Name and tag are copied into the row, so it stays readable after the other object is gone; the
  // rigidbody is reduced to a flag for the same reason.
  void OnCollisionEnter(const engine::Collision& c) override {
    entries.push_back({"enter", c.gameObject->name(), c.gameObject->tag(), c.rigidbody != nullptr, c.relativeSpeed,
                       c.normal, Step()});
  }
  void OnTriggerEnter(engine::Collider& other) override {
    entries.push_back({"trigger-enter",
                       other.gameObject()->name(),
                       other.gameObject()->tag(),
                       other.attachedRigidbody() != nullptr,
                       0,
                       {},
                       Step()});
  }
  void OnTriggerExit(engine::Collider& other) override {
    entries.push_back({"trigger-exit",
                       other.gameObject()->name(),
                       other.gameObject()->tag(),
                       other.attachedRigidbody() != nullptr,
                       0,
                       {},
                       Step()});
  }
  // Needs a current PhysicsWorld at the moment the callback runs.
  static unsigned long long Step() { return engine::PhysicsWorld::Current()->stepCount(); }
};

class PhysicsTest : public ::testing::Test {
 protected:
  // Declaration order matters: world and runner are both constructed from engine, so it has to be
  // built before them and, as members die in reverse order, destroyed after them.
  engine::Engine engine;
  engine::PhysicsWorld world{engine};
  engine::HeadlessRunner runner{engine, 0.02f};

  // A static box whose top face is at y = 0.
  engine::GameObject* Ground(Vec3 size = {40, 1, 40}) {
    auto* g = engine::GameObject::Create("Ground");
    // Half a height below zero: the default height of 1 puts the centre at y = -0.5.
    g->transform().SetPosition({0, -size.y / 2, 0});
    g->AddComponent<engine::BoxCollider>()->SetSize(size);
    return g;
  }
  // Gets no Rigidbody, which is what keeps it static; DynamicBox adds one after the collider.
  engine::GameObject* StaticBox(const std::string& name, Vec3 position, Vec3 size,
                                const std::string& tag = "Untagged") {
    auto* o = engine::GameObject::Create(name);
    o->SetTag(tag);
    o->transform().SetPosition(position);
    o->AddComponent<engine::BoxCollider>()->SetSize(size);
    return o;
  }
  engine::GameObject* DynamicBox(const std::string& name, Vec3 position, Vec3 size = {1, 1, 1}, float mass = 1) {
    auto* o = engine::GameObject::Create(name);
    o->transform().SetPosition(position);
    o->AddComponent<engine::BoxCollider>()->SetSize(size);
    o->AddComponent<engine::Rigidbody>()->SetMass(mass);
    return o;
  }
  // Passes the same 0.02 the runner was built with, so Steps(50) moves time on by 50 * 0.02 = 1
  // second.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) runner.Step(0.02f);
  }
};

}  // namespace physics_test
