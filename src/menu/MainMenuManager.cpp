#include "menu/MainMenuManager.h"
