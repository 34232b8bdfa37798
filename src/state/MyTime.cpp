#include "state/MyTime.h"
