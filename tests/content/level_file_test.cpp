// Level files: the shipped files load; broken files are refused with the level and the reason;
// templates carry the structure the collision rules walk.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "content/level_templates.h"
#include "level/LevelsObjects.h"
#include "level/OpenNextPoint.h"
#include "runtime/engine.h"
#include "state/MyTime.h"
#include "support/temp_dir.h"

using nlohmann::json;

namespace {

// Pads the scene number to two digits, so scene 3 gives levels/scene_03.json and scene 15 gives
// levels/scene_15.json.
std::string ShippedPath(int scene) { return fmt::format("{}/levels/scene_{:02}.json", CURBSIDE_ASSET_DIR, scene); }

// Reads the file anew on each call, so a test can break the document it gets without touching the
// one another case starts from.
json ShippedJson(int scene) {
  std::ifstream in(ShippedPath(scene));
  return json::parse(in);
}

// Turns the document back into text first, so an edited document goes through the same text parser
// as a file on disk. The scene number picks the rules only; nothing here ties it to the scene the
// document came from. Errors carry the made-up name test.json.
content::LevelFileResult Parse(const json& doc, int scene) {
  return content::ParseLevelFile(doc.dump(), "test.json", content::SceneRules::ForScene(scene));
}

}  // namespace

TEST(LevelFile, EveryShippedSceneFileIsAccepted) {
  // Scenes 3 to 15 are thirteen files. The error is dereferenced only when the assertion fails,
  // since gtest evaluates the streamed message just then.
  for (int scene = 3; scene <= 15; ++scene) {
    auto r = content::LoadLevelFile(ShippedPath(scene), content::SceneRules::ForScene(scene));
    ASSERT_TRUE(r.file) << r.error->Text();
    EXPECT_EQ(r.file->levels.size(), 20u);
    for (const auto& level : r.file->levels) {
      // Position matters, not only presence: the start point has to be child 0, and in scene 15
      // the opponent's start has to be child 1. Other tests here reach into levels by these
      // indices.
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
    // Counted from 0, while the error's text counts from 1: index 6 is printed as level 7.
    int level;               // expected template index, -1 for the whole file
    const char* reasonPart;  // expected inside the reason
  };
  // Returns a reference into the document, so edits through it change the level itself. The path
  // is child 2 of the level (SpotHolder), then its child 0 (ParkingSpot). The cases that use it
  // all start from scene 3; in scene 15 child 1 is the opponent's start, so the indices should not
  // be carried over unchecked.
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
         // The collider has no trigger flag, and that alone is the fault. json::array keeps the
         // single collider inside a list, because nested braces of name and value pairs can
         // otherwise be taken for an object.
         d["levels"][0]["children"].push_back({{"name", "Gate"}, {"tag", "checkpoint"}, {"colliders", json::array({{{"shape", "box"}}})}});
       },
       0, "needs a trigger collider"},
      {"look below the root", 3, [](json& d) { d["levels"][6]["children"][1]["look"] = {{"time", "dusk"}}; }, 6,
       "'look' belongs on the level root"},
      {"unknown setting", 3, [](json& d) { d["levels"][5]["look"] = {{"setting", "moon"}}; }, 5, "no setting 'moon' (one of lot,"},
      {"unknown time of day", 3, [](json& d) { d["levels"][4]["look"] = {{"time", "teatime"}}; }, 4, "no time of day 'teatime'"},
      {"not a number", 3, [](json& d) { d["levels"][9]["children"][0]["position"] = json::array({0, "up", 0}); }, 9,
       "not three numbers"},
      // The spot's status sprite (child 4 of the spot root) blinks by its animation.
      {"an animation key that is no list of numbers", 3,
       [&](json& d) {
         // The second key becomes [[1]], a list whose only element is itself a list. In the
         // expected reason the clip is counted from 1, but the path tracks/0/keys/1 counts from 0,
         // so both point at the entry changed here.
         spot(d, 4)["children"][4]["animation"]["clips"][0]["tracks"][0]["keys"][1] = json::array({json::array({1})});
       },
       4, "animation: clip 1: 'tracks/0/keys/1' is not a list of numbers in range"},
      // Beyond the reach of a level: the planner's grids and the scenery would need gigabytes.
      {"a ground 1,000 km wide", 3,
       [](json& d) { d["levels"][2]["children"][1]["colliders"][0]["size"] = {1e6, 1, 1e6}; }, 2,
       "'Ground': collider 0 reaches 7071"},
      {"a prop far away", 3, [](json& d) { d["levels"][3]["children"][1]["position"] = {0, 0, 5000}; }, 3,
       "'Ground': its position reaches"},
      {"a small box in a huge scale", 3,
       [](json& d) {
         // The collider's own size is left as shipped; only the scale grows. The case therefore
         // holds only if reach is measured after scaling.
         d["levels"][4]["children"][1]["scale"] = {1, 1, 200};
       },
       4, "'Ground': collider 0 reaches"},
      {"a loop that travels 40 km", 3,
       [](json& d) {
         // At rest the box is small and close by, at z = 30. Each key is a time followed by x, y
         // and z, so the second one puts it at x = 40000 after 10 seconds. The refusal has to come
         // from the animated path, not from the resting position.
         d["levels"][5]["children"].push_back(
             {{"name", "Shuttle"},
              {"position", {0, 0, 30}},
              {"colliders", json::array({{{"shape", "box"}, {"size", {2, 2, 2}}}})},
              {"animation",
               {{"clips", json::array({{{"name", "go"},
                                        {"duration", 10},
                                        {"wrap", "loop"},
                                        {"tracks", json::array({{{"path", ""},
                                                                 {"property", "localPosition"},
                                                                 {"keys", json::array({json::array({0, 0, 0, 30}),
                                                                                       json::array({10, 40000, 0, 30})})}}})}}})}}}});
       },
       5, "'Shuttle': its position reaches"},
      // Values the game cannot use.
      {"an unknown mesh", 3, [](json& d) { d["levels"][6]["children"][1]["visual"]["mesh"] = "raod"; }, 6,
       "'Ground': unknown mesh 'raod'"},
      {"a time limit below the root", 9,
       [](json& d) { d["levels"][8]["children"][1]["components"] = json::array({{{"type", "MyTime"}, {"levelTime", 30}}}); },
       8, "MyTime belongs on the level root"},
      {"a time limit beyond any clock", 9,
       [](json& d) {
         // Finds the time limit by its type rather than by its place in the list. 1e300 is a
         // finite double but far beyond what a float can hold.
         for (auto& c : d["levels"][9]["components"])
           if (c["type"] == "MyTime") c["levelTime"] = 1e300;
       },
       9, "MyTime.levelTime must be above 0 and at most 1,000,000"},
      {"a grip that rounds to nothing", 10, [](json& d) { d["tyreFriction"] = 1e-50; }, -1,
       "'tyreFriction' must be a number above 0"},
      {"no parking spot", 3, [](json& d) {
         d["levels"][19]["children"].erase(2);
         // The components have to go along with the spot: the level's finishPoint names an object
         // under the removed child, and a reference to a missing object is a refusal of its own,
         // which could hide the one wanted here.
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
    // Matches a part of the reason only, so a case can give the start of a number. For the ground
    // of 1e6 by 1e6, half the diagonal is about 707,107, which begins with the expected 7071.
    EXPECT_NE(r.error->reason.find(c.reasonPart), std::string::npos) << c.what << ": " << r.error->Text();
    EXPECT_EQ(r.error->file, "test.json");
  }
}

