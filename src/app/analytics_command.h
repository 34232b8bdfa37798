// `curbside analytics list [--network engine|firebase] [--name PREFIX] [--rejected]` and
// `curbside analytics clear`: the event log that the local analytics services keep (events.db).
#pragma once

#include "app/cli.h"

namespace cli {

void AddAnalyticsCommand(CLI::App& app, const CommonOptions& common, Action& action);

}  // namespace cli
