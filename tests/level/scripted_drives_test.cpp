// A person's drive of one shipped level of each kind, by pedal, wheel and gear alone (no autopilot):
// the scripts in tests/level/drives/ park the smallest car cleanly, through the play command.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "content/level_file.h"
#include "state/LevelRules.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

struct Drive {
  const char* kind;
  const char* mode;
  int level;
};

const Drive kDrives[] = {
    {"straight", "ClassicMode", 1},   {"side_bay", "ClassicMode", 2},   {"reverse_bay", "ClassicMode", 3},
    {"angled", "ClassicMode", 4},     {"slalom", "ClassicMode", 7},     {"dead_end", "ClassicMode", 27},
    {"three_point", "ClassicMode", 31}, {"upper_deck", "ModernMode", 6}, {"parallel", "ModernMode", 15},
    {"two_stage", "MissionMode", 6},
};

std::string ScriptPath(const Drive& d) {
  return std::string(CURBSIDE_ASSET_DIR) + "/../tests/level/drives/" + d.kind + ".txt";
}

class ScriptedDrive : public ::testing::TestWithParam<Drive> {};

TEST_P(ScriptedDrive, ParksTheLevelOfItsKindCleanly) {
  const Drive& d = GetParam();
  // The level still is of that kind (a regenerated set may have moved it).
  const ModeEntry* mode = LevelRules::FindMode(d.mode);
  ASSERT_TRUE(mode);
  int scene = LevelRules::SceneFor(*mode, d.level);
  content::LevelFileResult file = content::LoadLevelFile(
      std::string(CURBSIDE_ASSET_DIR) + fmt::format("/levels/scene_{:02}.json", scene), content::SceneRules::ForScene(scene));
  ASSERT_TRUE(file.file);
  EXPECT_EQ(file.file->levels[size_t(LevelRules::TemplateIndex(d.level))].kind, d.kind);
  // Driven by hand: the script holds no autoplay.
  std::ifstream in(ScriptPath(d));
  std::stringstream text;
  text << in.rdbuf();
  ASSERT_FALSE(text.str().empty()) << ScriptPath(d);
  EXPECT_EQ(text.str().find("autoplay"), std::string::npos);

  testing_support::TempDir data;
  testing_support::BinaryResult r =
      testing_support::RunBinary({"--data-dir", data.path().string(), "play", "--headless", "--mode", d.mode, "--level",
                                  std::to_string(d.level), "--car", "6", "--input", ScriptPath(d), "--run-for", "60"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("RESULT outcome=complete"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" crashes=0 "), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Kinds, ScriptedDrive, ::testing::ValuesIn(kDrives),
                         [](const auto& info) { return std::string(info.param.kind); });

}  // namespace
