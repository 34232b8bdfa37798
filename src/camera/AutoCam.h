// The chase camera of the levels; declared with its rig in camera/auto_cam.h.
#pragma once

#include "camera/auto_cam.h"
