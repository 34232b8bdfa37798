#include "level/AiManager.h"
