// The command line of the game binary. Each command group adds itself to the parser; what a command
// does runs after the whole line parsed.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

namespace cli {

// Exit codes: done, the command failed (absent key, unusable store), the line was not understood.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// What a command that needs a window says when there is no display to show one on.
inline constexpr const char* kNoDisplay = "no display: use --headless or xvfb-run";

// Options every command takes.
struct CommonOptions {
  std::string dataDir;  // empty: $CURBSIDE_DATA_DIR, else the user's data folder
};

// What the chosen command does once parsing is over; returns the exit code.
using Action = std::function<int()>;

// One line on stderr, as every command reports an error; written escaped (see Printable), so the
// message carries outside values as they are.
void PrintError(std::string_view message);

// A value as every listing and echo prints it (engine::PrintableText): backslash, control
// characters, C1 controls, bidirectional overrides and bytes that are not UTF-8 written as escapes
// (\\, \n, \t, \x1b, \u009b), so a line keeps one entry and cannot drive the terminal.
std::string Printable(std::string_view text);

// True when the mode (--mode) has that level (--level); otherwise prints why and gives false.
bool CheckLevelChoice(std::string_view mode, int level);

// The seed of the game's random numbers for a run: `option` when --seed was given (0 and up),
// else one from the wall clock, so that cold starts do not all repeat one weather sequence.
uint32_t GameSeed(long long option);
// Adds --seed to a command; `seed` stays -1 when none is given.
void AddSeedOption(CLI::App* cmd, long long& seed);

// Accepts a finite number of seconds above zero (--run-for and the like).
CLI::Validator PositiveSeconds();

// Accepts a whole number written in decimal digits (an optional '-', no other prefix or sign), of
// at least `least`: "0x1", "+3" and "1e2" are refused rather than read as some other number.
CLI::Validator WholeNumber(long long least = std::numeric_limits<long long>::min());

// Refuses a path that names a folder, a named pipe or anything else that is not a regular file (a
// missing file passes: whoever reads it says so).
CLI::Validator NotAFolderOrPipe();

// Refuses an empty text: a path option given as "" is a mistake, never "not given".
CLI::Validator NotEmpty();

// Parses the line and runs the chosen command.
int Run(int argc, char** argv);

}  // namespace cli