// Text the JSON reader gives up on, and fields of the wrong kind at the top: the refusal names the
// level and the field, never only the library's message.
TEST(LevelFile, UnreadableTextIsRefusedWithTheLevelAndTheField) {
  const std::string shipped = ShippedJson(3).dump(1);
  // Edited as text because a json value cannot carry 1e999: it does not fit a double, so it could
  // not be put in and dumped again.
  std::string overflow = shipped;
  // The first start point of level 4 (its first "position" after the level's third root).
  size_t level4 = 0;
  // Each pass starts one character past the last hit, so four passes end at the fourth level's
  // start point, index 3, which is the level its case expects. The library writes keys in
  // alphabetical order, so the next "position" after this name belongs to the same object.
  for (int i = 0; i < 4; ++i) level4 = overflow.find("\"StartPoint\"", level4 + 1);
  size_t x = overflow.find('[', overflow.find("\"position\"", level4)) + 1;
  // Replaces everything from just after the bracket up to the first comma, which is the x
  // coordinate. Hence the expected path children/0/position/0.
  overflow.replace(x, overflow.find(',', x) - x, "1e999");
  json wrongFormat = ShippedJson(3);
  wrongFormat["format"] = 3;
  json hugeVersion = ShippedJson(3);
  hugeVersion["version"] = 4294967297u;  // 1 when cut to 32 bits

  struct Case {
    std::string what, text;
    int level;
    std::vector<std::string> parts;
  };
  // The level depends on where reading stops. The first text ends inside the levels list, before
  // any element is complete, and is put down to index 0; the second breaks at its 11th character,
  // the bracket, before the list has begun, and so counts against the whole file as -1.
  const Case cases[] = {
      {"cut short", "{\"levels\": [", 0, {"not valid JSON at line 1, column 12", "unexpected end of input"}},
      {"no colon", "{\"levels\" [", -1, {"not valid JSON at line 1, column 11, in 'levels'"}},
      {"a number beyond a double", overflow, 3, {"the number 1e999 is out of range", "in 'children/0/position/0'"}},
      {"format not a text", wrongFormat.dump(), -1, {"'format' must be \"curbside-levels\""}},
      {"version beyond 32 bits", hugeVersion.dump(), -1, {"'version' must be 1"}},
  };
  for (const Case& c : cases) {
    content::LevelFileResult r;
    // The JSON library reports bad text by throwing. The parser has to turn that into an error
    // result, so an exception escaping here is a failure in itself.
    ASSERT_NO_THROW(r = content::ParseLevelFile(c.text, "bad.json", {})) << c.what;
    ASSERT_TRUE(r.error) << c.what;
    EXPECT_EQ(r.error->file, "bad.json");
    EXPECT_EQ(r.error->level, c.level) << c.what << ": " << r.error->Text();
    for (const std::string& part : c.parts)
      EXPECT_NE(r.error->reason.find(part), std::string::npos) << c.what << ": " << r.error->Text();
  }
}

