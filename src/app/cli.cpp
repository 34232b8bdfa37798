#include "app/cli.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "app/analytics_command.h"
#include "app/layout_command.h"
#include "app/levels_command.h"
#include "app/notifications_command.h"
#include "app/play_command.h"
#include "app/prefs_command.h"
#include "app/run_command.h"
#include "app/screenshot_command.h"
#include "content/level_cars.h"
#include "platform/printable_text.h"
#include "platform/wall_clock.h"
#include "state/LevelRules.h"

namespace cli {

// The message may carry values from outside (a key, a path, a file's words): the line is written
// by the one escaping rule, so it cannot reach the terminal raw.
void PrintError(std::string_view message) { fmt::print(stderr, "curbside: {}\n", engine::PrintableText(message)); }

std::string Printable(std::string_view text) { return engine::PrintableText(text); }

bool CheckLevelChoice(std::string_view mode, int level) {
  const ModeEntry* entry = LevelRules::FindMode(mode);
  if (!entry) {
    PrintError(fmt::format("--mode: '{}' is not a mode", mode));
    return false;
  }
  // A negative scene index is how a level the mode lacks is recognised.
  if (LevelRules::SceneFor(*entry, level) < 0) {
    PrintError(fmt::format("--level: {} has levels 1 to {}", mode, entry->levels));
    return false;
  }
  return true;
}

uint32_t GameSeed(long long option) {
  if (option >= 0) return uint32_t(option);
  auto ticks = uint64_t(engine::WallClock::Now().time_since_epoch().count());
  // Folding the upper half into the lower lets the high bits of the clock affect the seed too; the
  // cast alone would drop them.
  return uint32_t(ticks ^ (ticks >> 32));
}

void AddSeedOption(CLI::App* cmd, long long& seed) {
  cmd->add_option("--seed", seed, "Seed of the game's random numbers, 0..4294967295 (default: from the clock)")
      ->check(WholeNumber(0))
      ->check(CLI::Range(0LL, 4294967295LL));
}

CLI::Validator PositiveSeconds() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        // Plain decimal only ("12", "0.5"): "0x10", "1e2", "inf" and "+3" are refused, not read as
        // some other number.
        size_t digits = std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
        bool plain = digits > 0 && digits + size_t(std::count(text.begin(), text.end(), '.')) == text.size() &&
                     std::count(text.begin(), text.end(), '.') <= 1;
        double seconds = 0;
        if (plain && CLI::detail::lexical_cast(text, seconds) && seconds > 0 && std::isfinite(seconds)) return {};
        return "'" + text + "' is not a positive number of seconds";
      },
      "SECONDS");
}

CLI::Validator WholeNumber(long long least) {
  return CLI::Validator(
      [least](std::string& text) -> std::string {
        std::string_view digits = text;
        // One minus sign is dropped for the digit check, so "-5" passes it while "-" leaves
        // nothing and "--5" leaves a sign; both of those are refused. The conversion below still
        // reads the full text, sign included.
        if (digits.starts_with('-')) digits.remove_prefix(1);
        bool decimal = !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
        long long value = 0;
        if (decimal && CLI::detail::lexical_cast(text, value) && value >= least) return {};
        // With the default bound the message leaves the limit out, as it would only show the
        // smallest 64-bit number.
        if (least == std::numeric_limits<long long>::min()) return "'" + text + "' is not a whole number";
        return fmt::format("'{}' is not a whole number of at least {}", text, least);
      },
      "INT");
}

CLI::Validator NotAFolderOrPipe() {
  return CLI::Validator(
      [](std::string& path) -> std::string {
        std::error_code ec;
        auto status = std::filesystem::status(path, ec);
        if (ec || !std::filesystem::exists(status) || std::filesystem::is_regular_file(status)) return {};
        const char* what = std::filesystem::is_directory(status) ? "a folder"
                           : std::filesystem::is_fifo(status)    ? "a named pipe"
                                                                 : "not a regular file";
        return fmt::format("'{}' is {}, not a file", path, what);
      },
      "FILE");
}

CLI::Validator NotEmpty() {
  return CLI::Validator([](std::string& text) -> std::string { return text.empty() ? "an empty value" : ""; }, "TEXT");
}

