#include "menu/PopUpsMngr.h"
