// Level props on real physics, from a level file of example levels (tests/level/props_levels.json,
// played as ModernMode's first scene): lifts, the fly-over road, the building look, scrolling
// arrows, the parked spot's light and the hit look.
#include <fstream>
#include <set>

#include "camera/AutoCam.h"
#include "content/level_cars.h"
#include "content/level_look.h"
#include "level/ArrowMove.h"
#include "level/Autopilot.h"
#include "level/ChangeEnviroment.h"
#include "level/FlyoverMaterials.h"
#include "level/HudManager.h"
#include "level_fixture.h"
#include "platform/animation.h"
#include "platform/render.h"

using engine::Vec3;
using level_test::LevelTest;

namespace {

const std::string kPropsLevels = std::string(CURBSIDE_ASSET_DIR) + "/../tests/level/props_levels.json";

class PropsTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    content::SetLevelFileOverride(kPropsLevels);
  }
  // Levels of the example file (with their renderers, as every level is built).
  void StartPropsLevel(int level) {
    StartLevel("ModernMode", level);
    ASSERT_TRUE(GameManager::gm) << content::CheckLevelScene(5);
  }
  engine::Transform* Find(const char* path) { return gm().Levels->transform().Find(path); }
  engine::Light* SceneLight() { return engine::FindObjectOfType<engine::Light>(); }
};

bool SameColor(engine::Color a, engine::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

}  // namespace

TEST_F(PropsTest, FlyoverRoadIsSeeThroughOnlyWhileTheCarIsUnderIt) {
  // A second "Player" collider on the nose: the road must stay see-through until the last of the
  // car's colliders has left the space under it.
  auto* nose = engine::GameObject::Create("Nose", &carTemplate->transform());
  nose->SetTag("Player");
  auto* noseBox = nose->AddComponent<engine::BoxCollider>();
  noseBox->SetCenter({0, 0.5f, 2.0f});
  noseBox->SetSize({1.6f, 0.4f, 0.4f});
  StartPropsLevel(3);
  engine::Transform* road = Find("Flyover");
  auto* renderer = road->gameObject()->GetComponent<engine::MeshRenderer>();
  auto* flyover = road->gameObject()->GetComponent<FlyoverMaterials>();
  ASSERT_TRUE(renderer && flyover);
  engine::MaterialPtr solid = renderer->sharedMaterial();
  ASSERT_TRUE(flyover->TransparentRoad && flyover->TransparentRoad->transparent);
  EXPECT_LT(flyover->TransparentRoad->color.a, 1.0f);

  // The space under the road spans z 11..19; the car is 4.2 m long (nose collider to 2.2 m ahead).
  // Physics reports a trigger's end a few steps after the last overlap, hence the wider margin behind.
  const float under0 = 11, under1 = 19, half = 2.1f, margin = 0.3f, exitMargin = 1.0f;
  int before = 0, inside = 0, after = 0;
  Drive(5);
  for (int i = 0; i < 100; ++i) {
    Seconds(0.05);
    float z = car().transform().position().z;
    engine::MaterialPtr shown = renderer->sharedMaterial();
    ASSERT_TRUE(shown == solid || shown == flyover->TransparentRoad);
    if (z + half + 0.1f < under0 - margin) {
      EXPECT_EQ(shown, solid) << "car at z " << z;
      ++before;
    } else if (z + half > under0 + margin && z - half < under1 - margin) {
      EXPECT_EQ(shown, flyover->TransparentRoad) << "car at z " << z;
      ++inside;
    } else if (z - half > under1 + exitMargin) {
      EXPECT_EQ(shown, solid) << "car at z " << z;
      ++after;
    }
  }
  EXPECT_GT(before, 0);
  EXPECT_GT(inside, 10);
  EXPECT_GT(after, 0);
  EXPECT_EQ(flyover->defaultroad, solid);
  EXPECT_EQ(renderer->sharedMaterials().size(), 1u);
}

