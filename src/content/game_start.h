// The one way the game's scenes are started, by every command and every build: the game's scene
// list, then the whole game from its splash, one level as the menu launches it, or a scene by its
// build index. Each scene's builder makes the scene complete (objects, renderers, scenery, weather,
// interface); whether frames are drawn is the runner's business and changes only drawing work
// (engine::Drawing).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "content/BuildList.h"
#include "platform/object.h"

namespace content {

// Installs the game's scene list and asks for the scene of that build index; it is built at the end
// of the next frame. The store's keys of earlier releases are moved first (PlayerPrefManager), as
// on every way into the game.
void StartScene(int buildIndex);
// The whole game, from its splash scene.
inline void StartGame() { StartScene(kSplashScene); }

// What a level button of the menu does, without the menu: the store's keys of earlier releases moved
// first, "Mode" := mode, currentLevel := level, the car template (content::LevelCarTemplate) in
// GlobalManager.Player, then the level's scene. In the opponent mode `bet` (when given) is staked
// as the menu's bet buttons do, and, as the menu does, refused when the coins do not cover it.
// Gives why the level cannot be played (an unknown mode, a level the mode does not have, a bet in
// another mode or one not covered, a broken level file, no car) and starts nothing; empty when it
// started.
std::string StartLevel(std::string_view mode, int level, engine::GameObject* car, std::optional<int> bet = std::nullopt);

}  // namespace content
