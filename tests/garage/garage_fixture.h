// The main-menu scene as the game builds it, with its garage, driven through the buttons by name.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "camera/GarageCamera.h"
#include "content/BuildList.h"
#include "content/car_visuals.h"
#include "content/garage_looks.h"
#include "content/level_file.h"
#include "garage/Customization.h"
#include "menu/menu_fixture.h"
#include "runtime/physics_world.h"
#include "state/PrefKeys.h"

namespace engine {
inline void PrintTo(const Color& c, std::ostream* out) { *out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")"; }
}  // namespace engine

struct GarageTest : MenuTest {
  std::unique_ptr<engine::PhysicsWorld> physics;

  void SetUp() override {
    MenuTest::SetUp();
    physics = std::make_unique<engine::PhysicsWorld>(engine);
    content::SetAssetRoot(CURBSIDE_ASSET_DIR);
    engine::SceneManager::SetBuildList(content::BuildList());
    engine::PlayerPrefs::SetInt(PrefKeys::Tutorial, 1);
  }
  // An ad manager that survives into the menu, so the menu offers its videos.
  ScriptedAds* AddSurvivingAds() {
    ScriptedAds* ads = AddAds();
    EXPECT_EQ(AdsManager_AdmobMediation::Instance(), ads);
    return ads;
  }
  void OpenMenu() {
    engine::SceneManager::LoadScene(content::kMainMenuScene);
    runner.RunFor(0.1);
    ASSERT_EQ(activeScene(), content::kMainMenuScene);
  }
  void OpenGarage() {
    OpenMenu();
    ASSERT_EQ(Press("garrageBtn"), engine::ClickResult::Clicked);
    ASSERT_TRUE(Shown("GaragePanel"));
  }
  engine::ClickResult Press(std::string_view name) {
    engine::ClickResult r = ui.ClickByName(name);
    runner.RunFor(0.05);
    return r;
  }
  static bool Shown(std::string_view name) { return engine::GameObject::Find(name) != nullptr; }
  static engine::Text* TextIn(std::string_view name) {
    engine::GameObject* o = engine::GameObject::Find(name);
    return o ? o->GetComponentInChildren<engine::Text>(true) : nullptr;
  }
  static int Coins() { return engine::PlayerPrefs::GetInt(PrefKeys::Coins); }
  static Customization& Garage() { return *Customization::instance; }
  // The paint the shared body material of car n wears now, and paint set k.
  static engine::Color BodyOf(int car) { return CarMaterialsFor(car).body->color; }
  static engine::Color Paint(int k) { return content::garage_looks::PaintSets()[size_t(k)].MainColor; }
};
