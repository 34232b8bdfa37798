// `curbside notifications list` and `curbside notifications cancel-all`: the schedule that the local
// notification service keeps (notifications.db).
#pragma once

#include "app/cli.h"

namespace cli {

void AddNotificationsCommand(CLI::App& app, const CommonOptions& common, Action& action);

}  // namespace cli
