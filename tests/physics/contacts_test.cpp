// Contacts: collision-enter per collider pair, trigger enter/exit, who is told, and ray casts.
#include "physics_fixture.h"

namespace physics_test {
namespace {

// A "car": a body at the root with a child collider tagged "Player", sliding without gravity.
engine::GameObject* MakeSled(Vec3 position, Vec3 colliderSize, Vec3 velocity) {
  auto* root = engine::GameObject::Create("Sled");
  root->transform().SetPosition(position);
  auto* rb = root->AddComponent<engine::Rigidbody>();
  rb->SetMass(100);
  rb->SetUseGravity(false);
  // Freezing rotation and height keeps the sled level and on course, so uneven hits cannot turn it
  // and the expected times stay simple.
  rb->SetConstraints(engine::RigidbodyConstraints::FreezeRotation | engine::RigidbodyConstraints::FreezePositionY);
  auto* body = engine::GameObject::Create("SledBody", &root->transform());
  // The tag sits on the child and not on the root, which lets a log tell whether the collider's
  // object or the body's object was reported.
  body->SetTag("Player");
  body->AddComponent<engine::BoxCollider>()->SetSize(colliderSize);
  rb->SetVelocity(velocity);
  // The caller gets the root, which holds the body; the collider's object is its child 0.
  return root;
}

TEST_F(PhysicsTest, TwoPropsHitInOneStepAreTwoEvents) {
  // The sled's front starts at z = 0.5 and the props' faces are at 2.75. The gap of 2.25 m at 5
  // m/s closes after 0.45 s, well within the 40 steps.
  auto* sled = MakeSled({0, 1, 0}, {4, 1, 1}, {0, 0, 5});
  auto* sledLog = sled->AddComponent<ContactLog>();
  auto* childLog = sled->transform().GetChild(0)->gameObject()->AddComponent<ContactLog>();
  // Both props stand at the same z so that they are struck in one step. The left one is made
  // first, and the order of the events below depends on that.
  auto* left = StaticBox("PropL", {-1.5f, 1, 3}, {0.5f, 1, 0.5f}, "crash");
  auto* right = StaticBox("PropR", {1.5f, 1, 3}, {0.5f, 1, 0.5f}, "crash");
  auto* leftLog = left->AddComponent<ContactLog>();
  auto* rightLog = right->AddComponent<ContactLog>();
  Steps(40);
  // The body's object and the collider's object each hear of both props, in the same step.
  ASSERT_EQ(sledLog->Count("enter"), 2u);
  EXPECT_EQ(sledLog->entries[0].step, sledLog->entries[1].step);
  EXPECT_EQ(sledLog->entries[0].other, "PropL");  // pair order: the order colliders joined
  EXPECT_EQ(sledLog->entries[1].other, "PropR");
  EXPECT_EQ(sledLog->entries[0].otherTag, "crash");
  EXPECT_FALSE(sledLog->entries[0].otherHasBody);
  // Close to the 5 m/s of the approach, so the speed reported is not what is left after the props
  // have stopped the sled.
  EXPECT_GT(sledLog->entries[0].relativeSpeed, 4.0f);
  EXPECT_LT(sledLog->entries[0].normal.z, -0.9f);  // from the prop towards the sled
  EXPECT_EQ(childLog->Count("enter"), 2u);
  // Each prop is hit once, by the "Player" collider object, which has a body.
  ASSERT_EQ(leftLog->Count("enter"), 1u);
  // If this check or the one before it fails, the test ends here, before entries[0] of an empty
  // log could be read.
  ASSERT_EQ(rightLog->Count("enter"), 1u);
  // A prop is told of the child that owns the collider, not of the root that owns the body.
  EXPECT_EQ(leftLog->entries[0].other, "SledBody");
  EXPECT_EQ(leftLog->entries[0].otherTag, "Player");
  EXPECT_TRUE(leftLog->entries[0].otherHasBody);
  // The same contact seen from the other side, so the normal has the opposite sign.
  EXPECT_GT(leftLog->entries[0].normal.z, 0.9f);
}

TEST_F(PhysicsTest, RestingContactReportsOnceAndSameObjectOnlyOnce) {
  Ground();
  auto* box = DynamicBox("Box", {0, 2, 0});
  auto* log = box->AddComponent<ContactLog>();
  // The bottom face drops 1.5 m in about 0.55 s, which leaves more than 3 s of the 4 s for
  // resting. Neither a lasting contact nor a tiny bounce may count as a new enter.
  Steps(200);  // falls, may bounce a little, rests for seconds
  EXPECT_EQ(log->Count("enter"), 1u);
  ASSERT_FALSE(log->entries.empty());
  EXPECT_EQ(log->entries[0].other, "Ground");
}

TEST_F(PhysicsTest, KinematicAgainstStaticReportsNothingButDynamicDoes) {
  auto* wall = StaticBox("Wall", {0, 1, 3}, {4, 2, 0.5f});
  auto* wallLog = wall->AddComponent<ContactLog>();
  auto* mover = DynamicBox("Mover", {0, 1, 0});
  auto* rb = mover->GetComponent<engine::Rigidbody>();
  rb->SetIsKinematic(true);
  for (int i = 0; i < 30; ++i) {
    // The last move puts the mover's centre at z = 2.9, inside the wall, which spans 2.75 to 3.25.
    // The two really do overlap, and the wall must still hear nothing.
    rb->MovePosition({0, 1, 0.1f * float(i)});
    Steps(1);
  }
  EXPECT_EQ(wallLog->Count("enter"), 0u);
  // A dynamic body thrown at it is reported.
  auto* ball = DynamicBox("Ball", {1.5f, 1, 0});
  // The ball flies at x = 1.5, beside the mover that still stands in the wall, and meets the
  // wall's 4 m width. Without gravity it keeps its height on the way.
  ball->GetComponent<engine::Rigidbody>()->SetUseGravity(false);
  ball->GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 6});
  Steps(40);
  // The count covers the whole test, so one event also means that the mover added none in the
  // meantime.
  ASSERT_EQ(wallLog->Count("enter"), 1u);
  EXPECT_EQ(wallLog->entries[0].other, "Ball");
}

