// The contact-pair table on its own: a pair begins once, survives short gaps without points, ends
// after its grace steps (only triggers say so), and a collider that leaves takes its pairs along
// without a word. Then the locks: the physics step and the engine's tick refuse to start inside
// themselves.
#include <gtest/gtest.h>

#include <string>

#include "physics/physics_fixture.h"
#include "runtime/contact_pairs.h"

namespace physics_test {
namespace {

using engine::ContactPairs;
using engine::TrackedPair;

TrackedPair Pair(unsigned long long a, unsigned long long b, bool trigger, bool qualifies = true) {
  TrackedPair p;
  p.key = {a, b};
  p.trigger = trigger;
  p.qualifies = qualifies;
  return p;
}

// The events of one step as text: "enter 1-2", "trigger-enter 3-4", "trigger-exit 3-4".
std::string Events(ContactPairs& table, std::vector<TrackedPair> seen) {
  std::string out;
  for (const ContactPairs::Event& e : table.Step(seen)) {
    const char* kind = e.kind == ContactPairs::EventKind::CollisionEnter ? "enter"
                       : e.kind == ContactPairs::EventKind::TriggerEnter ? "trigger-enter"
                                                                          : "trigger-exit";
    out += (out.empty() ? "" : ", ") + std::string(kind) + " " + std::to_string(e.pair.key.a) + "-" + std::to_string(e.pair.key.b);
  }
  return out;
}

TEST(ContactPairs, PairsBeginOnceOutlastShortGapsAndEndAfterTheirGrace) {
  ContactPairs table;
  const TrackedPair solid = Pair(1, 2, false), zone = Pair(3, 4, true), resting = Pair(5, 6, false, false);
  // Out of order and repeated: one event each, in pair order; a pair of no dynamic body says nothing.
  EXPECT_EQ(Events(table, {zone, solid, resting, solid}), "enter 1-2, trigger-enter 3-4");
  EXPECT_EQ(table.size(), 3u);
  EXPECT_TRUE(table.Touching({1, 2}));
  // Missing for the grace steps and back: the same contact, no new event.
  for (int i = 0; i < ContactPairs::kGraceSteps; ++i) EXPECT_EQ(Events(table, {}), "") << "gap step " << i;
  EXPECT_TRUE(table.Touching({3, 4}));
  EXPECT_EQ(Events(table, {solid, zone}), "");
  // Missing one step longer than the grace: the pairs end, and only the trigger reports it.
  for (int i = 0; i < ContactPairs::kGraceSteps; ++i) EXPECT_EQ(Events(table, {}), "");
  EXPECT_EQ(Events(table, {}), "trigger-exit 3-4");
  EXPECT_EQ(table.size(), 0u);
  EXPECT_EQ(Events(table, {solid}), "enter 1-2") << "touching again after the end is a new hit";
  // A collider that leaves takes its pairs with it, silently; its partner's other pairs stay.
  EXPECT_EQ(Events(table, {solid, Pair(2, 7, true)}), "trigger-enter 2-7");
  table.EraseCollider(1);
  EXPECT_FALSE(table.Touching({1, 2}));
  EXPECT_TRUE(table.Touching({2, 7}));
  for (int i = 0; i <= ContactPairs::kGraceSteps; ++i) EXPECT_EQ(Events(table, {Pair(2, 7, true)}), "");
}

// Steps the world it is given from its own collision hook, or ticks the engine from its update.
struct ReEnter : engine::ComponentOf<ReEnter> {
  engine::Engine* engine = nullptr;
  void OnCollisionEnter(const engine::Collision&) override { engine::PhysicsWorld::Current()->FixedStep(0.02f); }
  void Update() override {
    if (engine) engine->Tick(0.02f);
  }
};

using LocksDeathTest = PhysicsTest;

TEST_F(LocksDeathTest, TheStepAndTheTickDoNotStartInsideThemselves) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
#ifdef NDEBUG
  GTEST_SKIP() << "the locks are assertions";
#endif
  Ground();
  DynamicBox("Box", {0, 0.6f, 0})->AddComponent<ReEnter>();
  EXPECT_DEATH(Steps(20), "stepped from inside its own step");
  auto* ticker = engine::GameObject::Create("Ticker")->AddComponent<ReEnter>();
  ticker->engine = &engine;
  EXPECT_DEATH(runner.Step(0.02f), "Tick called from inside a tick");
}

}  // namespace
}  // namespace physics_test
