// A small in-process fuzzing driver (GCC has no libFuzzer): every seed, then mutations of the seeds
// and of recent cases, go to a target one at a time. The random seed is fixed and both the number of
// cases and the wall time are bounded, so a run is repeatable and its cost is known. A fault shows as
// a crash, a sanitizer report or a broken invariant (Check); the case is written to a file first.
//
//   fuzz_NAME [--runs N] [--seconds S] [--seed K] [--crash-file PATH] [SEED_FILE...]
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

struct Target {
  std::string name;
  std::vector<std::string> seeds;       // cases that are run first and mutated after
  std::vector<std::string> dictionary;  // tokens the mutator inserts (keywords, odd numbers)
  size_t maxBytes = 1 << 20;            // mutants are cut to this size
  std::function<void(std::string_view)> run;
};

// Ends the run with the message (and the case in the crash file) when an invariant does not hold.
void Check(bool holds, std::string_view what);

// Reads the whole file (for seeds); empty when it cannot be read.
std::string ReadSeed(const std::string& path);

// Parses the command line and runs; prints one line with the cases tried. Returns the exit code.
int Main(int argc, char** argv, Target target);

}  // namespace fuzz
