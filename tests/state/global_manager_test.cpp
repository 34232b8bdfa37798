// The object that holds the chosen car outlives every scene change.
#include <gtest/gtest.h>

#include "runtime/engine.h"
#include "state/GlobalManager.h"

namespace {

TEST(GlobalManager, SurvivesSceneChangesWithTheChosenCar) {
  engine::Engine engine;
  // A scene's index is its place in this list, so First is 0 and the loop below loads 1 and 2.
  engine::SceneManager::SetBuildList({
      {"First",
       [] {
         engine::GameObject* holder = engine::GameObject::Create("GlobalManager");
         holder->AddComponent<GlobalManager>();
         // The chosen car lives under the surviving object, so it travels with it.
         GlobalManager::Player = engine::GameObject::Create("Car", &holder->transform());
         engine::GameObject::Create("SceneOnly");
       },
       {}},
      {"Second", [] {}, {}},
      {"Third", [] {}, {}},
  });
  engine::SceneManager::LoadScene(0);
  engine.Tick(0.02f);
  engine::ObjectHandle holder = engine::GameObject::Find("GlobalManager");
  engine::ObjectHandle sceneOnly = engine::GameObject::Find("SceneOnly");
  // Handles must start out true, or the final check on sceneOnly would pass for an object that was
  // never found.
  ASSERT_TRUE(holder && sceneOnly && GlobalManager::Player);

  for (int scene : {1, 2}) {
    engine::SceneManager::LoadScene(scene);
    engine.Tick(0.02f);
    // Proves the scene really changed; otherwise the survival checks below would pass without
    // testing anything.
    ASSERT_EQ(engine::SceneManager::GetActiveScene().buildIndex, scene);
    EXPECT_TRUE(holder) << "after loading scene " << scene;
    EXPECT_TRUE(GlobalManager::Player);
    EXPECT_EQ(GlobalManager::Player->name(), "Car");
  }
  // The plain object is the control: its handle reads false once its scene is gone, so the loads
  // do destroy objects.
  EXPECT_FALSE(sceneOnly);
  EXPECT_EQ(engine::FindObjectsOfType<GlobalManager>().size(), 1u);
}

}  // namespace
