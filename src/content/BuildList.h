// The game's scenes in build order: 0 "Splash", 1 "Loading", 2 "Mainmenu", 3 to 15 the level scenes.
#pragma once

#include <vector>

#include "platform/scene.h"

namespace content {

inline constexpr int kSplashScene = 0;
inline constexpr int kLoadingScene = 1;
inline constexpr int kMainMenuScene = 2;
inline constexpr int kSceneCount = 16;

std::vector<engine::SceneEntry> BuildList();

}  // namespace content