namespace {

std::string CommandNames(const CLI::App& group) {
  std::string names;
  // The filter that accepts everything asks for the declared subcommands. Without a filter CLI11
  // returns those already parsed, and at this point there are none.
  for (const CLI::App* c : group.get_subcommands([](const CLI::App*) { return true; }))
    names += (names.empty() ? "" : ", ") + c->get_name();
  return names;
}

// An option of `at` or of a group above it (the common options fall through) that takes a value.
bool TakesValue(const CLI::App* at, const std::string& name) {
  // The nearest group that knows the option decides. A flag expects no items, so the word after it
  // is not taken as its value.
  for (; at; at = at->get_parent())
    if (const CLI::Option* o = at->get_option_no_throw(name)) return o->get_items_expected_min() > 0;
  return false;
}

// CLI11 reports an unknown or missing command only as "a subcommand is required"; this names the
// word and lists the commands there are. Empty when the commands of the line are known (or when
// help is asked for, which CLI11 answers).
std::string CommandProblem(const CLI::App& app, int argc, char** argv) {
  // Follows the words down the command tree, with group as the deepest command matched so far. For
  // "analytics lst" it moves to analytics, finds no child of that name and reports that 'lst' is
  // not a command of analytics, listing list and clear.
  const CLI::App* group = &app;
  for (int i = 1; i < argc; ++i) {
    std::string word = argv[i];
    if (word == "-h" || word == "--help" || word == "--") return {};
    if (word.starts_with("-")) {
      // Steps over the option's value, or in "--data-dir saves prefs" the word saves would be
      // reported as an unknown command. The form with '=' carries its value in the same word.
      if (word.find('=') == std::string::npos && TakesValue(group, word)) ++i;
      continue;
    }
    const CLI::App* next = nullptr;
    for (const CLI::App* c : group->get_subcommands([](const CLI::App*) { return true; }))
      if (c->check_name(word)) next = c;
    std::string where = group == &app ? std::string("a command") : "a command of " + group->get_name();
    if (!next) return fmt::format("'{}' is not {}; the commands are {}", word, where, CommandNames(*group));
    group = next;
    // A command without subcommands ends the search; its own arguments are left to CLI11.
    if (group->get_subcommands([](const CLI::App*) { return true; }).empty()) return {};
  }
  // Reaching this point means the words ran out while a command was still needed.
  if (group == &app) return fmt::format("no command given; the commands are {}", CommandNames(app));
  return fmt::format("{} needs a command: {}", group->get_name(), CommandNames(*group));
}

// A listing or report whose output could not be written (a full disk, /dev/full) has
// failed, whatever the command itself concluded.
int WithOutputChecked(int code) {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return code;
  PrintError("cannot write the output");
  return code == 0 ? kExitFailed : code;
}

}  // namespace

int Run(int argc, char** argv) {
  CLI::App app{"Curbside, a car-parking game. Progress is kept in prefs.db in the data folder.", "curbside"};
  CommonOptions common;
  Action action;
  // Lets every command take the common options after its own name as well.
  app.fallthrough();
  app.require_subcommand(1);
  app.add_option("--data-dir", common.dataDir,
                 "Folder of the save store (default: $CURBSIDE_DATA_DIR, else $XDG_DATA_HOME/curbside, "
                 "else ~/.local/share/curbside)")
      ->check(NotEmpty());
  AddPrefsCommand(app, common, action);
  AddRunCommand(app, common, action);
  AddPlayCommand(app, common, action, content::LevelCarTemplate);
  AddScreenshotCommand(app, common, action);
  AddWindowCommand(app, common, action);
  AddLevelsCommand(app, common, action);
  AddLayoutCommand(app, common, action);
  AddAnalyticsCommand(app, common, action);
  AddNotificationsCommand(app, common, action);

  if (std::string problem = CommandProblem(app, argc, argv); !problem.empty()) {
    PrintError(problem);
    return kExitUsage;
  }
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
  int code = kExitFailed;
  try {
    code = action();
  } catch (const std::exception& e) {
    PrintError(e.what());
  }
  return WithOutputChecked(code);
}

}  // namespace cli
