#include "camera/GarageCamera.h"
