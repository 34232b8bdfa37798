#include "level/HudManager.h"
