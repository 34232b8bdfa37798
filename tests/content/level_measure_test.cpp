// Level measures: what `levels stats` reports of a level's drive and room, the layout digest and the
// rank correlation that judges a mode's curve.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "app/levels_command.h"
#include "content/level_file.h"
#include "content/level_measure.h"
#include "content/level_planning.h"
#include "support/straight_levels.h"
#include "support/temp_dir.h"

using nlohmann::json;

namespace {

// The fixture is read from disk again on each call, so a test can edit its document without
// changing what another test sees.
json StraightLevels() {
  std::ifstream in(kStraightLevelsFile);
  return json::parse(in);
}

// The edited document is dumped to text and parsed as a level file for scene 9, so an edit has to
// pass the same checks as a file. A refused document is recorded as a failure with the parser's
// message, and the null file is still returned.
std::shared_ptr<const content::LevelFile> ParseDoc(const json& doc) {
  content::LevelFileResult r = content::ParseLevelFile(doc.dump(), "test.json", content::SceneRules::ForScene(9));
  EXPECT_TRUE(r.file) << (r.error ? r.error->Text() : "");
  return r.file;
}

// The position is the middle of the car on the ground: the 1.4 m high box is centred 0.7 m up, so
// its underside lies at y 0. Along z it reaches 2.15 m, half of 4.3, to either side.
json ParkedBox(const std::string& name, double x, double z) {
  return {{"name", name}, {"tag", "cars"}, {"position", {x, 0, z}},
          {"colliders", {{{"shape", "box"}, {"center", {0, 0.7, 0}}, {"size", {1.9, 1.4, 4.3}}}}},
          {"visual", {{"mesh", "car"}}}};
}

// Returns a reference into the document, so assigning through it edits the level. Use it before
// the next push_back to the children, which may move them. An unknown name throws instead of
// quietly adding an entry.
json& Child(json& level, const std::string& name) {
  for (json& c : level["children"])
    if (c["name"] == name) return c;
  throw std::runtime_error("no " + name);
}

}  // namespace

TEST(LevelMeasure, RankCorrelationOfSeries) {
  struct Case {
    std::vector<double> a, b;
    double expected;
  };
  // The tied row worked through: the ranks are 1, 2, 3, 4 against 1.5, 1.5, 3.5, 3.5. The products
  // of their deviations sum to 4, the squares to 5 and 4, and 4 / sqrt(20) is 0.894.
  const Case cases[] = {
      {{1, 2, 3, 4}, {0.5, 0.7, 2.0, 9.0}, 1.0},   // rising, whatever the steps
      {{1, 2, 3, 4}, {4, 3, 2, 1}, -1.0},          // falling
      {{1, 2, 3, 4}, {1, 1, 2, 2}, 0.894427191},   // ties take their mean rank
      {{1, 2, 3}, {5, 5, 5}, 0.0},                 // a constant series says nothing
      {{1}, {3}, 0.0},
  };
  // The constant and the one-element series have no spread in rank, where a plain quotient would
  // be 0 / 0. EXPECT_NEAR fails on NaN, so those rows demand a real 0.
  for (const Case& c : cases) EXPECT_NEAR(content::RankCorrelation(c.a, c.b), c.expected, 1e-6);
}

TEST(LevelMeasure, DigestFollowsGeometryNotOrderOrLooks) {
  json doc = StraightLevels();
  json& level = doc["levels"][0];
  level["children"].push_back(ParkedBox("Extra", 8, 10));
  // Captures the document by reference, so each call digests it as edited so far.
  auto digest = [&] { return content::LayoutDigest(ParseDoc(doc)->levels[0]); };
  std::string first = digest();
  // Listed in another order, or painted another colour: the same layout.
  std::swap(level["children"][1], level["children"][2]);
  Child(level, "Extra")["visual"]["color"] = {0.1, 0.2, 0.3};
  EXPECT_EQ(digest(), first);
  // Moved by two centimetres: another layout.
  Child(level, "Extra")["position"] = {8.02, 0, 10};
  EXPECT_NE(digest(), first);
  EXPECT_NE(content::LayoutDigest(ParseDoc(doc)->levels[1]), first);
}

TEST(LevelMeasure, StraightDriveAndItsBay) {
  std::shared_ptr<const content::LevelFile> file = ParseDoc(StraightLevels());
  planning::CarShape car = content::LargestCarShape();
  content::LevelMeasure m = content::MeasureLevel(*file, 0, 9, car);
  ASSERT_EQ(m.problem, "");
  EXPECT_EQ(m.cusps, 0);
  EXPECT_NEAR(m.pathMetres, 18.4f, 1.0f);  // the spot 18 m ahead, touched
  ASSERT_TRUE(m.bayMargin);
  // The margin is the whole spare width, both sides together: a car 2.0 m wide would have 0.8 m
  // here.
  EXPECT_NEAR(*m.bayMargin, 2.8f - car.width, 0.01f);  // guide lines 2.8 m apart
  // A bay has a margin and no ratio; the parallel level below has it the other way round.
  EXPECT_FALSE(m.parallelRatio);
  ASSERT_TRUE(m.limitSeconds);
  EXPECT_EQ(*m.limitSeconds, 40.0f);
  EXPECT_GE(m.minClearanceMetres, content::kCheckMargin - 0.01f);
  EXPECT_EQ(m.digest.size(), 16u);
}

