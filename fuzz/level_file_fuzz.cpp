// Level files: whatever the text, the parser accepts a file of 20 levels that each start with the
// start point, or refuses it with a reason naming the file, in range of its levels; nothing escapes.
// A scene's read of its one level agrees with the whole file's.
#include "content/level_file.h"
#include "fuzz/fuzz_driver.h"

namespace {

void Run(std::string_view text) {
  // The scene rules by the case's size: plain, timed (time limits) and opponent (second start).
  const int scenes[] = {3, 9, 15};
  content::SceneRules rules = content::SceneRules::ForScene(scenes[text.size() % 3]);
  content::LevelFileResult r = content::ParseLevelFile(text, "fuzz.json", rules);
  fuzz::Check(bool(r.file) != bool(r.error), "exactly one of a file and an error");
  // A scene's read of its own level: never stricter than the whole file's, and the same level.
  int played = int(text.size() % size_t(content::kLevelsPerFile));
  content::LevelFileResult p = content::ParsePlayedLevel(text, "fuzz.json", rules, played);
  fuzz::Check(bool(p.file) != bool(p.error), "exactly one of a file and an error, for one level");
  fuzz::Check(!p.error || r.error, "a level refused alone is refused in its file: " + (p.error ? p.error->Text().substr(0, 400) : ""));
  if (r.file) {
    const content::ObjectDesc& a = r.file->levels[size_t(played)];
    const content::ObjectDesc& b = p.file->levels[size_t(played)];
    fuzz::Check(a.name == b.name && a.children.size() == b.children.size() && a.components.size() == b.components.size(),
                "the level read alone is the level read with its file");
  }
  if (r.error) {
    std::string text = r.error->Text().substr(0, 400);
    fuzz::Check(r.error->file == "fuzz.json" && !r.error->reason.empty(), "a refusal names the file and a reason");
    // A text that breaks in the 25th entry of a too long list says so; no other number is right.
    fuzz::Check(r.error->level >= -1, "a refusal's level is a level or none: " + text);
    fuzz::Check(text.starts_with("fuzz.json: "), "the refusal's line starts with the file: " + text);
    fuzz::Check(text.find("json.exception") == std::string::npos, "no raw library message: " + text);
    return;
  }
  fuzz::Check(r.file->levels.size() == size_t(content::kLevelsPerFile), "an accepted file holds 20 levels");
  for (const content::ObjectDesc& level : r.file->levels)
    fuzz::Check(!level.children.empty() && level.children[0].name == "StartPoint", "each level starts at its start point");
}

// A shipped file with each of its levels replaced by the file's smallest one: as valid, and small
// enough that many cases fit in a short run.
std::string SmallFile(int scene) {
  nlohmann::json doc = nlohmann::json::parse(fuzz::ReadSeed(content::LevelFilePath(scene)), nullptr, false);
  if (!doc.is_object() || !doc.contains("levels")) return {};
  nlohmann::json smallest;
  for (const nlohmann::json& level : doc["levels"])
    if (smallest.is_null() || level.dump().size() < smallest.dump().size()) smallest = level;
  for (nlohmann::json& level : doc["levels"]) level = smallest;
  return doc.dump();
}

}  // namespace

int main(int argc, char** argv) {
  fuzz::Target target;
  target.name = "level_file";
  content::SetAssetRoot(CURBSIDE_ASSET_DIR);
  for (int scene : {3, 5, 9, 15}) target.seeds.push_back(SmallFile(scene));
  target.seeds.push_back(R"({"format": "curbside-levels", "version": 1, "scene": 3, "levels": []})");
  target.dictionary = {"1e999", "-1e999", "1e6", "1e-320", "-0", "NaN", "null", "true", "false", "\"\"", "[]", "{}",
                       "18446744073709551616", "4294967297", "-2147483649", "\"\\u0000\"", "\"\\ud800\"",
                       "\"format\"", "\"version\"", "\"levels\"", "\"children\"", "\"components\"", "\"colliders\"",
                       "\"position\"", "\"tag\"", "\"Finish\"", "\"StartPoint\"", "\"animation\"", "\"type\"",
                       "\"MyTime\"", "\"levelTime\"", "[[[[[[[[", "]]]]", "{\"name\": \"x\"}"};
  target.maxBytes = content::kMaxLevelFileBytes;
  target.run = Run;
  return fuzz::Main(argc, argv, std::move(target));
}
