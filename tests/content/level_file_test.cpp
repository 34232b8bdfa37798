// Level files: the shipped files load; broken files are refused with the level and the reason;
// templates carry the structure the collision rules walk.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "content/level_file.h"
#include "level/LevelsObjects.h"
#include "level/OpenNextPoint.h"
#include "runtime/engine.h"
#include "state/MyTime.h"

using nlohmann::json;

namespace {

std::string ShippedPath(int scene) { return fmt::format("{}/levels/scene_{:02}.json", CURBSIDE_ASSET_DIR, scene); }

json ShippedJson(int scene) {
  std::ifstream in(ShippedPath(scene));
  return json::parse(in);
}

content::LevelFileResult Parse(const json& doc, int scene) {
  return content::ParseLevelFile(doc.dump(), "test.json", content::SceneRules::ForScene(scene));
}

}  // namespace

TEST(LevelFile, EveryShippedSceneFileIsAccepted) {
  for (int scene = 3; scene <= 15; ++scene) {
    auto r = content::LoadLevelFile(ShippedPath(scene), content::SceneRules::ForScene(scene));
    ASSERT_TRUE(r.file) << r.error->Text();
    EXPECT_EQ(r.file->levels.size(), 20u);
    for (const auto& level : r.file->levels) {
      EXPECT_EQ(level.children[0].name, "StartPoint");
      if (scene == 15) {
        EXPECT_EQ(level.children[1].name, "OpponentStart");
      }
      if (scene == 9) {
        EXPECT_GT(level.FindComponent("MyTime")->params["levelTime"].get<double>(), 0);
      }
    }
  }
}

TEST(LevelFile, BrokenFilesAreRefusedWithLevelAndReason) {
  struct Case {
    const char* what;
    int scene;
    std::function<void(json&)> breakIt;
    int level;               // expected template index, -1 for the whole file
    const char* reasonPart;  // expected inside the reason
  };
  auto spot = [](json& doc, int level) -> json& { return doc["levels"][level]["children"][2]["children"][0]; };
  const Case cases[] = {
      {"19 levels", 3, [](json& d) { d["levels"].erase(d["levels"].begin()); }, -1, "19 levels instead of 20"},
      {"wrong format", 3, [](json& d) { d["format"] = "other"; }, -1, "format"},
      {"start point not first", 3, [](json& d) { std::swap(d["levels"][4]["children"][0], d["levels"][4]["children"][1]); },
       4, "StartPoint"},
      {"no time limit in the timed scene", 9, [](json& d) { d["levels"][7].erase("components"); }, 7, "MyTime"},
      {"no opponent start", 15, [](json& d) { d["levels"][2]["children"][1]["name"] = "Elsewhere"; }, 2, "OpponentStart"},
      {"unknown tag", 3, [](json& d) { d["levels"][0]["children"][1]["tag"] = "crahs"; }, 0, "unknown tag 'crahs'"},
      {"spot without solid collider", 3,
       [&](json& d) { spot(d, 11)["children"][2]["colliders"][0]["trigger"] = true; }, 11, "needs a solid collider"},
      {"spot without guide groups", 3, [&](json& d) { spot(d, 1)["children"][1]["children"].erase(1); }, 1, "guide groups"},
      {"unknown component", 3,
       [](json& d) { d["levels"][3]["components"].push_back({{"type", "Teleporter"}}); }, 3, "unknown component 'Teleporter'"},
      {"dangling reference", 3,
       [](json& d) { d["levels"][5]["components"][0]["finishPoint"] = "Nowhere/Spot"; }, 5, "no object 'Nowhere/Spot'"},
      {"checkpoint without trigger", 3,
       [](json& d) {
         d["levels"][0]["children"].push_back({{"name", "Gate"}, {"tag", "checkpoint"}, {"colliders", json::array({{{"shape", "box"}}})}});
       },
       0, "needs a trigger collider"},
      {"not a number", 3, [](json& d) { d["levels"][9]["children"][0]["position"] = json::array({0, "up", 0}); }, 9,
       "not three numbers"},
      {"no parking spot", 3, [](json& d) {
         d["levels"][19]["children"].erase(2);
         d["levels"][19].erase("components");
       }, 19, "no parking spot"},
  };
  for (const Case& c : cases) {
    json doc = ShippedJson(c.scene);
    c.breakIt(doc);
    auto r = Parse(doc, c.scene);
    ASSERT_FALSE(r.file) << c.what;
    ASSERT_TRUE(r.error) << c.what;
    EXPECT_EQ(r.error->level, c.level) << c.what << ": " << r.error->Text();
    EXPECT_NE(r.error->reason.find(c.reasonPart), std::string::npos) << c.what << ": " << r.error->Text();
    EXPECT_EQ(r.error->file, "test.json");
  }
}

