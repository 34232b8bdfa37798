/*
 * Keeps only the first failure's text; the listener holds `this`, so the destructor removes it
 * before the object goes.
 */
#include "app/scene_failure.h"

namespace cli {

SceneFailureWatch::SceneFailureWatch(engine::Engine& engine) {
  token_ = engine::SceneManager::AddSceneFailedListener([this, &engine](const engine::SceneFailure& f) {
    if (failure_.empty()) failure_ = f.Text();
    engine.RequestQuit();
  });
}

SceneFailureWatch::~SceneFailureWatch() { engine::SceneManager::RemoveSceneFailedListener(token_); }

}  // namespace cli
