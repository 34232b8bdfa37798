#include "camera/CameraPosition.h"
