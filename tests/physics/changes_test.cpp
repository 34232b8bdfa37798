// Changes while running: shapes, trigger flags, kinematic pushes, triggers riding on bodies, scenes.
#include "physics_fixture.h"

namespace physics_test {
namespace {

TEST_F(PhysicsTest, ResizingABodysColliderChangesWhereItRests) {
  Ground();
  auto* box = DynamicBox("Box", {0, 0.5f, 0});
  Steps(50);
  EXPECT_NEAR(box->transform().position().y, 0.5f, 0.03f);
  box->GetComponent<engine::BoxCollider>()->SetSize({1, 3, 1});  // now 3 m tall
  Steps(100);
  EXPECT_NEAR(box->transform().position().y, 1.5f, 0.05f);
  box->GetComponent<engine::BoxCollider>()->SetCenter({0, 1, 0});  // shape raised inside the object
  Steps(100);
  EXPECT_NEAR(box->transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, ScalingStaticsRemakesTheirShapes) {
  // Several statics scaled in one frame (the mirrored parking spot does this to its parent).
  auto* parent = engine::GameObject::Create("Spot");
  std::vector<engine::GameObject*> posts;
  for (int i = 0; i < 4; ++i) {
    auto* post = engine::GameObject::Create("Post", &parent->transform());
    post->transform().SetLocalPosition({float(i) * 3.0f, 0.5f, 0});
    post->AddComponent<engine::BoxCollider>();
    posts.push_back(post);
  }
  Steps(2);
  parent->transform().SetLocalScale({-1, 2, -1});
  Steps(1);
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast({-6, 10, 0}, {0, -1, 0}, 20, &hit));
  EXPECT_EQ(hit.gameObject(), posts[2]);  // mirrored to x = -6
  EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);  // and twice as tall
  EXPECT_FALSE(engine::Physics::Raycast({6, 10, 0}, {0, -1, 0}, 20));
}

TEST_F(PhysicsTest, TurningTheGroundIntoATriggerLetsTheBoxFall) {
  auto* ground = Ground();
  auto* box = DynamicBox("Box", {0, 0.5f, 0});
  auto* groundLog = ground->AddComponent<ContactLog>();
  Steps(30);
  ground->GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
  Steps(30);
  EXPECT_LT(box->transform().position().y, -0.5f);  // through it
  EXPECT_EQ(groundLog->Count("trigger-enter"), 1u);
  ground->GetComponent<engine::BoxCollider>()->SetIsTrigger(false);
  Steps(60);
  EXPECT_EQ(groundLog->Count("trigger-exit"), 0u);  // a collider changing kind leaves its pairs quietly
}

TEST_F(PhysicsTest, KinematicMovePositionPushesDynamicBodies) {
  Ground();
  auto* crate = DynamicBox("Crate", {0, 0.5f, 3});
  auto* pusher = DynamicBox("Pusher", {0, 0.6f, 0}, {2, 1, 0.5f});
  auto* rb = pusher->GetComponent<engine::Rigidbody>();
  rb->SetIsKinematic(true);
  Steps(20);
  for (int i = 1; i <= 100; ++i) {  // 2 m/s towards the crate for 2 s
    rb->MovePosition({0, 0.6f, 0.04f * float(i)});
    Steps(1);
  }
  EXPECT_NEAR(pusher->transform().position().z, 4.0f, 1e-3f);  // the kinematic body went where told
  EXPECT_GT(crate->transform().position().z, 4.5f);            // and shoved the crate ahead of it
  EXPECT_NEAR(rb->velocity().z, 2.0f, 0.05f);                  // its velocity comes from its moves
}

TEST_F(PhysicsTest, ATriggerOnABodyMovesWithItAndSensesStatics) {
  auto* sensorCar = engine::GameObject::Create("Car");
  sensorCar->transform().SetPosition({0, 1, 0});
  auto* rb = sensorCar->AddComponent<engine::Rigidbody>();
  rb->SetUseGravity(false);
  sensorCar->AddComponent<engine::BoxCollider>();
  auto* sensor = engine::GameObject::Create("Sensor", &sensorCar->transform());
  sensor->transform().SetLocalPosition({0, 0, 2});
  auto* zone = sensor->AddComponent<engine::BoxCollider>();
  zone->SetIsTrigger(true);
  zone->SetSize({1, 1, 2});
  auto* carLog = sensorCar->AddComponent<ContactLog>();
  auto* wall = StaticBox("Wall", {0, 1, 6}, {4, 2, 0.5f}, "crash");
  auto* wallLog = wall->AddComponent<ContactLog>();
  EXPECT_EQ(zone->attachedRigidbody(), rb);
  rb->SetVelocity({0, 0, 2});
  Steps(150);  // the sensor reaches the wall after 1.375 s, the body after 2.375 s
  ASSERT_GE(carLog->entries.size(), 2u);
  EXPECT_EQ(carLog->entries[0].kind, "trigger-enter");  // its own trigger does not fire on itself
  EXPECT_EQ(carLog->entries[0].other, "Wall");
  EXPECT_NEAR(float(carLog->entries[0].step + 1) * 0.02f, 1.375f, 0.04f);  // the 2.75 m gap at 2 m/s
  EXPECT_EQ(carLog->Count("enter"), 1u);
  EXPECT_EQ(wallLog->Count("trigger-enter"), 1u);
  EXPECT_EQ(wallLog->Count("enter"), 1u);
  EXPECT_LT(sensorCar->transform().position().z, 5.6f);  // stopped by the wall, not by its sensor
}

TEST_F(PhysicsTest, LeavingASceneEmptiesTheWorld) {
  engine::SceneManager::SetBuildList({
      {"Yard",
       [] {
         auto* g = engine::GameObject::Create("Ground");
         g->AddComponent<engine::BoxCollider>()->SetSize({10, 1, 10});
         auto* b = engine::GameObject::Create("Box");
         b->transform().SetPosition({0, 2, 0});
         b->AddComponent<engine::BoxCollider>();
         b->AddComponent<engine::Rigidbody>();
       },
       nullptr},
      {"Empty", [] {}, nullptr},
  });
  engine::SceneManager::LoadScene(0);
  Steps(20);
  EXPECT_EQ(world.bodyCount(), 1u);
  EXPECT_EQ(world.colliderCount(), 2u);
  engine::SceneManager::LoadScene(1);
  Steps(5);
  EXPECT_EQ(world.bodyCount(), 0u);
  EXPECT_EQ(world.colliderCount(), 0u);
  EXPECT_EQ(world.touchingPairCount(), 0u);
  engine::SceneManager::LoadScene(0);  // and back: everything joins afresh
  Steps(80);
  EXPECT_EQ(world.bodyCount(), 1u);
  EXPECT_EQ(world.touchingPairCount(), 1u);
}

}  // namespace
}  // namespace physics_test