TEST_F(PropsTest, ALiftCarriesTheCarAsItsChild) {
  struct Case {
    int level;
    const char* platform;  // the object tagged "lift" or "new_lifter"
    const char* carrier;   // where the car rides
  };
  for (const Case& c : {Case{1, "Lift/Platform", "Lift"}, Case{2, "NewLift/Button", "NewLift/Carrier"}}) {
    SCOPED_TRACE(c.platform);
    StartPropsLevel(c.level);
    engine::Transform* carrier = Find(c.carrier);
    engine::GameObject* platform = Find(c.platform)->gameObject();
    auto* lift = platform->GetComponentInParent<engine::Animation>();
    ASSERT_TRUE(carrier && lift);
    EXPECT_FALSE(lift->enabled());
    Drive(4);
    for (int i = 0; i < 80 && car().transform().parent() != carrier; ++i) Seconds(0.05);
    ASSERT_EQ(car().transform().parent(), carrier) << "the car never reached the lift";
    Drive(0);
    EXPECT_TRUE(lift->enabled());
    EXPECT_EQ(lift->updateMode, engine::AnimationUpdateMode::AnimatePhysics);
    EXPECT_FALSE(platform->GetComponent<engine::BoxCollider>()->enabled());
    float y0 = car().transform().position().y;

    // Riding: off physics (lifter_stop at the clip's start) and carried up.
    Seconds(1.5);
    auto* body = car().GetComponent<engine::Rigidbody>();
    EXPECT_TRUE(body->isKinematic());
    EXPECT_NEAR(car().transform().position().y - y0, 1.5f, 0.25f);
    // At the top the clip's end event puts the car back on physics, standing on the lift's deck.
    Seconds(2.0);
    EXPECT_FALSE(body->isKinematic());
    Seconds(1.0);
    EXPECT_NEAR(car().transform().position().y - y0, 3.0f, 0.2f);
    EXPECT_EQ(car().transform().parent(), carrier);
    EXPECT_TRUE(Of(LevelEvent::Kind::Crash).empty());
  }
}

TEST_F(PropsTest, ParkedSpotLightTurnsGreenAndHitPropsTakeTheHitLook) {
  StartPropsLevel(4);
  auto hitLook = engine::MakeMaterial("HitProps", {0.8f, 0.1f, 0.1f, 1});
  Colliding::instance->HitProps = hitLook;
  engine::Transform* spotRoot = Find("SpotHolder/ParkingSpot");
  ASSERT_EQ(spotRoot->childCount(), 5);
  engine::GameObject* sprite = spotRoot->GetChild(4)->gameObject();
  auto* pulse = sprite->GetComponent<engine::Animation>();
  auto* light = sprite->GetComponent<engine::MeshRenderer>();
  ASSERT_TRUE(pulse && light);
  EXPECT_TRUE(pulse->enabled());
  engine::MaterialPtr before = light->sharedMaterial();
  engine::Color beforeColor = before->color;

  // A cone in the way, drawn with its own renderer.
  Vec3 start = car().transform().position();
  auto* cone = engine::GameObject::Create("Cone");
  cone->SetTag("crash");
  cone->transform().SetPosition({start.x, 0.4f, start.z + 5});
  cone->AddComponent<engine::BoxCollider>()->SetSize({0.5f, 0.8f, 0.5f});
  auto* coneLook = cone->AddComponent<engine::MeshRenderer>(engine::meshes::Box(), std::vector{engine::MakeMaterial("Cone", {1, 0.5f, 0, 1})});
  Drive(4);
  Seconds(1.5);
  ASSERT_EQ(Of(LevelEvent::Kind::Crash).size(), 1u);
  EXPECT_EQ(coneLook->sharedMaterial(), hitLook);
  cone->SetActive(false);

  EXPECT_FALSE(SameColor(light->sharedMaterial()->color, {0, 1, 0, 1}));
  Seconds(5);
  ASSERT_EQ(Of(LevelEvent::Kind::Parked).size(), 1u);
  EXPECT_FALSE(pulse->enabled());
  EXPECT_TRUE(SameColor(light->sharedMaterial()->color, {0, 1, 0, 1}));
  EXPECT_TRUE(SameColor(before->color, beforeColor)) << "the sprite's former material is left as it was";
}

TEST_F(PropsTest, BuildingLookFromTheSharedRandomGenerator) {
  // On its own: which texture and which light each draw of the seeded generator gives.
  auto* holder = engine::GameObject::Create("Environment");
  auto* lightObject = engine::GameObject::Create("Sun");
  auto* sun = lightObject->AddComponent<engine::Light>();
  auto* look = holder->AddComponent<ChangeEnviroment>();
  look->BuildingRendrer = engine::MakeMaterial("Buildings", {1, 1, 1, 1});
  for (int i = 0; i < 5; ++i) look->BuildingTexrture.push_back(std::make_shared<engine::Texture>(nullptr, std::to_string(i)));
  look->SceneLight = lightObject;
  const engine::Color day{1, 0.9f, 0.8f, 1};
  std::set<int> drawn;
  engine::PlayerPrefs::SetString(PrefKeys::Mode, "ModernMode");
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    engine::Random::InitState(seed);
    int expected = engine::Random::Range(1, 5);
    drawn.insert(expected);
    sun->color = day;
    sun->intensity = 0.3f;
    engine::Random::InitState(seed);
    look->Changebuildings();
    EXPECT_EQ(look->BuildingRendrer->mainTexture, look->BuildingTexrture[size_t(expected)]) << "seed " << seed;
    bool night = expected == 2 || expected == 4;
    EXPECT_TRUE(SameColor(sun->color, night ? engine::Color{0.5f, 0.5f, 0.5f, 1} : day)) << "draw " << expected;
    EXPECT_FLOAT_EQ(sun->intensity, night ? 0.75f : 1.0f) << "draw " << expected;
  }
  EXPECT_EQ(drawn, (std::set<int>{1, 2, 3, 4})) << "every look was drawn at least once";

  // Snow levels always show the snow look and leave the light alone.
  engine::PlayerPrefs::SetString(PrefKeys::Mode, "SnowMode");
  for (uint32_t seed = 1; seed <= 8; ++seed) {
    engine::Random::InitState(seed);
    sun->color = day;
    sun->intensity = 0.3f;
    look->Changebuildings();
    EXPECT_EQ(look->BuildingRendrer->mainTexture, look->BuildingTexrture[0]);
    EXPECT_TRUE(SameColor(sun->color, day));
    EXPECT_FLOAT_EQ(sun->intensity, 0.3f);
  }
}

