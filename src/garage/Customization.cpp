#include "garage/Customization.h"
