/*
 * Starts an asynchronous load of the loading scene and polls it once a frame, holding back
 * activation until the load is far enough along and the matching static ad flag is set.
 */
#include "menu/LoadNewScene.h"

#include "state/PrefKeys.h"
#include "state/RunState.h"

bool LoadNewScene::Adloaded = false;
bool LoadNewScene::AdloadSplash = false;
namespace {
const RunStateReset kLoadNewSceneReset(LoadNewScene::Adloaded, LoadNewScene::AdloadSplash);
}  // namespace

namespace {
constexpr const char* kLoadingScene = "Loading";
constexpr float kReadyProgress = 0.9f;
}  // namespace

void LoadNewScene::Start() { StartCoroutine(LoadInBackground()); }

engine::Routine LoadNewScene::LoadInBackground() {
  load_ = engine::SceneManager::LoadSceneAsync(kLoadingScene);
  // Must come before the first wait, or the scene could activate before a flag is raised.
  load_->allowSceneActivation = false;
  while (!load_->isDone()) {
    // Read anew each frame, so a change of the stored value during the load switches which flag
    // counts.
    bool appOpenShown = engine::PlayerPrefs::GetInt(PrefKeys::AppOpenShown) != 0;
    if (load_->progress() >= kReadyProgress) {
      if (appOpenShown ? AdloadSplash : Adloaded) load_->allowSceneActivation = true;
    }
    co_await engine::NextFrame();
  }
}