TEST_F(PhysicsTest, TriggerEnterAndExitEachOnceOnBothSides) {
  auto* spot = StaticBox("Spot", {0, 1, 5}, {3, 2, 2}, "checkpoint");
  spot->GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
  auto* spotLog = spot->AddComponent<ContactLog>();
  auto* sled = MakeSled({0, 1, 0}, {1.8f, 1, 4}, {0, 0, 5});
  auto* sledLog = sled->AddComponent<ContactLog>();
  // The trigger spans z = 4 to 6 and the sled is 4 m long. Its front gets there after 2 m (0.4 s),
  // its rear leaves once the centre is at 8 (1.6 s), and 3 s take it to about 15.
  Steps(150);                                        // through the trigger and well past it
  EXPECT_GT(sled->transform().position().z, 12.0f);  // a trigger does not stop anything
  EXPECT_EQ(spotLog->Count("trigger-enter"), 1u);
  EXPECT_EQ(spotLog->Count("trigger-exit"), 1u);
  // The log is on the root while the collider is on the child, so the body's object hears of
  // triggers too.
  EXPECT_EQ(sledLog->Count("trigger-enter"), 1u);
  EXPECT_EQ(sledLog->Count("trigger-exit"), 1u);
  EXPECT_EQ(sledLog->Count("enter"), 0u);
  // One enter and one exit and nothing else, which makes the two index reads and the order check
  // below valid.
  ASSERT_EQ(spotLog->entries.size(), 2u);
  EXPECT_EQ(spotLog->entries[0].otherTag, "Player");
  EXPECT_EQ(sledLog->entries[0].otherTag, "checkpoint");
  EXPECT_LT(spotLog->entries[0].step, spotLog->entries[1].step);
}

TEST_F(PhysicsTest, BodyParkedKinematicInsideATriggerStaysInside) {
  auto* spot = StaticBox("Spot", {0, 1, 4}, {4, 2, 4});
  spot->GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
  auto* spotLog = spot->AddComponent<ContactLog>();
  auto* sled = MakeSled({0, 1, 0}, {1, 1, 1}, {0, 0, 4});
  Steps(50);  // 4 m: inside
  ASSERT_EQ(spotLog->Count("trigger-enter"), 1u);
  // Stops the sled at the middle of the trigger, which spans z = 2 to 6. From now on a kinematic
  // body faces a static trigger, and that pair has to be kept.
  sled->GetComponent<engine::Rigidbody>()->SetIsKinematic(true);
  Steps(200);  // sleeping rules must not drop the pair either
  EXPECT_EQ(spotLog->Count("trigger-exit"), 0u);
  // Still one, so the switch did not cause a second entry.
  EXPECT_EQ(spotLog->Count("trigger-enter"), 1u);
}

TEST_F(PhysicsTest, DisabledComponentsAndHiddenCollidersGetNoCallbacks) {
  auto* left = StaticBox("PropL", {-1.5f, 1, 3}, {0.5f, 1, 0.5f});
  auto* right = StaticBox("PropR", {1.5f, 1, 3}, {0.5f, 1, 0.5f});
  auto* leftLog = left->AddComponent<ContactLog>();
  // A disabled component is silent, but its object's collider stays solid and can still be hit.
  leftLog->SetEnabled(false);
  auto* rightLog = right->AddComponent<ContactLog>();
  // Hiding the whole object goes further and takes the collider out of the world.
  right->SetActive(false);
  auto* sled = MakeSled({0, 1, 0}, {4, 1, 1}, {0, 0, 5});
  auto* sledLog = sled->AddComponent<ContactLog>();
  Steps(60);
  EXPECT_TRUE(leftLog->entries.empty());
  EXPECT_TRUE(rightLog->entries.empty());
  // The sled still hears of the left prop, since the disabled log belongs to the other side.
  ASSERT_EQ(sledLog->Count("enter"), 1u);  // the hidden prop is not in the world
  EXPECT_EQ(sledLog->entries[0].other, "PropL");
}