TEST_F(PropsTest, LevelFileBuildingLookAndRainLightReachTheScene) {
  AutoCam::rain = false;
  engine::Drawing::SetEnabled(true);  // as in a window, where the looks are painted
  StartPropsLevel(3);
  engine::Drawing::SetEnabled(false);
  auto* look = gm().Levels->GetComponent<ChangeEnviroment>();
  ASSERT_TRUE(look);
  ASSERT_EQ(look->BuildingTexrture.size(), 5u);
  EXPECT_EQ(look->SceneLight.get(), SceneLight()->gameObject());
  auto& textures = look->BuildingTexrture;
  auto shown = std::find(textures.begin(), textures.end(), look->BuildingRendrer->mainTexture);
  ASSERT_NE(shown, textures.end());
  long a = shown - textures.begin();
  EXPECT_GE(a, 1);
  EXPECT_FLOAT_EQ(SceneLight()->intensity, a == 2 || a == 4 ? 0.75f : 1.0f);
  EXPECT_EQ(textures[2]->name, "facade_office_night");
  EXPECT_TRUE(textures[2]->image) << "building the level scene painted the looks";

  // A rainy level greys the scene's light; a dry one leaves it.
  SceneLight()->color = {1, 1, 1, 1};
  gm().EnviromentChanging();
  EXPECT_TRUE(SameColor(SceneLight()->color, {1, 1, 1, 1}));
  AutoCam::rain = true;
  gm().EnviromentChanging();
  EXPECT_TRUE(SameColor(SceneLight()->color, {0.5f, 0.5f, 0.5f, 1}));
  AutoCam::rain = false;
}

TEST_F(PropsTest, ArrowTextureScrollsWithGameTime) {
  StartPropsLevel(3);
  auto* arrows = Find("GuideArrows")->gameObject()->GetComponent<ArrowMove>();
  ASSERT_TRUE(arrows && arrows->arrowMat);
  // The arrows on screen draw with the scrolled material.
  EXPECT_EQ(Find("GuideArrows/Arrow1")->gameObject()->GetComponent<engine::MeshRenderer>()->sharedMaterial(), arrows->arrowMat);
  for (double s : {0.5, 1.3}) {
    arrows->TileOffset.x = 99;  // the offset is set from the clock, never added to
    Seconds(s);
    double t = engine::Time::time();
    EXPECT_NEAR(arrows->arrowMat->mainTextureOffset.x, t * 0.5, 0.5 * engine::Time::fixedDeltaTime + 1e-4);
    EXPECT_FLOAT_EQ(arrows->arrowMat->mainTextureOffset.y, 0.25f);
  }
  // Stopped clock, stopped arrows.
  engine::Time::setTimeScale(0);
  float held = arrows->arrowMat->mainTextureOffset.x;
  Seconds(0.5);
  EXPECT_FLOAT_EQ(arrows->arrowMat->mainTextureOffset.x, held);
  engine::Time::setTimeScale(1);
}

TEST_F(PropsTest, BadPropComponentsAreRefused) {
  std::ifstream in(kPropsLevels);
  const nlohmann::json doc = nlohmann::json::parse(in);
  auto env = [](nlohmann::json& d) -> nlohmann::json& { return d["levels"][2]["components"][0]; };
  struct Case {
    const char* what;
    std::function<void(nlohmann::json&)> breakIt;
    const char* reasonPart;
  };
  const Case cases[] = {
      {"one building look", [&](nlohmann::json& d) { env(d)["BuildingTexrture"] = {"facade_snow"}; }, "at least one more"},
      {"unknown building look", [&](nlohmann::json& d) { env(d)["BuildingTexrture"][3] = "facade_glass"; }, "facade_glass"},
      {"flyover opacity above 1",
       [](nlohmann::json& d) { d["levels"][2]["children"][2]["components"][0]["opacity"] = 1.5; }, "opacity"},
      {"arrows without material",
       [](nlohmann::json& d) { d["levels"][2]["children"][3]["components"][0].erase("arrowMat"); }, "arrowMat"},
  };
  for (const Case& c : cases) {
    nlohmann::json broken = doc;
    c.breakIt(broken);
    auto r = content::ParseLevelFile(broken.dump(), "props.json", content::SceneRules::ForScene(5));
    ASSERT_TRUE(r.error) << c.what;
    EXPECT_EQ(r.error->level, 2) << c.what;
    EXPECT_NE(r.error->reason.find(c.reasonPart), std::string::npos) << c.what << ": " << r.error->Text();
  }
}

