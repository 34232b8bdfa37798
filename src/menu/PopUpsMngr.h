// Marks a menu popup. It has no behaviour of its own.
#pragma once

#include "platform/engine.h"

class PopUpsMngr : public engine::ComponentOf<PopUpsMngr> {};
