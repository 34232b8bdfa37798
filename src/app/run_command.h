// `curbside run [--headless] [--run-for SECONDS] [--input FILE] [--screenshot FILE]`: starts the
// game at scene 0, as a phone would, in a window or headless. A timed input script (the format of
// app/input_script.h, plus `back` and `autoplay`) can drive the whole game: splash, menu, levels.
#pragma once

#include "app/cli.h"

namespace cli {

void AddRunCommand(CLI::App& app, const CommonOptions& common, Action& action);

}  // namespace cli
