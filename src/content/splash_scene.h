// Scenes 0 "Splash" and 1 "Loading": the game's logo, then a loading bar, each moving on to the next
// scene in build order after its delay. The splash also holds the objects that live for the whole run.
#pragma once

namespace content {

inline constexpr float kSplashDelay = 2.0f;   // seconds on the logo
inline constexpr float kLoadingDelay = 1.5f;  // seconds on the loading bar

void BuildSplashScene();
void BuildLoadingScene();

}  // namespace content