TEST(LevelMeasure, ParallelGapBetweenTwoCars) {
  json doc = StraightLevels();
  json& level = doc["levels"][0];
  level["kind"] = "parallel";
  // The spot stands between two parked cars 9 m apart, to the right of the start's line.
  Child(level, "SpotHolder")["position"] = {8.0, 0, 18.0};
  // The box's centre lies at z 11.35, so its near end is at 13.5. The one ahead is centred at
  // 24.65 and begins at 22.5, which leaves the 9 m between them.
  level["children"].push_back(ParkedBox("Behind", 8.0, 18.0 - 4.5 - 2.15));
  level["children"].push_back(ParkedBox("Ahead", 8.0, 18.0 + 4.5 + 2.15));
  std::shared_ptr<const content::LevelFile> file = ParseDoc(doc);
  planning::CarShape car = content::LargestCarShape();
  content::LevelMeasure m = content::MeasureLevel(*file, 0, 9, car);
  ASSERT_EQ(m.problem, "");
  EXPECT_EQ(m.kind, "parallel");
  ASSERT_TRUE(m.parallelRatio);
  // The ratio is the gap over the car's length: 9 m would be 2.0 for a car of 4.5 m.
  EXPECT_NEAR(*m.parallelRatio, 9.0f / car.length, 0.05f);
  EXPECT_FALSE(m.bayMargin);
}

TEST(LevelMeasure, UnknownKindIsRefused) {
  json doc = StraightLevels();
  doc["levels"][3]["kind"] = "hovercraft";
  content::LevelFileResult r = content::ParseLevelFile(doc.dump(), "test.json", content::SceneRules::ForScene(9));
  ASSERT_TRUE(r.error);
  // Index 3 in the document is level 4 in the message, which counts from one.
  EXPECT_NE(r.error->Text().find("level 4: level root 'Level4': no level kind 'hovercraft'"), std::string::npos)
      << r.error->Text();
}

TEST(LevelStats, OneLinePerLevelAndTheCorrelationPerMode) {
  content::SetAssetRoot(CURBSIDE_ASSET_DIR);
  cli::LevelStatsReport r = cli::LevelStatsOf({kStraightLevelsFile}, 2);
  ASSERT_TRUE(r.failures.empty()) << r.failures[0];
  ASSERT_EQ(r.rows.size(), 20u);
  EXPECT_EQ(r.rows[0].mode, "TimeAttackMode");
  EXPECT_EQ(r.rows[19].level, 20);
  std::string text = cli::LevelStatsText(r);
  EXPECT_EQ(text.substr(0, text.find('\n')),
            "mode\tlevel\tkind\tcusps\tmin_clearance_m\tbay_margin_m\tparallel_ratio\tpath_m\tlimit_s\tscore\tdigest");
  // The empty column between the two tabs is the kind, which this level leaves blank; the 0 after
  // it is the cusps.
  EXPECT_NE(text.find("\nTimeAttackMode\t1\t\t0\t"), std::string::npos);
  // The fixture's drives grow longer level by level: the score follows.
  ASSERT_EQ(r.correlations.size(), 1u);
  EXPECT_GT(r.correlations[0].second, 0.8);
  EXPECT_NE(text.find(fmt::format("TimeAttackMode\trank_correlation\t{:.3f}\n", r.correlations[0].second)), std::string::npos);
}

TEST(LevelStats, ALevelThatCannotBePlannedIsNamed) {
  json doc = StraightLevels();
  doc["levels"][1]["children"].push_back(ParkedBox("Wall", 0, 9));
  // Widened to 80 m, the box spans x -40 to 40 at z 9, too wide to drive round.
  Child(doc["levels"][1], "Wall")["colliders"][0]["size"] = {80, 2, 1};
  testing_support::TempDir dir;
  std::string path = (dir / "blocked.json").string();
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // read.
  std::ofstream(path) << doc.dump();
  cli::LevelStatsReport r = cli::LevelStatsOf({path}, 2);
  ASSERT_EQ(r.failures.size(), 1u);
  EXPECT_NE(r.failures[0].find("level 2: no drive"), std::string::npos) << r.failures[0];
  // A level that fails costs its own row only: 19 of the 20 remain.
  EXPECT_EQ(r.rows.size(), 19u);
}
