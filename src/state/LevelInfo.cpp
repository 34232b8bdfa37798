#include "state/LevelInfo.h"
