#include "content/BuildList.h"

#include "content/AdvanceAfterDelay.h"
#include "content/level_scene.h"
#include "state/GlobalManager.h"
#include "state/PlayerPrefManager.h"

namespace content {

namespace {

constexpr float kSplashSeconds = 1.5f;
constexpr float kLoadingSeconds = 1.0f;

void AddAdvance(std::string name, float delay) {
  engine::GameObject::Create(std::move(name))->AddComponent<AdvanceAfterDelay>()->delay = delay;
}

// The first scene of every start: the objects that live for the whole run, and the move of earlier
// releases' keys, which runs before anything reads the store.
void BuildSplash() {
  engine::GameObject::Create("GlobalManager")->AddComponent<GlobalManager>();
  engine::GameObject::Create("PlayerPrefManager")->AddComponent<PlayerPrefManager>();
  AddAdvance("Splash", kSplashSeconds);
}

void BuildLoading() { AddAdvance("Loading", kLoadingSeconds); }

void BuildEmpty() {}

}  // namespace

std::vector<engine::SceneEntry> BuildList() {
  std::vector<engine::SceneEntry> scenes = {
      {"Splash", BuildSplash, {}},
      {"Loading", BuildLoading, {}},
      {"Mainmenu", BuildEmpty, {}},
  };
  // The level scenes, by mode: two scenes for the 40-level modes, one for the 20-level ones.
  int index = kFirstLevelScene;
  for (const char* name : {"Classic1", "Classic2", "Modern1", "Modern2", "Mission1", "Mission2", "TimeAttack", "Snow",
                           "Quick1", "Quick2", "Challenge1", "Challenge2", "Opponent"}) {
    scenes.push_back({name, [index] { BuildLevelScene(index); }, [index] { return CheckLevelScene(index); }});
    ++index;
  }
  return scenes;
}

}  // namespace content
