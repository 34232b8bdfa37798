#include "settings/SetQuality.h"