TEST_F(PropsTest, TheRealCarDrivesOntoALiftAndRidesItUp) {
  carTemplate = content::LevelCarTemplate(1);
  GlobalManager::Player = carTemplate;
  StartPropsLevel(1);
  engine::Transform* lift = Find("Lift");
  auto* controller = car().GetComponent<CarController>();
  ASSERT_TRUE(controller);
  controller->input.throttle = 0.5f;
  for (int i = 0; i < 200 && car().transform().parent() != lift; ++i) Seconds(0.05);
  ASSERT_EQ(car().transform().parent(), lift) << "the car never reached the lift; z " << car().transform().position().z;
  controller->input.throttle = 0;
  controller->input.brake = 1;
  float y0 = car().transform().position().y;
  Seconds(5);
  EXPECT_FALSE(car().GetComponent<engine::Rigidbody>()->isKinematic());
  EXPECT_NEAR(car().transform().position().y - y0, 3.0f, 0.25f) << "standing on the raised deck";
  EXPECT_EQ(car().transform().parent(), lift);
}

// Props of the shipped levels, on the real cars.
class ShippedPropsTest : public LevelTest {};

// A gated mission lot (Mission level 6): the boom stands across the gateway until the car drives up
// to it, then swings up before the car gets there.
TEST_F(ShippedPropsTest, TheBoomOpensAsTheRealCarDrivesUpToIt) {
  carTemplate = content::LevelCarTemplate(2);
  GlobalManager::Player = carTemplate;
  StartLevel("MissionMode", 6);
  engine::Transform* gate = gm().Levels->transform().Find("Gate");
  ASSERT_TRUE(gate);
  engine::Transform* boom = gate->Find("Boom");
  auto* animation = gate->gameObject()->GetComponent<engine::Animation>();
  ASSERT_TRUE(boom && animation);
  auto boomAngle = [&] { return engine::ToEulerDegrees(boom->localRotation()).z; };
  float gateZ = gate->position().z;
  Seconds(1.0);
  EXPECT_FALSE(animation->enabled()) << "open before the car moved";
  EXPECT_NEAR(boomAngle(), 0.0f, 1.0f);
  car().GetComponent<CarController>()->input.throttle = 0.5f;
  float atArrival = -1;
  for (int i = 0; i < 200 && atArrival < 0; ++i) {
    Seconds(0.05);
    if (car().transform().position().z + 2.2f > gateZ) atArrival = boomAngle();  // the nose at the gateway
  }
  ASSERT_GE(atArrival, 0) << "the car never reached the gate";
  EXPECT_TRUE(animation->enabled());
  EXPECT_GT(atArrival, 75.0f) << "the boom was still coming up when the car got there";
  EXPECT_TRUE(Of(LevelEvent::Kind::Crash).empty());
}

// A car park (Modern level 6): the lift stays up once ridden, so a revive after the ride
// must put the car back on the upper deck, at the checkpoint where it left the lift.
TEST_F(ShippedPropsTest, ARevivalAfterTheLiftRideIsUpstairs) {
  carTemplate = content::LevelCarTemplate(1);
  GlobalManager::Player = carTemplate;
  StartLevel("ModernMode", 6);
  engine::Transform* checkpoint = gm().Levels->transform().Find("CheckpointUp");
  ASSERT_TRUE(checkpoint && Colliding::instance);
  ASSERT_TRUE(Autopilot::Engage(car()));
  for (int i = 0; i < 600 && Colliding::instance->lastpos.get() != checkpoint; ++i) Seconds(0.05);
  ASSERT_EQ(Colliding::instance->lastpos.get(), checkpoint) << "the car never left the lift upstairs";
  Autopilot::Disengage(car());
  car().transform().SetPosition({20, 0.2f, -5});  // as if knocked off somewhere far below
  HudManager::hud->RespawnCar();
  Seconds(1.0);
  EXPECT_NEAR(car().transform().position().y, 3.0f, 0.3f);
  EXPECT_NEAR(car().transform().position().z, checkpoint->position().z, 0.5f);
}
