// The level checker: every shipped level passes, and broken levels fail with their reason.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "app/levels_command.h"
#include "content/level_file.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

TEST(LevelCheck, EveryShippedLevelIsSolvableByTheLargestCar) {
  content::SetAssetRoot(CURBSIDE_ASSET_DIR);
  cli::LevelCheckReport r = cli::CheckLevelFiles(cli::ShippedLevelFiles(), 2);
  EXPECT_EQ(r.files, 13);
  EXPECT_EQ(r.levels, 260);
  for (const std::string& f : r.failures) ADD_FAILURE() << f;
}

nlohmann::json Solid(const std::string& name, float x, float z, float sx, float sz) {
  return {{"name", name},
          {"position", {x, 0, z}},
          {"colliders", {{{"shape", "box"}, {"center", {0, 1, 0}}, {"size", {sx, 2, sz}}}}}};
}

// Breaks a copy of the first classic file in several ways, one level each.
TEST(LevelCheck, BrokenLevelsFailWithOneLineEach) {
  content::SetAssetRoot(CURBSIDE_ASSET_DIR);
  std::ifstream in(content::LevelFilePath(3));
  nlohmann::json doc = nlohmann::json::parse(in);
  auto& levels = doc["levels"];
  auto spot = [&](int i) -> nlohmann::json& {
    for (auto& c : levels[i]["children"])
      if (c["name"] == "SpotHolder") return c;
    throw std::runtime_error("no spot");
  };
  // Level 2: a wall across the whole lot between start and spot.
  levels[1]["children"].push_back(Solid("Barricade", 0, 10, 40, 1));
  // Level 4: a crate in the bay.
  spot(3)["children"].push_back(Solid("Crate", 0, 0.4f, 1, 1));
  // Level 6: a pillar on the start point.
  levels[5]["children"].push_back(Solid("Pillar", 0, 0, 1, 1));
  // Level 8: the start point far off the ground.
  levels[7]["children"][0]["position"] = {200, 0.1, 0};

  testing_support::TempDir dir;
  std::string path = (dir / "scene_03.json").string();
  std::ofstream(path) << doc.dump();
  cli::LevelCheckReport r = cli::CheckLevelFiles({path}, 2);
  ASSERT_EQ(r.failures.size(), 4u);
  EXPECT_NE(r.failures[0].find("level 2: no drive for the largest car"), std::string::npos) << r.failures[0];
  EXPECT_NE(r.failures[1].find("level 4: parking spot"), std::string::npos) << r.failures[1];
  EXPECT_NE(r.failures[1].find("'Crate'"), std::string::npos) << r.failures[1];
  EXPECT_NE(r.failures[2].find("level 6: start point"), std::string::npos) << r.failures[2];
  EXPECT_NE(r.failures[2].find("'Pillar'"), std::string::npos) << r.failures[2];
  EXPECT_NE(r.failures[3].find("level 8: start point (200.0, 0.0) is outside the level"), std::string::npos)
      << r.failures[3];
}

// A block that slides to and fro is planned round all the ground it sweeps: across the whole lot it
// bars the way, though where it stands at the start is off the drive; across half the lot it leaves
// the other half to drive through.
TEST(LevelCheck, AMovingObstacleIsKeptClearOfAlongAllItsWay) {
  content::SetAssetRoot(CURBSIDE_ASSET_DIR);
  std::ifstream in(content::LevelFilePath(3));
  nlohmann::json doc = nlohmann::json::parse(in);
  auto slider = [](float x1) {
    nlohmann::json keys = {{0, -12.5, 0, 10}, {2, x1, 0, 10}, {4, -12.5, 0, 10}};
    return nlohmann::json{{"name", "Slider"}, {"tag", "crash"}, {"position", {-12.5, 0, 10}},
                          {"colliders", {{{"shape", "box"}, {"center", {0, 0.5, 0}}, {"size", {2, 1, 0.4}}}}},
                          {"visual", {{"mesh", "barrier"}}},
                          {"animation", {{"clips", {{{"name", "slide"}, {"duration", 4}, {"wrap", "loop"},
                                                     {"tracks", {{{"path", ""}, {"property", "localPosition"}, {"keys", keys}}}}}}}}}};
  };
  doc["levels"][0]["children"].push_back(slider(12.5f));  // level 1: across the whole lot
  doc["levels"][1]["children"].push_back(slider(-4.0f));  // level 2: the left half only
  testing_support::TempDir dir;
  std::string path = (dir / "scene_03.json").string();
  std::ofstream(path) << doc.dump();
  cli::LevelCheckReport r = cli::CheckLevelFiles({path}, 2);
  ASSERT_EQ(r.failures.size(), 1u);
  EXPECT_NE(r.failures[0].find("level 1: no drive for the largest car"), std::string::npos) << r.failures[0];
}

TEST(LevelCheck, AStructuralFaultIsReportedWithTheLoadersReason) {
  content::SetAssetRoot(CURBSIDE_ASSET_DIR);
  testing_support::TempDir dir;
  std::string path = (dir / "scene_09.json").string();
  std::ifstream src(content::LevelFilePath(3));
  nlohmann::json doc = nlohmann::json::parse(src);
  std::ofstream(path) << doc.dump();  // a classic file without time limits shipped as the timed scene
  cli::LevelCheckReport r = cli::CheckLevelFiles({path}, 1);
  ASSERT_EQ(r.failures.size(), 1u);
  EXPECT_NE(r.failures[0].find("level 1"), std::string::npos) << r.failures[0];
  EXPECT_NE(r.failures[0].find("MyTime"), std::string::npos) << r.failures[0];
}

