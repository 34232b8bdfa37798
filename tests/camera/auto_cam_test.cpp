// The chase camera: spin-turn limit, tilt, parked circling, rain decision, velocity following.
#include <gtest/gtest.h>

#include <cmath>

#include "camera/AutoCam.h"
#include "camera/CameraClearance.h"
#include "camera/ParkingViews.h"
#include "camera/RainShelter.h"
#include "platform/render.h"
#include "camera/camera_math.h"
#include "platform/physics.h"
#include "runtime/engine.h"
#include "runtime/headless_runner.h"
#include "runtime/physics_world.h"
#include "state/PrefKeys.h"

namespace {

using engine::Vec3;

float Yaw(const engine::Transform& t) {
  Vec3 f = t.forward();
  return glm::degrees(std::atan2(f.x, f.z));
}

struct AutoCamTest : ::testing::Test {
  engine::Engine engine;
  engine::HeadlessRunner runner{engine, 1.0f / 60};
  engine::GameObject* car = nullptr;
  engine::GameObject* pivot = nullptr;
  AutoCam* rig = nullptr;

  // A car root with a "pivot" child, and a chase rig root → pivot → camera → rain effect.
  void Build(bool followVelocity = false) {
    car = engine::GameObject::Create("Car");
    pivot = engine::GameObject::Create("pivot", &car->transform());
    pivot->SetTag("pivot");
    pivot->transform().SetLocalPosition({0, 1, 0});
    auto* root = engine::GameObject::Create("CameraRig");
    rig = root->AddComponent<AutoCam>();
    rig->m_FollowVelocity = followVelocity;
    rig->m_UpdateType = AbstractTargetFollower::UpdateType::ManualUpdate;
    auto* p = engine::GameObject::Create("Pivot", &root->transform());
    auto* c = engine::GameObject::Create("Camera", &p->transform());
    engine::GameObject::Create("Rain", &c->transform());
  }
  engine::GameObject* RainEffect() { return rig->transform().GetChild(0)->GetChild(0)->GetChild(0)->gameObject(); }
};

TEST_F(AutoCamTest, SpinFasterThanTheLimitStopsTheTurnAndItComesBackBelowIt) {
  Build();
  rig->FindAndTargetPlayer();
  ASSERT_EQ(rig->Target(), &pivot->transform());
  const float dt = 1.0f / 60;
  rig->m_CurrentTurnAmount = 1;
  auto spin = [&](float degreesPerSecond, float seconds) {
    for (int i = 0; i < int(seconds / dt + 0.5f); ++i) {
      car->transform().Rotate({0, degreesPerSecond * dt, 0});
      rig->FollowTarget(dt);
    }
  };
  spin(0, 0.1f);  // settles m_LastFlatAngle on the car's heading
  spin(120, 0.5f);
  // Wanted amount 0; it drops with the 0.1 s reaction time.
  EXPECT_LT(rig->m_CurrentTurnAmount, 0.02f);
  spin(90, 0.5f);
  EXPECT_LT(rig->m_CurrentTurnAmount, 0.02f) << "at the limit itself the rig still lets go";
  // Below 67.5°/s the wanted amount is 1 again; with the 1 s reaction time the climb is slow.
  spin(60, 0.5f);
  EXPECT_GT(rig->m_CurrentTurnAmount, 0.05f);
  EXPECT_LT(rig->m_CurrentTurnAmount, 0.35f);
  spin(60, 4.0f);
  EXPECT_GT(rig->m_CurrentTurnAmount, 0.97f);
  // Halfway between 67.5 and 90 the amount settles at one half.
  spin(78.75f, 8.0f);
  EXPECT_NEAR(rig->m_CurrentTurnAmount, 0.5f, 0.02f);
}

TEST_F(AutoCamTest, RigFollowsPositionAndHeadingWithoutRolling) {
  Build();
  rig->FindAndTargetPlayer();
  rig->m_CurrentTurnAmount = 1;
  rig->m_SpinTurnLimit = 0;  // turn fully
  car->transform().SetPosition({10, 0, 5});
  car->transform().SetRotation(engine::EulerDegrees(0, 60, 25));  // yawed and rolled
  for (int i = 0; i < 600; ++i) rig->FollowTarget(1.0f / 60);
  Vec3 p = rig->transform().position();
  EXPECT_NEAR(glm::distance(p, pivot->transform().position()), 0, 1e-3f);
  EXPECT_NEAR(Yaw(rig->transform()), 60, 0.5f);
  // Never rolls: the rig's right axis stays level.
  EXPECT_NEAR(rig->transform().right().y, 0, 1e-4f);
}

TEST_F(AutoCamTest, WithoutTiltACarPointingStraightUpOrDownLeavesTheHeading) {
  for (float pitch : {-90.0f, 90.0f}) {
    Build();
    rig->FindAndTargetPlayer();
    rig->m_FollowTilt = false;
    rig->m_SpinTurnLimit = 0;
    rig->transform().SetRotation(engine::EulerDegrees(0, 30, 0));
    car->transform().SetRotation(engine::EulerDegrees(pitch, 0, 0));
    ASSERT_NEAR(std::abs(car->transform().forward().y), 1, 1e-5f);
    for (int i = 0; i < 120; ++i) rig->FollowTarget(1.0f / 60);
    EXPECT_NEAR(Yaw(rig->transform()), 30, 0.01f) << "pitch " << pitch;
    EXPECT_NEAR(rig->transform().forward().y, 0, 1e-5f) << "pitch " << pitch;
  }
  // With tilt on the same car pulls the rig's nose up.
  Build();
  rig->FindAndTargetPlayer();
  rig->m_SpinTurnLimit = 0;
  car->transform().SetRotation(engine::EulerDegrees(-90, 0, 0));
  for (int i = 0; i < 120; ++i) rig->FollowTarget(1.0f / 60);
  EXPECT_GT(rig->transform().forward().y, 0.5f);
}

TEST_F(AutoCamTest, ParkedRigCirclesTheCarAt150DegreesPerSecond) {
  Build();
  rig->m_UpdateType = AbstractTargetFollower::UpdateType::LateUpdate;
  rig->m_FollowVelocity = false;
  rig->m_MoveSpeed = 0;  // no pull back, so the circling shows on its own
  rig->m_TurnSpeed = 0;
  rig->transform().SetPosition({0, 1, -6});  // 6 m behind the pivot
  rig->Parked = true;
  runner.Step();  // Start, and the first step
  Vec3 start = rig->transform().position();
  float startYaw = Yaw(rig->transform());
  runner.RunFor(0.6);  // 90°
  Vec3 now = rig->transform().position();
  Vec3 center = pivot->transform().position();
  EXPECT_NEAR(glm::distance(now, center), 6, 1e-3f);
  float turned = glm::degrees(std::acos(glm::dot(glm::normalize(start - center), glm::normalize(now - center))));
  EXPECT_NEAR(turned, 90, 0.5f);
  EXPECT_NEAR(cam::DeltaAngle(startYaw, Yaw(rig->transform())), 90, 0.5f);
}

TEST_F(AutoCamTest, RainIsDecidedOutsideSnowModeOnly) {
  // The rig draws one number in 0..2 when its scene starts; rain exactly when it is 1.
  int rainy = 0, dry = 0;
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    engine::Random::InitState(seed);
    int r = engine::Random::Range(0, 3);
    engine::Random::InitState(seed);
    Build();
    AutoCam::rain = !(r == 1);
    runner.Step();
    EXPECT_EQ(AutoCam::rain, r == 1) << seed;
    EXPECT_EQ(RainEffect()->activeSelf(), r == 1) << seed;
    (r == 1 ? rainy : dry)++;
    engine::Destroy(rig->gameObject());
    engine::Destroy(car);
    runner.Step();
  }
  EXPECT_GT(rainy, 0);
  EXPECT_GT(dry, 0);

