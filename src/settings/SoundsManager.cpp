#include "settings/SoundsManager.h"
