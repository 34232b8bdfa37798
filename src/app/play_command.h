// `curbside play --headless --mode MODE --level N [--car K] [--input FILE] [--level-file FILE]
// [--run-for SECONDS]`: plays one level without a window, as the menu would launch it, printing one
// line per game event and one final RESULT line.
#pragma once

#include <functional>

#include "app/cli.h"
#include "platform/engine.h"

namespace cli {

// The car templates a level may be played with, by car number (0..6); null for other numbers.
using CarTemplateSource = std::function<engine::GameObject*(int car)>;

// Adds the command. `cars` makes the car template of a number inside the running engine.
void AddPlayCommand(CLI::App& app, const CommonOptions& common, Action& action, CarTemplateSource cars);

}  // namespace cli
