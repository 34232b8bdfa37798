/*
 * Stores the pressed level number and, half a second later, loads the same scene whatever the
 * number, so the choice travels only through the stored preference.
 */
#include "menu/NewManiMenuManager.h"

#include "state/PrefKeys.h"
#include "state/RunState.h"

engine::Handle<NewManiMenuManager> NewManiMenuManager::Instance;
namespace {
const RunStateReset kNewManiMenuManagerReset(NewManiMenuManager::Instance);
}  // namespace

namespace {
constexpr float kLoadDelay = 0.5f;
constexpr int kFirstLevelScene = 3;
}  // namespace

void NewManiMenuManager::Awake() {
  // A second menu that wakes while the first is live leaves Instance alone.
  if (!Instance) Instance = this;
}

void NewManiMenuManager::level_selection(int levels) {
  engine::PlayerPrefs::SetInt(PrefKeys::CurrentLevel, levels);
  Invoke("LoadLevel", kLoadDelay, [this] { LoadLevel(); });
}

void NewManiMenuManager::LoadLevel() { engine::SceneManager::LoadScene(kFirstLevelScene); }