// A scene reads its own level only: that level and the file's fields are checked as the whole
// parse checks them; a break inside another level does not stop it; brackets or strings that do not
// close anywhere, or a break in its own level, refuse it as the whole parse does.
TEST(LevelFile, ASceneReadsItsOwnLevelAndTheFileFieldsOnly) {
  const json shipped = ShippedJson(3);
  auto broken = [&](const std::function<void(json&)>& breakIt) {
    json doc = shipped;
    breakIt(doc);
    return doc.dump(1);
  };
  std::string overflow = shipped.dump(1);  // level 4's first position: a number beyond a double
  size_t at = 0;
  for (int i = 0; i < 4; ++i) at = overflow.find("\"StartPoint\"", at + 1);
  size_t x = overflow.find('[', overflow.find("\"position\"", at)) + 1;
  overflow.replace(x, overflow.find(',', x) - x, "1e999");
  struct Case {
    std::string what, text;
    int played;
    // Whether reading only the played level should succeed. It says nothing about the whole parse,
    // which may still refuse the same text.
    bool accepted;
  };
  // Breaks index 6 alone. The same text is then read with level 5 played, which passes, and with
  // level 6 played, which does not.
  const std::string badTag = broken([](json& d) { d["levels"][6]["children"][1]["tag"] = "crahs"; });
  const std::string badFormat = broken([](json& d) { d["format"] = "other"; });
  // Cuts off the last closing bracket and everything after it, so the outer object is left open as
  // well.
  const std::string unclosed = shipped.dump(1).substr(0, shipped.dump(1).rfind(']'));
  const Case cases[] = {
      {"a sound file", shipped.dump(1), 5, true},
      {"a rule broken in another level", badTag, 5, true},
      {"the rule broken in its own level", badTag, 6, false},
      {"a number beyond a double in another level", overflow, 10, true},
      {"that number in its own level", overflow, 3, false},
      {"the file's own field", badFormat, 5, false},
      {"the levels list never closed", unclosed, 5, false},
      {"19 levels", broken([](json& d) { d["levels"].erase(d["levels"].begin()); }), 5, false},
  };
  for (const Case& c : cases) {
    auto whole = content::ParseLevelFile(c.text, "test.json", {});
    auto played = content::ParsePlayedLevel(c.text, "test.json", {}, c.played);
    ASSERT_EQ(bool(played.file), c.accepted) << c.what << ": " << (played.error ? played.error->Text() : "");
    if (!c.accepted) {
      // The same words as the whole parse: a refusal of the played level is never another one.
      ASSERT_TRUE(whole.error) << c.what;
      // Compares the full text, so the file name, the level number and the reason must all agree
      // between the two ways of reading.
      EXPECT_EQ(played.error->Text(), whole.error->Text()) << c.what;
      continue;
    }
    EXPECT_EQ(played.file->onlyLevel, c.played);
    // The list keeps all 20 places although one level is read, so a level's index means the same
    // here as after a whole parse.
    ASSERT_EQ(played.file->levels.size(), 20u);
    const content::ObjectDesc& level = played.file->levels[size_t(c.played)];
    json reference = shipped;  // the played level as the whole parse reads it
    auto full = Parse(reference, 3);
    ASSERT_TRUE(full.file);
    const content::ObjectDesc& expected = full.file->levels[size_t(c.played)];
    EXPECT_EQ(level.name, expected.name) << c.what;
    EXPECT_EQ(level.children.size(), expected.children.size()) << c.what;
    EXPECT_EQ(level.components.size(), expected.components.size()) << c.what;
    // Looks at the next level, wrapping from 19 to 0. Its place exists but stays empty.
    EXPECT_TRUE(played.file->levels[size_t((c.played + 1) % 20)].children.empty()) << "the other levels are not read";
  }
}

