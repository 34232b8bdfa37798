// Bodies: falling and resting, the kinematic switch, transform sync, activity, and life without a world.
#include "physics_fixture.h"

namespace physics_test {
namespace {

TEST_F(PhysicsTest, BoxFallsAndRestsOnGround) {
  Ground();
  auto* box = DynamicBox("Box", {0, 3, 0});
  Steps(25);  // 0.5 s: still in the air, falling
  // Free fall over 0.5 s covers 0.5 * 9.81 * 0.25 = 1.23 m, so the box should be near 1.77 m and
  // moving at about -4.9 m/s. The bounds are loose enough for the error of 0.02 s steps.
  EXPECT_LT(box->transform().position().y, 2.0f);
  EXPECT_GT(box->transform().position().y, 0.6f);
  EXPECT_LT(box->GetComponent<engine::Rigidbody>()->velocity().y, -3.0f);
  Steps(125);  // 3 s in all: at rest on the ground with its bottom face at y = 0
  EXPECT_NEAR(box->transform().position().y, 0.5f, 0.03f);
  EXPECT_LT(glm::length(box->GetComponent<engine::Rigidbody>()->velocity()), 0.05f);
  EXPECT_NEAR(box->transform().position().x, 0.0f, 0.05f);
}

TEST_F(PhysicsTest, KinematicSwitchStopsAndReleasesABody) {
  Ground();
  auto* box = DynamicBox("Box", {0, 10, 0});
  auto* rb = box->GetComponent<engine::Rigidbody>();
  Steps(20);
  rb->SetIsKinematic(true);
  // Read with no step in between: the switch itself must clear the fall speed, which is near 3.9
  // m/s after 20 steps.
  EXPECT_EQ(rb->velocity(), Vec3(0));
  float held = box->transform().position().y;
  Steps(30);
  EXPECT_FLOAT_EQ(box->transform().position().y, held);
  // A kinematic body follows its transform.
  box->transform().SetPosition({2, 6, 0});
  // Only the transform was written, so the body has to pick the new pose up while stepping. Both
  // sides are then compared, the body's x and the transform's y.
  Steps(2);
  EXPECT_NEAR(rb->position().x, 2.0f, 1e-4f);
  EXPECT_NEAR(box->transform().position().y, 6.0f, 1e-4f);
  rb->SetIsKinematic(false);
  // Released at the new place and from rest: 0.2 s of falling is about 0.2 m, just enough to pass
  // below 5.9, while x must stay at 2.
  Steps(10);
  EXPECT_LT(box->transform().position().y, 5.9f);
  EXPECT_NEAR(box->transform().position().x, 2.0f, 1e-3f);
}

TEST_F(PhysicsTest, DynamicBodyFollowsATeleportOfItsTransform) {
  Ground();
  auto* box = DynamicBox("Box", {0, 0.5f, 0});
  Steps(10);
  box->transform().SetPosition({5, 0.5f, -3});
  // One step is enough. If the body's old pose won over the transform, the box would snap back to
  // x = 0. The target height equals the resting height, so falling plays no part.
  Steps(1);
  EXPECT_NEAR(box->transform().position().x, 5.0f, 1e-3f);
  EXPECT_NEAR(box->transform().position().z, -3.0f, 1e-3f);
}

TEST_F(PhysicsTest, StaticColliderFollowsItsTransformAndLeavesWhenHidden) {
  auto* ground = Ground();
  auto* box = DynamicBox("Box", {0, 0.5f, 0});
  Steps(200);  // long enough to fall asleep
  EXPECT_NEAR(box->transform().position().y, 0.5f, 0.03f);
  EXPECT_TRUE(box->GetComponent<engine::Rigidbody>()->IsSleeping());
  // Raise the ground like a lift: the box is woken and carried up with it.
  for (int i = 1; i <= 50; ++i) {
    // The ground's centre climbs 1 cm a step from -0.5 to 0, which is 0.5 m/s for one second. The
    // box should therefore end 0.5 m higher, at 1.0.
    ground->transform().SetPosition({0, -0.5f + 0.01f * float(i), 0});
    Steps(1);
  }
  Steps(5);
  EXPECT_NEAR(box->transform().position().y, 1.0f, 0.05f);
  // Hide the ground: its collider leaves the world and the box falls.
  ground->SetActive(false);
  // Falling for 0.4 s is about 0.78 m, from 1.0 to near 0.2. A box left asleep when its support
  // vanished would still hang at 1.0.
  Steps(20);
  EXPECT_LT(box->transform().position().y, 0.5f);
  // The box's own collider is the one that remains.
  EXPECT_EQ(world.colliderCount(), 1u);
}

TEST_F(PhysicsTest, ConstraintsFreezeAxes) {
  auto* box = DynamicBox("Box", {0, 5, 0});
  auto* rb = box->GetComponent<engine::Rigidbody>();
  // There is no ground here, so the frozen Y axis alone holds the box up against gravity.
  rb->SetConstraints(engine::RigidbodyConstraints::FreezePositionY | engine::RigidbodyConstraints::FreezeRotation);
  rb->SetVelocity({1, 0, 0});
  rb->SetAngularVelocity({0, 3, 0});
  // In 0.5 s the free X axis moves 1 m/s * 0.5 s = 0.5 m. The 3 rad/s spin would have turned the
  // box by 1.5 rad if rotation were not frozen.
  Steps(25);
  EXPECT_NEAR(box->transform().position().y, 5.0f, 1e-4f);
  EXPECT_NEAR(box->transform().position().x, 0.5f, 0.02f);
  EXPECT_NEAR(glm::angle(box->transform().rotation()), 0.0f, 1e-4f);
}

TEST_F(PhysicsTest, GravitySettingAndUseGravity) {
  auto* a = DynamicBox("A", {0, 5, 0});
  auto* b = DynamicBox("B", {3, 5, 0});
  b->GetComponent<engine::Rigidbody>()->SetUseGravity(false);
  // Changed after both bodies exist, so gravity has to reach bodies already in the world and still
  // leave B alone.
  engine::Physics::SetGravity({0, -2, 0});
  Steps(50);  // 1 s at 2 m/s²: fell 1 m
  EXPECT_NEAR(a->transform().position().y, 4.0f, 0.05f);
  EXPECT_NEAR(b->transform().position().y, 5.0f, 1e-4f);
  // Gravity is set through a static call and not on this test's world, so the usual value is put
  // back for whatever runs next.
  engine::Physics::SetGravity({0, -9.81f, 0});
}

TEST_F(PhysicsTest, CompoundBodyRestsOnItsChildColliders) {
  Ground();
  // A body whose collider is a child 1 m below its origin: it rests with its origin 1.5 m up.
  auto* root = engine::GameObject::Create("Root");
  root->transform().SetPosition({0, 4, 0});
  root->AddComponent<engine::Rigidbody>()->SetMass(10);
  auto* child = engine::GameObject::Create("Bottom", &root->transform());
  child->transform().SetLocalPosition({0, -1, 0});
  // The box is 1 m high and centred 1 m below the root, so its bottom face lies 1.5 m under the
  // root's origin.
  child->AddComponent<engine::BoxCollider>()->SetSize({2, 1, 2});
  Steps(150);
  EXPECT_NEAR(root->transform().position().y, 1.5f, 0.04f);
  EXPECT_NEAR(child->transform().position().y, 0.5f, 0.04f);
  // The collider finds its body on the parent, as its own object has none.
  EXPECT_EQ(child->GetComponent<engine::BoxCollider>()->attachedRigidbody(), root->GetComponent<engine::Rigidbody>());
  // The centre of mass comes from the collider and is given relative to the body: -1 is the
  // child's offset, whereas its world height is 0.5 by now.
  EXPECT_NEAR(root->GetComponent<engine::Rigidbody>()->centerOfMass().y, -1.0f, 1e-4f);
}

TEST_F(PhysicsTest, RemovingTheBodyLeavesItsCollidersStatic) {
  Ground();
  auto* box = DynamicBox("Box", {0, 3, 0});
  auto* collider = box->GetComponent<engine::BoxCollider>();
  // After 0.1 s the box is still high in the air, so whatever stops it later is the removal and
  // not the ground.
  Steps(5);
  engine::Destroy(box->GetComponent<engine::Rigidbody>());
  // The height is read after this step, once the removal has taken effect.
  Steps(1);
  float y = box->transform().position().y;
  Steps(20);
  EXPECT_FLOAT_EQ(box->transform().position().y, y);
  EXPECT_EQ(collider->attachedRigidbody(), nullptr);
  engine::RaycastHit hit;
  // The ray comes down over the box and the ground alike. Hitting the box first shows that its
  // collider stayed in the world, at the height where the body left it.
  ASSERT_TRUE(engine::Physics::Raycast({0, 10, 0}, {0, -1, 0}, 20, &hit));
  EXPECT_EQ(hit.collider, collider);
}

TEST_F(PhysicsTest, ARayCanPassThroughTheBodyItStartsIn) {
  Ground();
  auto* box = DynamicBox("Box", {0, 3, 0});
  auto* wall = StaticBox("Wall", {4, 3, 0}, {1, 4, 4});
  Steps(1);
  auto* body = box->GetComponent<engine::Rigidbody>();
  // Taken after the step, because the box has already begun to fall. The wall is 4 m high, so the
  // small drop does not matter.
  Vec3 from = box->transform().position();
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast(from - Vec3(2, 0, 0), {1, 0, 0}, 10, &hit));
  EXPECT_EQ(hit.rigidbody, body);
  // This ray starts at the centre of the box, and naming the body as the one to ignore lets it
  // reach the wall.
  ASSERT_TRUE(engine::Physics::Raycast(from, {1, 0, 0}, 10, &hit, engine::QueryTriggers::Ignore, body));
  EXPECT_EQ(hit.gameObject(), wall);
  // The wall is 1 m thick and centred at x = 4, so its near face is 3.5 m from the start.
  EXPECT_NEAR(hit.distance, 3.5f, 0.01f);
  EXPECT_FALSE(engine::Physics::Raycast(from, {-1, 0, 0}, 10, &hit, engine::QueryTriggers::Ignore, body)) << "nothing but itself that way";
}

TEST_F(PhysicsTest, CopiesOfATemplateJoinTheWorldOnTheirOwn) {
  Ground();
  auto* prefab = engine::GameObject::CreateTemplate("Crate");
  prefab->AddComponent<engine::BoxCollider>();
  prefab->AddComponent<engine::Rigidbody>()->SetMass(3);
  // A template with a body and a collider must not take part in the simulation.
  EXPECT_EQ(world.bodyCount(), 0u);
  auto* a = engine::Instantiate(prefab, {0, 2, 0}, engine::Quat(1, 0, 0, 0));
  auto* b = engine::Instantiate(prefab, {4, 2, 0}, engine::Quat(1, 0, 0, 0));
  // Counted before any step: the copies join as they are made.
  EXPECT_EQ(world.bodyCount(), 2u);
  Steps(100);
  EXPECT_NEAR(a->transform().position().y, 0.5f, 0.03f);
  EXPECT_NEAR(b->transform().position().y, 0.5f, 0.03f);
  EXPECT_NEAR(b->transform().position().x, 4.0f, 0.05f);
}

TEST(PhysicsWithoutWorld, ComponentsKeepTheirSettingsAndNothingCrashes) {
  engine::Engine engine;
  engine::HeadlessRunner runner(engine, 0.02f);
  auto* o = engine::GameObject::Create("Lonely");
  auto* rb = o->AddComponent<engine::Rigidbody>();
  auto* box = o->AddComponent<engine::BoxCollider>();
  rb->SetMass(5);
  rb->SetIsKinematic(true);
  // Switching there and back must not lose the settings, nor clear the velocity that is set next.
  rb->SetIsKinematic(false);
  rb->SetVelocity({1, 2, 3});
  rb->AddForce({0, 100, 0});
  rb->MovePosition({1, 1, 1});
  box->SetSize({2, 2, 2});
  runner.RunFor(0.2);
  EXPECT_EQ(rb->mass(), 5.0f);
  // With no world nothing is integrated: the force adds no speed, and the velocity does not carry
  // the object away from where MovePosition put it.
  EXPECT_EQ(rb->velocity(), Vec3(1, 2, 3));
  EXPECT_EQ(o->transform().position(), Vec3(1, 1, 1));
  EXPECT_EQ(box->attachedRigidbody(), rb);
  EXPECT_FALSE(engine::Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10));
  // A world made later takes in what is already on.
  engine::PhysicsWorld world(engine);
  // Counted straight after construction, so the world collects existing components when it is made
  // and not at its first step.
  EXPECT_EQ(world.bodyCount(), 1u);
  EXPECT_EQ(world.colliderCount(), 1u);
  EXPECT_TRUE(engine::Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10));
}