// Every file given is checked, whatever the ones before it held, and a summary ends the output.
TEST(LevelCheck, TheCommandChecksEveryFileAndSumsUp) {
  testing_support::TempDir dir;
  auto write = [&](const std::string& name, const std::string& text) {
    std::string path = (dir / name).string();
    std::ofstream(path) << text;
    return path;
  };
  std::ifstream src(std::string(CURBSIDE_ASSET_DIR) + "/levels/scene_03.json");
  nlohmann::json doc = nlohmann::json::parse(src);
  doc["format"] = 3;
  const std::string wrongFormat = write("scene_04.json", doc.dump());
  const std::string notJson = write("mine.json", "{\"scene\": 4, \"levels\": [}");
  const std::string pipe = (dir / "scene_05.json").string();
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::string shipped = std::string(CURBSIDE_ASSET_DIR) + "/levels/scene_03.json";

  auto r = testing_support::RunBinary({"levels", "check", "--threads", "99999", wrongFormat, notJson, pipe, shipped});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(r.out, wrongFormat + ": 'format' must be \"curbside-levels\"\n" +
                       notJson + ": level 1: not valid JSON at line 1, column 25: syntax error while parsing value - "
                                 "unexpected '}'; expected '[', '{', or a literal\n" +
                       pipe + ": cannot be read: a named pipe, not a file\n" + "4 files, 20 levels, 3 refused\n");
}

// A level as large as a level may be is checked; one the memory does not suffice for is refused with
// the reason, and the other files are still checked and summed up (here under an address-space
// limit, as `ulimit -v` sets; the sanitizers' own reservations do not fit under one).
TEST(LevelCheck, ALevelThatCannotBeCheckedIsRefusedAndTheRestGoOn) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers reserve more address space than the limit allows";
#endif
  testing_support::TempDir dir;
  std::ifstream src(std::string(CURBSIDE_ASSET_DIR) + "/levels/scene_03.json");
  nlohmann::json doc = nlohmann::json::parse(src);
  doc["levels"][0]["children"][1]["colliders"][0]["size"] = {1350, 1, 1350};  // just within the reach
  const std::string large = (dir / "scene_03.json").string();
  std::ofstream(large) << doc.dump();
  const std::string shipped = std::string(CURBSIDE_ASSET_DIR) + "/levels/scene_04.json";

  auto unlimited = testing_support::RunBinary({"levels", "check", "--threads", "1", large});
  EXPECT_EQ(unlimited.exitCode, 0) << unlimited.out;
  auto limited = testing_support::RunBinary({"levels", "check", "--threads", "1", large, shipped}, {}, RLIM_INFINITY,
                                            250u << 20);
  EXPECT_EQ(limited.exitCode, 1) << limited.err;
  EXPECT_EQ(limited.out, large + ": level 1: cannot be checked: std::bad_alloc\n2 files, 40 levels, 1 refused\n");
}

}  // namespace

// A car park's spot is upstairs: reachable by its lift only, and only while the deck above is there.
TEST(LevelCheck, ACarParkSpotIsReachedByItsLift) {
  content::SetAssetRoot(CURBSIDE_ASSET_DIR);
  std::ifstream in(content::LevelFilePath(5));
  nlohmann::json doc = nlohmann::json::parse(in);
  auto& levels = doc["levels"];
  auto liftOf = [&](int i) -> nlohmann::json::iterator {
    auto& children = levels[i]["children"];
    for (auto it = children.begin(); it != children.end(); ++it)
      if ((*it)["name"] == "Lift" || (*it)["name"] == "NewLift") return it;
    throw std::runtime_error("no lift");
  };
  // Levels 6 and 8 are car parks (the newer and the older lift), and level 12 (the older).
  nlohmann::json lift6 = *liftOf(5);
  ASSERT_EQ(lift6["name"], "NewLift");
  ASSERT_EQ((*liftOf(7))["name"], "Lift");
  // Level 6: the lift taken away.
  levels[5]["children"].erase(liftOf(5));
  // Level 8: a crate hanging where the car arrives at the top (clear of the drive beneath).
  nlohmann::json crate = Solid("Crate", (*liftOf(7))["position"][0].get<float>(), 13, 1, 1);
  crate["position"][1] = 3.0;
  levels[7]["children"].push_back(crate);
  // Level 12: the lift climbs past the deck, to a floor that is not there.
  (*liftOf(11))["animation"]["clips"][0]["tracks"][0]["keys"][1][2] = 6.0;

  testing_support::TempDir dir;
  std::string path = (dir / "scene_05.json").string();
  std::ofstream(path) << doc.dump();
  cli::LevelCheckReport r = cli::CheckLevelFiles({path}, 2);
  ASSERT_EQ(r.failures.size(), 3u);
  EXPECT_NE(r.failures[0].find("level 6: no parking spot on the ground and no lift up to one"), std::string::npos) << r.failures[0];
  EXPECT_NE(r.failures[1].find("level 8: the car at the top of lift Platform is blocked by"), std::string::npos)
      << r.failures[1];
  EXPECT_NE(r.failures[1].find("'Crate'"), std::string::npos) << r.failures[1];
  EXPECT_NE(r.failures[2].find("level 12: top of lift"), std::string::npos) << r.failures[2];
  EXPECT_NE(r.failures[2].find("no floor to drive on at height 6.0"), std::string::npos) << r.failures[2];
}