  engine::PlayerPrefs::SetString("Mode", "SnowMode");
  for (bool before : {true, false}) {
    Build();
    AutoCam::rain = before;
    RainEffect()->SetActive(before);
    runner.Step();
    EXPECT_EQ(AutoCam::rain, before);
    EXPECT_EQ(RainEffect()->activeSelf(), before);
  }
}

TEST_F(AutoCamTest, MissingPivotLeavesTheRigStillAndItFindsOneLater) {
  Build();
  pivot->SetTag("Untagged");
  rig->m_UpdateType = AbstractTargetFollower::UpdateType::LateUpdate;
  rig->transform().SetPosition({3, 0, 3});
  runner.RunFor(0.2);
  EXPECT_EQ(rig->Target(), nullptr);
  EXPECT_EQ(rig->transform().position(), Vec3(3, 0, 3));
  pivot->SetTag("pivot");
  runner.Step();
  EXPECT_EQ(rig->Target(), &pivot->transform());
  // A hidden target is dropped for the next visible pivot.
  auto* other = engine::GameObject::Create("OtherPivot");
  other->SetTag("pivot");
  car->SetActive(false);
  runner.Step();
  EXPECT_EQ(rig->Target(), &other->transform());
}

TEST_F(AutoCamTest, VelocityModeFollowsTheBodyFoundWithTheTarget) {
  engine::PhysicsWorld world(engine);
  Build(/*followVelocity=*/true);
  auto* body = car->AddComponent<engine::Rigidbody>();
  body->SetUseGravity(false);
  rig->FindAndTargetPlayer();
  ASSERT_EQ(rig->targetRigidbody.get(), body);
  // Facing +Z but sliding along +X faster than the lower limit: the rig turns toward +X.
  body->SetVelocity({6, 0, 0});
  for (int i = 0; i < 300; ++i) rig->FollowTarget(1.0f / 60);
  EXPECT_NEAR(Yaw(rig->transform()), 90, 1.0f);
  EXPECT_NEAR(rig->m_CurrentTurnAmount, 1, 1e-3f);
  // Below the limit the facing counts again.
  body->SetVelocity({2, 0, 0});
  for (int i = 0; i < 600; ++i) rig->FollowTarget(1.0f / 60);
  EXPECT_NEAR(Yaw(rig->transform()), 0, 1.0f);
}

}  // namespace