TEST_F(PhysicsTest, StaticsFollowMovesOfTheirParentsAmongManyThatStayPut) {
  // Ten rows of twenty, with x from -30 to 27 and z from 20 to 47. They stay clear of the rays,
  // which are cast at z = 0.
  for (int i = 0; i < 200; ++i) StaticBox("Prop", {float(i % 20) * 3 - 30, 0.5f, 20 + float(i / 20) * 3}, {1, 1, 1});
  auto* rig = engine::GameObject::Create("Rig");  // no collider of its own
  auto* post = StaticBox("Post", {0, 0.5f, 0}, {1, 1, 1});
  // From here the post moves only through its parent, so its own local position gives no hint of a
  // change.
  post->transform().SetParent(&rig->transform());
  auto* gone = StaticBox("Gone", {5, 0.5f, 0}, {1, 1, 1});
  Steps(2);
  engine::RaycastHit hit;
  struct Case {
    Vec3 rigAt;
    float rayX;
    bool hits;
  } cases[] = {{{0, 0, 0}, 0, true}, {{10, 0, 0}, 0, false}, {{10, 0, 0}, 10, true}, {{-7, 0, 3}, -7, false}};
  // The cases build on each other. With the rig at x = 10 the old place must be empty and the new
  // one filled; in the last case the post has also gone to z = 3, so a ray at z = 0 misses it.
  for (const Case& c : cases) {
    rig->transform().SetPosition(c.rigAt);
    Steps(1);
    EXPECT_EQ(engine::Physics::Raycast({c.rayX, 5, 0}, {0, -1, 0}, 10, &hit), c.hits) << "rig at x " << c.rigAt.x;
    if (c.hits) {
      EXPECT_EQ(hit.gameObject(), post);
    }
  }
  // Moved and destroyed before the next step: nothing is left of it to follow.
  gone->transform().SetPosition({6, 0.5f, 0});
  // The pending move refers to a collider that is gone by the next step, so following it must cope
  // with the loss.
  engine::Destroy(gone);
  Steps(2);
  EXPECT_FALSE(engine::Physics::Raycast({6, 5, 0}, {0, -1, 0}, 10));
  // The 200 props and the post; the rig adds none.
  EXPECT_EQ(world.colliderCount(), 201u);
}

}  // namespace
}  // namespace physics_test
