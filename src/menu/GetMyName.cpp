#include "menu/GetMyName.h"
