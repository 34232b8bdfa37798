#include "level/GamePanelManager.h"
