// The one way the game's scenes are started, by every command and every build: the game's scene
// list, then the whole game from its splash, one level as the menu launches it, or a scene by its
// build index. Each scene's builder makes the scene complete (objects, renderers, scenery, weather,
// interface); whether frames are drawn is the runner's business and changes only drawing work
// (engine::Drawing).
#pragma once

#include <string>
#include <string_view>

#include "content/BuildList.h"
#include "platform/object.h"

namespace content {

// Installs the game's scene list and asks for the scene of that build index; it is built at the end
// of the next frame.
void StartScene(int buildIndex);
// The whole game, from its splash scene.
inline void StartGame() { StartScene(kSplashScene); }

// What a level button of the menu does, without the menu: "Mode" := mode, currentLevel := level, the
// car template (content::LevelCarTemplate) in GlobalManager.Player, then the level's scene. Gives
// why the level cannot be played (an unknown mode, a level the mode does not have, a broken level
// file, no car) and starts nothing; empty when it started.
std::string StartLevel(std::string_view mode, int level, engine::GameObject* car);

}  // namespace content