// Hides the object it hits, as game code reacting to a contact might.
struct HideOnHit : engine::ComponentOf<HideOnHit> {
  int hits = 0;
  void OnCollisionEnter(const engine::Collision& c) override {
    ++hits;
    // This runs while contacts are still being handed out, so the collider drops out in the middle
    // of the delivery.
    c.gameObject->SetActive(false);
    engine::Destroy(c.gameObject);
  }
};

TEST_F(PhysicsTest, CallbacksMayRemoveWhatTheyHit) {
  auto* sled = MakeSled({0, 1, 0}, {4, 1, 1}, {0, 0, 5});
  auto* hider = sled->AddComponent<HideOnHit>();
  StaticBox("PropL", {-1.5f, 1, 3}, {0.5f, 1, 0.5f});
  StaticBox("PropR", {1.5f, 1, 3}, {0.5f, 1, 0.5f});
  Steps(60);
  // Both props are struck in the same step, as in the two-event test above. Removing the first
  // must not swallow or spoil the event for the second.
  EXPECT_EQ(hider->hits, 2);
  // The sled's own collider is left, and no pair may remain that refers to a removed prop.
  EXPECT_EQ(world.colliderCount(), 1u);
  EXPECT_EQ(world.touchingPairCount(), 0u);
  EXPECT_FALSE(engine::Physics::Raycast({-1.5f, 5, 3}, {0, -1, 0}, 20));  // the prop is gone
}

TEST_F(PhysicsTest, RaycastFindsTheNearestColliderAndItsBody) {
  Ground();
  auto* trigger = StaticBox("Zone", {0, 2, 0}, {2, 1, 2});
  trigger->GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
  auto* root = engine::GameObject::Create("Root");
  root->transform().SetPosition({5, 1, 0});
  auto* rb = root->AddComponent<engine::Rigidbody>();
  rb->SetIsKinematic(true);
  auto* top = engine::GameObject::Create("Top", &root->transform());
  top->transform().SetLocalPosition({0, 1, 0});
  auto* topBox = top->AddComponent<engine::BoxCollider>();

  engine::RaycastHit hit;
  // The direction has length 2 on purpose. The distance of 10 checked below shows that it is
  // normalised and that distances are in metres, not in multiples of the vector.
  ASSERT_TRUE(engine::Physics::Raycast({0, 10, 0}, {0, -2, 0}, 20, &hit));
  EXPECT_EQ(hit.gameObject()->name(), "Ground");  // the trigger is skipped by default
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
  EXPECT_NEAR(hit.distance, 10.0f, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
  EXPECT_EQ(hit.rigidbody, nullptr);
  // With triggers included the nearest hit is the zone, whose top is at 2 + 0.5 = 2.5.
  ASSERT_TRUE(engine::Physics::Raycast({0, 10, 0}, {0, -1, 0}, 20, &hit, engine::QueryTriggers::Collide));
  EXPECT_EQ(hit.gameObject()->name(), "Zone");
  EXPECT_NEAR(hit.point.y, 2.5f, 1e-3f);
  // The child sits 1 m above a root at y = 1, so its box is centred at 2 and its top is at 2.5.
  // The hit names the child's collider but the parent's body.
  ASSERT_TRUE(engine::Physics::Raycast({5, 10, 0}, {0, -1, 0}, 20, &hit));
  EXPECT_EQ(hit.collider, topBox);
  EXPECT_EQ(hit.rigidbody, rb);
  EXPECT_NEAR(hit.point.y, 2.5f, 1e-3f);
  // The ground is 10 m away and the zone's top 7.5 m, both beyond the reach of 5.
  EXPECT_FALSE(engine::Physics::Raycast({0, 10, 0}, {0, -1, 0}, 5));  // too short
  EXPECT_FALSE(engine::Physics::Raycast({0, 10, 0}, {0, 1, 0}, 50));  // nothing above
  EXPECT_FALSE(engine::Physics::Raycast({0, 10, 0}, {0, 0, 0}, 50));  // no direction
}

TEST_F(PhysicsTest, MeshGroundCarriesBodies) {
  auto* ground = engine::GameObject::Create("MeshGround");
  auto* mesh = ground->AddComponent<engine::MeshCollider>();
  // Two triangles facing up make a 20 m square. The third names vertex 99 where there are four,
  // and such a triangle must not spoil the rest of the mesh.
  mesh->SetMesh({{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}, {0, 2, 1, 0, 3, 2, 0, 1, 99});
  auto* ball = engine::GameObject::Create("Ball");
  ball->transform().SetPosition({1, 3, 1});
  ball->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
  ball->AddComponent<engine::Rigidbody>();
  // The ball comes down at x = z = 1, right on the diagonal the two triangles share, so the seam
  // has to carry it. It then rests one radius, 0.5 m, above the surface.
  Steps(150);
  EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.03f);
  engine::RaycastHit hit;
  // This ray also meets the mesh on the shared diagonal, away from the ball.
  ASSERT_TRUE(engine::Physics::Raycast({-5, 5, -5}, {0, -1, 0}, 10, &hit));
  EXPECT_EQ(hit.collider, mesh);
}

}  // namespace
}  // namespace physics_test
