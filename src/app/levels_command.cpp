#include "app/levels_command.h"

#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <regex>
#include <sstream>
#include <thread>

#include "content/level_file.h"
#include "content/level_planning.h"
#include "content/level_scene.h"

namespace cli {

namespace {

// The scene a file is for: its shipped name (scene_NN.json), else the file's own "scene" field.
int SceneOfFile(const std::string& path, const std::string& text) {
  std::smatch m;
  static const std::regex shipped(R"(scene_(\d\d)\.json$)");
  if (std::regex_search(path, m, shipped)) return std::stoi(m[1].str());
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_object() && doc.contains("scene") && doc["scene"].is_number_integer()) return doc["scene"].get<int>();
  return 0;
}

struct Job {
  size_t file;
  int level;
};

}  // namespace

std::vector<std::string> ShippedLevelFiles() {
  std::vector<std::string> files;
  for (int s = content::kFirstLevelScene; s <= content::kLastLevelScene; ++s) files.push_back(content::LevelFilePath(s));
  return files;
}

LevelCheckReport CheckLevelFiles(const std::vector<std::string>& paths, int threads) {
  LevelCheckReport report;
  report.files = int(paths.size());
  struct Parsed {
    std::shared_ptr<const content::LevelFile> file;
    int scene = 0;
    std::string error;
  };
  std::vector<Parsed> parsed(paths.size());
  std::vector<Job> jobs;
  for (size_t i = 0; i < paths.size(); ++i) {
    std::ifstream in(paths[i], std::ios::binary);
    if (!in) {
      parsed[i].error = fmt::format("{}: cannot be read", paths[i]);
      continue;
    }
    std::ostringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    parsed[i].scene = SceneOfFile(paths[i], text);
    if (parsed[i].scene < content::kFirstLevelScene || parsed[i].scene > content::kLastLevelScene) {
      parsed[i].error = fmt::format("{}: not a level scene file (scene {})", paths[i], parsed[i].scene);
      continue;
    }
    content::LevelFileResult r =
        content::ParseLevelFile(text, paths[i], content::SceneRules::ForScene(parsed[i].scene));
    if (r.error) {
      parsed[i].error = r.error->Text();
      continue;
    }
    parsed[i].file = r.file;
    for (int l = 0; l < int(r.file->levels.size()); ++l) jobs.push_back({i, l});
  }

  std::vector<std::string> results(jobs.size());
  std::vector<float> seconds(jobs.size(), 0);
  std::atomic<size_t> next{0};
  planning::CarShape car = content::LargestCarShape();
  auto work = [&] {
    for (size_t j = next++; j < jobs.size(); j = next++) {
      const Parsed& p = parsed[jobs[j].file];
      auto t0 = std::chrono::steady_clock::now();
      content::LevelSolution s = content::SolveLevel(*p.file, jobs[j].level, p.scene, car);
      seconds[j] = std::chrono::duration<float>(std::chrono::steady_clock::now() - t0).count();
      if (!s.problem.empty()) results[j] = content::LevelFileError{p.file->path, jobs[j].level, s.problem}.Text();
    }
  };
  int n = threads > 0 ? threads : int(std::max(1u, std::thread::hardware_concurrency()));
  std::vector<std::thread> pool;
  for (int t = 1; t < n; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();

  report.levels = int(jobs.size());
  size_t j = 0;
  for (size_t i = 0; i < paths.size(); ++i) {
    if (!parsed[i].error.empty()) report.failures.push_back(parsed[i].error);
    for (; j < jobs.size() && jobs[j].file == i; ++j) {
      if (!results[j].empty()) report.failures.push_back(results[j]);
      report.slowestPlanSeconds = std::max(report.slowestPlanSeconds, seconds[j]);
    }
  }
  return report;
}

void AddLevelsCommand(CLI::App& app, const CommonOptions& /*common*/, Action& action) {
  CLI::App* levels = app.add_subcommand("levels", "Level files");
  levels->require_subcommand(1);
  auto files = std::make_shared<std::vector<std::string>>();
  auto threads = std::make_shared<int>(0);
  CLI::App* check = levels->add_subcommand(
      "check",
      "Check level files (default: all shipped ones): structure, start points, spots, time limits, opponent "
      "starts, and a planned drive for the largest car. One line per failing level; exit 1 if any fails.");
  check->add_option("files", *files, "Level files");
  check->add_option("--threads", *threads, "Worker threads (default: one per core)");
  check->callback([&action, files, threads] {
    action = [files, threads] {
      content::SetAssetRoot(CURBSIDE_ASSET_DIR);
      std::vector<std::string> paths = files->empty() ? ShippedLevelFiles() : *files;
      LevelCheckReport r = CheckLevelFiles(paths, *threads);
      for (const std::string& f : r.failures) fmt::print("{}\n", f);
      fmt::print("{} levels in {} files checked, {} failing\n", r.levels, r.files, r.failures.size());
      return r.failures.empty() ? kExitOk : kExitFailed;
    };
  });
}

}  // namespace cli
