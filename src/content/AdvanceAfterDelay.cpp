/*
 * Waits out the delay, then loads the following scene; the last one in the build stays.
 */
#include "content/AdvanceAfterDelay.h"

void AdvanceAfterDelay::Start() {
  Invoke("LoadNext", delay, [this] { LoadNext(); });
}

void AdvanceAfterDelay::LoadNext() {
  int next = engine::SceneManager::GetActiveScene().buildIndex + 1;
  if (next < engine::SceneManager::sceneCountInBuildSettings()) engine::SceneManager::LoadScene(next);
}