TEST(LevelFile, TextThatIsNotJsonIsRefused) {
  auto r = content::ParseLevelFile("{\"levels\": [", "bad.json", {});
  ASSERT_TRUE(r.error);
  EXPECT_EQ(r.error->Text().rfind("bad.json: not valid JSON", 0), 0u) << r.error->Text();
  auto missing = content::LoadLevelFile("/nonexistent/scene_03.json", {});
  ASSERT_TRUE(missing.error);
  EXPECT_NE(missing.error->reason.find("cannot be read"), std::string::npos);
}

TEST(LevelFile, ErrorTextNamesFileLevelAndReason) {
  content::LevelFileError e{"levels/scene_05.json", 6, "no parking spot"};
  EXPECT_EQ(e.Text(), "levels/scene_05.json: level 7: no parking spot");
}

TEST(LevelFile, TemplatesKeepTheSpotLayoutAndCopiesRepointReferences) {
  engine::Engine engine;
  json doc = ShippedJson(9);
  // A second point on level 1: the first spot opens the second.
  json& level = doc["levels"][0];
  level["children"].push_back({{"name", "SecondSpot"}, {"active", false}});
  level["children"][2]["children"][0]["components"] = json::array({{{"type", "OpenNextPoint"}, {"nextthing", "SecondSpot"}}});
  auto r = Parse(doc, 9);
  ASSERT_TRUE(r.file) << r.error->Text();
  auto templates = content::BuildLevelTemplates(*r.file, {});
  ASSERT_EQ(templates.size(), 20u);
  engine::GameObject* t = templates[0].get();
  ASSERT_TRUE(t->isTemplate());
  EXPECT_EQ(t->transform().GetChild(0)->gameObject()->name(), "StartPoint");
  EXPECT_FLOAT_EQ(t->GetComponent<MyTime>()->levelTime, doc["levels"][0]["components"][1]["levelTime"].get<float>());
  engine::Transform* spotRoot = t->transform().Find("SpotHolder/ParkingSpot");
  ASSERT_NE(spotRoot, nullptr);
  EXPECT_EQ(spotRoot->childCount(), 5);
  EXPECT_EQ(spotRoot->GetChild(2)->gameObject()->tag(), "Finish");
  EXPECT_EQ(spotRoot->GetChild(1)->GetChild(0)->childCount(), 2);

  engine::GameObject* copy = engine::Instantiate(t);
  auto* open = copy->transform().Find("SpotHolder/ParkingSpot")->gameObject()->GetComponent<OpenNextPoint>();
  ASSERT_NE(open, nullptr);
  ASSERT_TRUE(open->nextthing);
  EXPECT_EQ(open->nextthing.get(), copy->transform().Find("SecondSpot")->gameObject());
  EXPECT_FALSE(open->nextthing->activeSelf());
  EXPECT_EQ(copy->GetComponent<LevelsObjects>()->finishPoint.get(), copy->transform().Find("SpotHolder/ParkingSpot")->gameObject());
}