TEST(LevelFile, OnlyRegularFilesAreRead) {
  testing_support::TempDir dir;
  const std::string pipe = (dir / "scene_03.json").string();
  // Owner read and write permission is granted, so the refusal comes from the kind of file and not
  // from missing rights.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  struct Case {
    std::string path, reason;
  };
  const Case cases[] = {
      {"/nonexistent/scene_03.json", "cannot be read: No such file or directory"},
      {dir.path().string(), "cannot be read: a folder, not a file"},
      {pipe, "cannot be read: a named pipe, not a file"},  // would block a reader waiting for a writer
  };
  for (const Case& c : cases) {
    auto r = content::LoadLevelFile(c.path, {});
    ASSERT_TRUE(r.error) << c.path;
    // No level stands between the path and the reason, because the failure concerns the file as a
    // whole.
    EXPECT_EQ(r.error->Text(), c.path + ": " + c.reason);
  }
}

TEST(LevelFile, ErrorTextNamesFileLevelAndReason) {
  content::LevelFileError e{"levels/scene_05.json", 6, "no parking spot"};
  EXPECT_EQ(e.Text(), "levels/scene_05.json: level 7: no parking spot");
}

TEST(LevelFile, TemplatesKeepTheSpotLayoutAndCopiesRepointReferences) {
  // Declared first, so it is destroyed last, after the templates and everything else in this test.
  engine::Engine engine;
  json doc = ShippedJson(9);
  // A second point on level 1: the first spot opens the second.
  json& level = doc["levels"][0];
  // Appended at the end, which leaves the indices of the start point, ground and spot holder as
  // they were. The spot then names it by its path from the level root.
  level["children"].push_back({{"name", "SecondSpot"}, {"active", false}});
  level["children"][2]["children"][0]["components"] = json::array({{{"type", "OpenNextPoint"}, {"nextthing", "SecondSpot"}}});
  auto r = Parse(doc, 9);
  ASSERT_TRUE(r.file) << r.error->Text();
  auto templates = content::BuildLevelTemplates(*r.file, {});
  ASSERT_EQ(templates.size(), 20u);
  // A borrowed pointer: the templates list owns the object, so the list must outlive every use of
  // it.
  engine::GameObject* t = templates[0].get();
  ASSERT_TRUE(t->isTemplate());
  EXPECT_EQ(t->transform().GetChild(0)->gameObject()->name(), "StartPoint");
  EXPECT_FLOAT_EQ(t->GetComponent<MyTime>()->levelTime, doc["levels"][0]["components"][1]["levelTime"].get<float>());
  engine::Transform* spotRoot = t->transform().Find("SpotHolder/ParkingSpot");
  ASSERT_NE(spotRoot, nullptr);
  // Pins the child order that code walking the spot by index depends on: child 1 holds the guides,
  // with two groups under its first child, and child 2 is the one tagged Finish.
  EXPECT_EQ(spotRoot->childCount(), 5);
  EXPECT_EQ(spotRoot->GetChild(2)->gameObject()->tag(), "Finish");
  EXPECT_EQ(spotRoot->GetChild(1)->GetChild(0)->childCount(), 2);

  engine::GameObject* copy = engine::Instantiate(t);
  auto* open = copy->transform().Find("SpotHolder/ParkingSpot")->gameObject()->GetComponent<OpenNextPoint>();
  ASSERT_NE(open, nullptr);
  ASSERT_TRUE(open->nextthing);
  // The reference must lead to the copy's own second spot. Had it kept pointing into the template,
  // opening the next point would act on the template and leave the copy's spot inactive.
  EXPECT_EQ(open->nextthing.get(), copy->transform().Find("SecondSpot")->gameObject());
  EXPECT_FALSE(open->nextthing->activeSelf());
  EXPECT_EQ(copy->GetComponent<LevelsObjects>()->finishPoint.get(), copy->transform().Find("SpotHolder/ParkingSpot")->gameObject());
}
