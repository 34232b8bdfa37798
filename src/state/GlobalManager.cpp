#include "state/GlobalManager.h"

void GlobalManager::Awake() { engine::DontDestroyOnLoad(gameObject()); }
