// Sits on the settings panel where a rendering-quality choice would go; it has no behaviour.
#pragma once

#include "platform/engine.h"

class SetQuality : public engine::ComponentOf<SetQuality> {};
