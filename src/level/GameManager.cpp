#include "level/GameManager.h"
