// Level files planned as the level checker plans them: whatever an accepted file holds (grounds as
// large as a level may be, far-travelling moving obstacles, huge scales), checking one of its levels
// stays within a memory and a time budget. A case over either fails the run: the file should have
// been refused, or the planner should have kept within its grids' caps.
#include <fstream>
#include <string>

#include "content/level_file.h"
#include "content/level_planning.h"
#include "fuzz/fuzz_driver.h"

namespace {

// Peak resident memory of the process so far (sanitizers' shadow memory included), in MiB.
long PeakResidentMiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6)) / 1024;
  return 0;
}

// Generous for one planning thread under the sanitizers: the planner's grids take at most ~250 MiB
// on a level as large as a level may be.
constexpr long kMemoryBudgetMiB = 2048;
constexpr double kSecondsBudget = 60;

planning::CarShape g_car;

void Run(std::string_view text) {
  content::LevelFileResult r = content::ParseLevelFile(text, "fuzz.json", content::SceneRules::ForScene(3));
  if (!r.file) return;
  int level = int(text.size() % size_t(content::kLevelsPerFile));
  auto start = std::chrono::steady_clock::now();
  content::LevelSolution s = content::SolveLevel(*r.file, level, 3, g_car);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  fuzz::Check(seconds <= kSecondsBudget, "planning one level took " + std::to_string(seconds) + " s");
  long peak = PeakResidentMiB();
  fuzz::Check(peak <= kMemoryBudgetMiB, "planning one level took the process to " + std::to_string(peak) + " MiB");
  fuzz::Check(s.problem.empty() || s.problem.find('\n') == std::string::npos, "a refusal is one line");
}

// The first classic file with every level replaced by its smallest, and the same with the ground
// pushed to the edge of what a level may hold: the mutator's numbers then land on large grounds.
std::vector<std::string> Seeds() {
  nlohmann::json doc = nlohmann::json::parse(fuzz::ReadSeed(content::LevelFilePath(3)), nullptr, false);
  if (!doc.is_object() || !doc.contains("levels")) return {};
  nlohmann::json smallest;
  for (const nlohmann::json& level : doc["levels"])
    if (smallest.is_null() || level.dump().size() < smallest.dump().size()) smallest = level;
  for (nlohmann::json& level : doc["levels"]) level = smallest;
  std::vector<std::string> seeds{doc.dump()};
  for (nlohmann::json& level : doc["levels"])
    for (nlohmann::json& child : level["children"])
      if (child.value("name", "") == "Ground") child["colliders"][0]["size"] = {1300, 1, 1300};
  seeds.push_back(doc.dump());
  return seeds;
}

}  // namespace

int main(int argc, char** argv) {
  fuzz::Target target;
  target.name = "level_plan";
  content::SetAssetRoot(CURBSIDE_ASSET_DIR);
  g_car = content::LargestCarShape();
  target.seeds = Seeds();
  target.dictionary = {"1e6", "-1e6", "999999", "1300", "1400", "40000", "0.001", "\"loop\"", "\"localPosition\"",
                       "\"localScale\"", "\"animation\"", "\"scale\"", "\"size\"", "\"position\"", "[1e6,1,1e6]",
                       "[1400,1,1400]"};
  target.maxBytes = content::kMaxLevelFileBytes;
  target.run = Run;
  return fuzz::Main(argc, argv, std::move(target));
}
