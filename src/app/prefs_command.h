// `curbside prefs list | get KEY | set KEY (int|float|string) VALUE | delete KEY`: inspect and edit
// the save store.
#pragma once

#include "app/cli.h"

namespace cli {

void AddPrefsCommand(CLI::App& app, const CommonOptions& common, Action& action);

}  // namespace cli
