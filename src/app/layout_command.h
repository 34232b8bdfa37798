// `curbside layout [--width W --height H] [--ad none|small|large|both]`: walks every screen and state
// of the game headless, in this process, on an empty store, with each banner shown in turn where
// the game shows it, and checks each (app/layout_audit.h). One line per finding and exit 1; or the
// count of screens and states checked and exit 0.
#pragma once

#include <string>
#include <vector>

#include "app/cli.h"

namespace cli {

struct LayoutArgs {
  int width = 1280, height = 720;
  std::string ad = "both";  // none, small, large or both
};

struct LayoutResult {
  int screens = 0;  // screens and states walked
  int checks = 0;   // layouts checked: each state with each banner asked for
  std::vector<std::string> findings;
};

// The walk itself, for the command and the tests.
LayoutResult CheckEveryLayout(const LayoutArgs& args);

void AddLayoutCommand(CLI::App& app, const CommonOptions& common, Action& action);

}  // namespace cli
