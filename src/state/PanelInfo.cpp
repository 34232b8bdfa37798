#include "state/PanelInfo.h"
