// `curbside run`: starts the game at scene 0, as a phone would.
#pragma once

#include "app/cli.h"

namespace cli {

void AddRunCommand(CLI::App& app, const CommonOptions& common, Action& action);

}  // namespace cli
