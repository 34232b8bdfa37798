// A script's finger: `tap X Y` and `tap NAME` through the same hit test as a real touch, and the
// notice `press NAME` adds when a finger at the button's centre would reach something else.
#pragma once

#include <string>
#include <string_view>

#include "app/input_script.h"
#include "runtime/input_system.h"
#include "runtime/ui_system.h"

namespace cli {

// Taps where the command says and returns what it reached: "tap 345 62: TestBanner",
// "tap ResumeBtn: ResumeBtn", "tap 10 10: the 3D view" (the touch goes to the game's touches through
// `input` when the interface takes nothing), "tap NAME: no active object of that name".
std::string ScriptTap(const InputCommand& c, engine::UiSystem& ui, engine::InputSystem* input);

// " (covered by NAME)" when a finger at the centre of the named object would reach NAME instead;
// empty otherwise. Asked before the press, as the finger would find the screen.
std::string CoveredNotice(const engine::UiSystem& ui, std::string_view name);

}  // namespace cli
