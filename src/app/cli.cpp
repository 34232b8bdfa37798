#include "app/cli.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdio>

#include "app/levels_command.h"
#include "app/play_command.h"
#include "app/prefs_command.h"
#include "app/run_command.h"
#include "app/screenshot_command.h"
#include "content/level_cars.h"

namespace cli {

void PrintError(std::string_view message) { fmt::print(stderr, "curbside: {}\n", message); }

CLI::Validator PositiveSeconds() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        double seconds = 0;
        if (CLI::detail::lexical_cast(text, seconds) && seconds > 0 && std::isfinite(seconds)) return {};
        return "'" + text + "' is not a positive number of seconds";
      },
      "SECONDS");
}

int Run(int argc, char** argv) {
  CLI::App app{"Curbside, a car-parking game. Progress is kept in prefs.db in the data folder.", "curbside"};
  CommonOptions common;
  Action action;
  // Lets every command take the common options after its own name as well.
  app.fallthrough();
  app.require_subcommand(1);
  app.add_option("--data-dir", common.dataDir,
                 "Folder of the save store (default: $CURBSIDE_DATA_DIR, else $XDG_DATA_HOME/curbside, "
                 "else ~/.local/share/curbside)");
  AddPrefsCommand(app, common, action);
  AddRunCommand(app, common, action);
  AddPlayCommand(app, common, action, content::LevelCarTemplate);
  AddScreenshotCommand(app, common, action);
  AddWindowCommand(app, common, action);
  AddLevelsCommand(app, common, action);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    PrintError(e.what());
    return kExitUsage;
  }
  if (!action) return kExitUsage;
  try {
    return action();
  } catch (const std::exception& e) {
    PrintError(e.what());
    return kExitFailed;
  }
}

}  // namespace cli
