#include "level/LevelsObjects.h"

engine::Handle<LevelsObjects> LevelsObjects::instance;

void LevelsObjects::Start() { instance = this; }
