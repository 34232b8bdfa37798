#include "content/BuildList.h"

#include "content/SaveNotice.h"
#include "content/level_scene.h"
#include "content/menu_scene.h"
#include "content/splash_scene.h"

namespace content {

std::vector<engine::SceneEntry> BuildList() {
  std::vector<engine::SceneEntry> scenes = {
      {"Splash", BuildSplashScene, {}},
      {"Loading", BuildLoadingScene, {}},
      {"Mainmenu", BuildMainMenuScene, {}},
  };
  // The level scenes, by mode: two scenes for the 40-level modes, one for the 20-level ones.
  int index = kFirstLevelScene;
  for (const char* name : {"Classic1", "Classic2", "Modern1", "Modern2", "Mission1", "Mission2", "TimeAttack", "Snow",
                           "Quick1", "Quick2", "Challenge1", "Challenge2", "Opponent"}) {
    scenes.push_back({name, [index] { BuildLevelScene(index); }, [index] { return CheckLevelScene(index); }});
    ++index;
  }
  // Whichever scene a run starts in, it tells the player when progress cannot be saved.
  for (engine::SceneEntry& scene : scenes) {
    scene.build = [build = std::move(scene.build)] {
      build();
      EnsureSaveNotice();
    };
  }
  return scenes;
}

}  // namespace content
