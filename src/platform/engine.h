// What the game may use of the engine: objects, components, scenes, clocks, the store, the device.
#pragma once

#include "platform/component.h"
#include "platform/device.h"
#include "platform/dispatcher.h"
#include "platform/handle.h"
#include "platform/handler_list.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/wall_clock.h"