namespace {

// A car (a body with a box) under the chase rig in a physics world, the camera 7.6 m behind and
// 2.5 m above the pivot, in a run that draws its frames (headless the clearance casts nothing).
struct ClearanceTest : ::testing::Test {
  engine::Engine engine;
  engine::PhysicsWorld world{engine};
  engine::HeadlessRunner runner{engine, 1.0f / 60};
  engine::GameObject* car = nullptr;
  engine::GameObject* camera = nullptr;
  CameraClearance* clearance = nullptr;

  void SetUp() override {
    car = engine::GameObject::Create("Car");
    car->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    auto* body = engine::GameObject::Create("Body", &car->transform());
    body->AddComponent<engine::BoxCollider>()->SetSize({1.8f, 1.5f, 4.4f});
    auto* pivot = engine::GameObject::Create("pivot", &car->transform());
    pivot->SetTag("pivot");
    auto* root = engine::GameObject::Create("CameraRig");
    root->AddComponent<AutoCam>();
    auto* p = engine::GameObject::Create("Pivot", &root->transform());
    p->transform().SetLocalPosition({0, 0.9f, 0});
    camera = engine::GameObject::Create("Camera", &p->transform());
    camera->transform().SetLocalPosition({0, 2.5f, -7.6f});
    clearance = camera->AddComponent<CameraClearance>();
    engine::Drawing::SetEnabled(true);
  }
  void TearDown() override { engine::Drawing::SetEnabled(false); }
  // A deck 2.7–3.0 m up over the car and the space behind it, as in a car park's ground floor.
  static void AddDeck() {
    auto* deck = engine::GameObject::Create("Deck");
    deck->transform().SetPosition({0, 2.85f, -3});
    deck->AddComponent<engine::BoxCollider>()->SetSize({20, 0.3f, 20});
  }
  float CameraDistance() { return glm::length(camera->transform().localPosition()); }
};

TEST_F(ClearanceTest, TheCameraStaysBelowADeckOverTheCarAndReturnsOnceClear) {
  const float full = glm::length(Vec3(0, 2.5f, -7.6f));
  runner.RunFor(0.5);
  EXPECT_NEAR(CameraDistance(), full, 1e-3f) << "nothing in the way, nothing moves";
  // A deck 2.7–3.0 m up over the car and the space behind it, as in a car park's ground floor.
  auto* deck = engine::GameObject::Create("Deck");
  deck->transform().SetPosition({0, 2.85f, -3});
  deck->AddComponent<engine::BoxCollider>()->SetSize({20, 0.3f, 20});
  runner.RunFor(0.1);
  Vec3 under = camera->transform().localPosition();
  EXPECT_LT(camera->transform().position().y, 2.7f) << "the camera is under the deck, looking at the car";
  EXPECT_NEAR(under.z, -7.6f, 1e-3f) << "lower behind the car, not nearer";
  // A wall right behind the car as well: no height is clear, so the camera comes in short of it.
  auto* wall = engine::GameObject::Create("Wall");
  wall->transform().SetPosition({0, 1, -4});
  wall->AddComponent<engine::BoxCollider>()->SetSize({20, 2, 0.5f});
  runner.Step();
  EXPECT_GT(camera->transform().position().z, -3.75f) << "in front of the wall";
  EXPECT_GT(CameraDistance(), 0.99f);
  engine::Destroy(wall);
  // The deck gone: back out to the full distance, gently rather than in one frame.
  engine::Destroy(deck);
  runner.Step();
  runner.Step();
  EXPECT_LT(CameraDistance(), full - 0.05f);
  runner.RunFor(3.0);
  EXPECT_NEAR(CameraDistance(), full, 1e-3f);
}

TEST_F(ClearanceTest, HeadlessTheCameraStaysWhereTheRigPutsIt) {
  engine::Drawing::SetEnabled(false);
  AddDeck();
  runner.RunFor(0.5);
  EXPECT_NEAR(camera->transform().localPosition().y, 2.5f, 1e-6f) << "no frame is drawn, nothing is cast";
  // Once frames are drawn the rule holds at once.
  engine::Drawing::SetEnabled(true);
  runner.Step();
  EXPECT_LT(camera->transform().position().y, 2.7f);
}

TEST_F(ClearanceTest, TheTopViewComesUnderADeckToo) {
  engine::PlayerPrefs::SetInt(PrefKeys::CameraView, int(ParkingViews::View::Top));
  auto* views = camera->AddComponent<ParkingViews>();
  auto* spot = engine::GameObject::Create("Spot");
  spot->transform().SetPosition({0, 0, 12});
  views->spot = &spot->transform();
  runner.RunFor(1.0);
  ASSERT_EQ(views->shown(), ParkingViews::View::Top);
  EXPECT_GT(camera->transform().position().y, 10.0f) << "high over the car and the spot";
  auto* deck = engine::GameObject::Create("Deck");
  deck->transform().SetPosition({0, 2.85f, 4});
  deck->AddComponent<engine::BoxCollider>()->SetSize({30, 0.3f, 30});
  runner.RunFor(0.1);
  EXPECT_LT(camera->transform().position().y, 2.7f) << "under the deck, the car in sight";
  engine::RaycastHit hit;
  Vec3 from = camera->transform().position(), to = car->transform().position() + Vec3(0, 0.5f, 0);
  ASSERT_TRUE(engine::Physics::Raycast(from, to - from, glm::length(to - from) + 1, &hit));
  EXPECT_EQ(hit.rigidbody, car->GetComponent<engine::Rigidbody>()) << "the line to the car meets " << hit.gameObject()->name();
  engine::PlayerPrefs::DeleteKey(PrefKeys::CameraView);
}

TEST_F(ClearanceTest, AnEdgeThatHidesTheCarsLowerBackSendsTheCameraHigher) {
  // A car rising on a lift behind a deck's edge: the wall 4 m behind it leaves the line from the
  // pivot clear but hides the lower part of the car's back.
  runner.RunFor(0.2);
  auto* edge = engine::GameObject::Create("Edge");
  edge->transform().SetPosition({0, 0.9f, -4});
  edge->AddComponent<engine::BoxCollider>()->SetSize({20, 1.8f, 0.4f});
  runner.Step();
  Vec3 over = camera->transform().localPosition();
  EXPECT_GT(over.y, 2.5f * 1.2f) << "the camera did not rise over the edge";
  EXPECT_NEAR(over.z, -7.6f, 1e-3f) << "higher behind the car, not nearer";
  engine::Destroy(edge);
  runner.RunFor(3.0);
  EXPECT_NEAR(camera->transform().localPosition().y, 2.5f, 1e-3f);
}

TEST_F(ClearanceTest, NoRainFallsUnderADeck) {
  auto* rainObject = engine::GameObject::Create("Rain", &camera->transform());
  auto* rain = rainObject->AddComponent<engine::ParticleSystem>();
  engine::ParticleSystem::ConfigureRain(*rain);
  auto* shelter = rainObject->AddComponent<RainShelter>();
  const float rate = rain->rateOverTime;
  ASSERT_GT(rate, 0);
  runner.Step();
  rainObject->SetActive(true);  // a rainy level, whatever the rig drew
  runner.RunFor(0.2);
  EXPECT_FALSE(shelter->covered());
  EXPECT_EQ(rain->rateOverTime, rate);
  auto* deck = engine::GameObject::Create("Deck");
  deck->transform().SetPosition({0, 2.85f, -3});
  deck->AddComponent<engine::BoxCollider>()->SetSize({20, 0.3f, 20});
  runner.RunFor(0.2);
  EXPECT_TRUE(shelter->covered());
  EXPECT_EQ(rain->rateOverTime, 0);
  EXPECT_TRUE(rainObject->activeSelf()) << "the effect stays shown: only its emission stops";
  engine::Destroy(deck);
  runner.RunFor(0.5);
  EXPECT_FALSE(shelter->covered());
  EXPECT_EQ(rain->rateOverTime, rate);
}

}  // namespace
