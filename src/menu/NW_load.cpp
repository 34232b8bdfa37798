#include "menu/NW_load.h"

#include <exception>

void NW_load::Start() {
  Invoke("Load_Scene", delay, [this] { Load_Scene(); });
}

void NW_load::Load_Scene() {
  try {
    engine::SceneManager::LoadSceneAsync(engine::SceneManager::GetActiveScene().buildIndex + 1);
  } catch (const std::exception& error) {
    // The splash stays; nothing else depends on the load.
    engine::log::Warning("next scene did not start loading: {}", error.what());
  }
}
