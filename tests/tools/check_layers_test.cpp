// The layering checker on small trees: a tree that keeps the order passes, and each way of breaking
// it is named.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "support/temp_dir.h"

namespace {

using Files = std::map<std::string, std::string>;

// A small tree that passes, as path to whole text. Check lays each case's changes over a copy of
// it, so a message in a case comes from that case's change alone. Some of it is there to tempt the
// checker into a false report: kMax is a static but constant, so it needs no reset, and Speed is
// defined in both runtime/engine.cpp and level/Car.cpp, which the CMake text builds into different
// libraries.
const Files kTree = {
    {"docs/ARCHITECTURE.md",
     "| Folder | Holds | May include |\n|---|---|---|\n"
     "| `level/` | levels | `state/` `platform/` |\n| `state/` | state | `platform/` |\n"
     "| `platform/` | interfaces | |\n| `runtime/` | engine | `platform/` |\n"},
    {"CMakeLists.txt",
     "curbside_library(curbside_platform platform)\ncurbside_library(curbside_runtime runtime SEES platform)\n"
     "curbside_library(curbside_game state level\n                 SEES platform)\n"},
    {"src/platform/engine.h", "#pragma once\n"},
    {"src/runtime/engine.cpp",
     "#include <SDL2/SDL.h>\n#include \"platform/engine.h\"\nnamespace {\nint Speed() { return 1; }\n}\n"},
    {"src/state/Flags.h", "#pragma once\nstruct Flags {\n  static bool on;\n  static constexpr int kMax = 3;\n};\n"},
    {"src/state/Flags.cpp",
     "#include \"state/Flags.h\"\n#include \"state/RunState.h\"\nbool Flags::on = false;\n"
     "namespace {\nconst RunStateReset kRunState(Flags::on);\n}\n"},
    {"src/state/RunState.h", "#pragma once\n"},
    {"src/level/Car.h", "#pragma once\n#include \"platform/engine.h\"\nstruct Car {\n  static void Drive();\n};\n"},
    // Helpers of their own in unnamed namespaces; a name another library also uses, or one inside
    // a function, a class or a text, is no clash.
    {"src/level/Car.cpp",
     "#include \"level/Car.h\"\n#include \"state/Flags.h\"\nnamespace {\nnamespace fs = std::filesystem;\n"
     "using std::string;\nint Speed() {\n  static int width = 0;\n  return width;\n}\n"
     "const char* kNote = \"namespace { int Width() {\";\n}  // namespace\nvoid Car::Drive() { Speed(); }\n"},
    {"src/level/Road.h", "#pragma once\n"},
    {"src/level/Road.cpp",
     "#include \"level/Road.h\"\n#include \"level/Car.h\"\nnamespace {\nnamespace fs = std::filesystem;\n"
     "using std::string;\nstruct Lane {\n  int Speed() const;\n};\nint Lane::Speed() const { return 2; }\n"
     "int Width() { return 3; }\n}  // namespace\n"},
};

// What one run of the checker gave back.
struct Checked {
  // The tests expect 0 for a tree that keeps the order and 1 for one that breaks it.
  int exitCode;
  // Standard output and standard error together, in the order they reached the pipe.
  std::string out;
};

// Writes kTree with the changes laid over it into a temporary directory, runs the checker on that
// directory and collects what it prints.
Checked Check(const Files& changes) {
  testing_support::TempDir root;
  Files files = kTree;
  // A change replaces the whole text of a file or adds a new one; nothing is merged. A case that
  // wants to keep the original text has to append to kTree.at(path).
  for (const auto& [path, text] : changes) files[path] = text;
  for (const auto& [path, text] : files) {
    if (text.empty()) continue;  // an empty text removes the file
    // An ofstream does not create missing folders. A folder that is already there, as for the
    // second file of src/state/, is no error.
    std::filesystem::create_directories((root / path).parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the checker reads the file.
    std::ofstream(root / path) << text;
  }
  std::string command = std::string(CURBSIDE_TOOLS_DIR) + "/check_layers " + root.path().string() + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[512];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  // The loop above has read to the end of the output, so the checker cannot be stuck on a full
  // pipe while pclose waits for it. The result is a wait status, not the exit code, hence
  // WEXITSTATUS below.
  int status = pclose(pipe);
  return {WEXITSTATUS(status), out};
}

TEST(CheckLayers, ATreeThatKeepsTheOrderPasses) {
  Checked clean = Check({});
  EXPECT_EQ(clean.exitCode, 0) << clean.out;
  // Standard error is in this text too, so a passing run has to be silent on both streams.
  EXPECT_EQ(clean.out, "");
}

TEST(CheckLayers, EachBreakIsNamed) {
  struct Case {
    const char* what;
    // Laid over kTree by Check, path by path.
    Files changes;
    // A part of the output, not all of it: one change may break several rules. An include of
    // level/ from state/ goes upward and also closes a cycle, because level/Car.cpp includes
    // state/Flags.h.
    std::string expected;
  };
  // Messages with a position count lines from 1 in the changed text, so adding a line there shifts
  // the expected number: count is on the fourth line of its Flags.h, hence "Flags.h:4". The
  // replaced Flags.cpp texts keep their kRunState line so that the flag stays registered. In the
  // test binary case all three sources define Case, but a_test.cpp does so outside level_test, so
  // only the other two clash.
  const Case cases[] = {
      {"an upward include",
       {{"src/state/Flags.cpp", "#include \"level/Car.h\"\n#include \"state/RunState.h\"\nbool Flags::on = false;\n"
                                "const RunStateReset kRunState(Flags::on);\n"}},
       "state/Flags.cpp:1: state/ may not include level/"},
      {"a folder cycle",
       {{"src/state/Flags.cpp", "#include \"level/Road.h\"\n#include \"state/RunState.h\"\nbool Flags::on = false;\n"
                                "const RunStateReset kRunState(Flags::on);\n"}},
       "folder cycle: level -> state -> level"},
      {"two components that include each other",
       {{"src/level/Car.cpp", "#include \"level/Car.h\"\n#include \"level/Road.h\"\n"}},
       "components include each other: level/Car and level/Road"},
      {"a shared static left out of the reset",
       {{"src/state/Flags.h", "#pragma once\nstruct Flags {\n  static bool on;\n  static int count;\n};\n"}},
       "state/Flags.h:4: shared static count is not registered in a RunStateReset of state/Flags.cpp"},
      {"an inline shared static",
       {{"src/level/Car.h", "#pragma once\nstruct Car {\n  static inline Car* last = nullptr;\n};\n"}},
       "level/Car.h:3: shared static last is inline"},
      {"a library header in a game folder",
       {{"src/level/Road.cpp", "#include <sqlite3.h>\n#include \"level/Road.h\"\n"}},
       "level/Road.cpp:1: includes the library header <sqlite3.h>"},
      {"a header that is not there",
       {{"src/level/Road.cpp", "#include \"level/Bridge.h\"\n"}},
       "level/Road.cpp:1: includes \"level/Bridge.h\", which src/ does not have"},
      {"a folder the table does not list", {{"src/garage/Paint.h", "#pragma once\n"}},
       "src/garage/ is not in the folder table of docs/ARCHITECTURE.md"},
      {"a folder that no library builds", {{"CMakeLists.txt", "curbside_library(curbside_game state level)\n"}},
       "CMakeLists.txt builds src/runtime/ into no library"},
      {"one helper name in two sources of a library",
       {{"src/state/Flags.cpp", std::string(kTree.at("src/state/Flags.cpp")) + "namespace {\nint Width() { return 1; }\n}\n"}},
       "curbside_game: src/level/Road.cpp, src/state/Flags.cpp each define Width in an unnamed namespace"},
      {"a file static and an unnamed helper of one name",
       {{"src/state/Flags.cpp", std::string(kTree.at("src/state/Flags.cpp")) + "static int Speed() { return 0; }\n"}},
       "curbside_game: src/level/Car.cpp, src/state/Flags.cpp each define Speed"},
      {"one helper type in two sources of a test binary",
       {{"tests/level/a_test.cpp", "namespace {\nstruct Case {};\n}\n"},
        {"tests/level/b_test.cpp", "namespace level_test {\nnamespace {\nstruct Case {};\n}\n}\n"},
        {"tests/level/c_test.cpp", "namespace level_test {\nnamespace {\nstruct Case {};\n}\n}\n"}},
       "test_level: tests/level/b_test.cpp, tests/level/c_test.cpp each define level_test::Case"},
      {"a library of a folder that is not there",
       {{"CMakeLists.txt", std::string(kTree.at("CMakeLists.txt")) + "curbside_library(curbside_ads ads)\n"}},
       "CMakeLists.txt builds ads/, which src/ does not have"},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh tree, so no change carries over to the next.
    Checked checked = Check(c.changes);
    // Exactly 1, not just any failure: a shell that cannot find the checker exits with 127 and
    // fails here. EXPECT lets the remaining cases run after a mismatch.
    EXPECT_EQ(checked.exitCode, 1) << c.what << "\n" << checked.out;
    EXPECT_NE(checked.out.find(c.expected), std::string::npos) << c.what << "\n" << checked.out;
  }
}

}  // namespace
