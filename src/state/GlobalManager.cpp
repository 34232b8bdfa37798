/*
 * Keeps its object through scene loads and registers the player handle for reset.
 */
#include "state/GlobalManager.h"

#include "state/RunState.h"

engine::Handle<engine::GameObject> GlobalManager::Player;
namespace {
const RunStateReset kGlobalManagerReset(GlobalManager::Player);
}  // namespace

void GlobalManager::Awake() { engine::DontDestroyOnLoad(gameObject()); }
