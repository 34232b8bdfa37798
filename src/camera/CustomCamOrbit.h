// The drag-orbit camera of the levels; declared in camera/custom_cam_orbit.h.
#pragma once

#include "camera/custom_cam_orbit.h"
