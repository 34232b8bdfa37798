/*
 * Adds the `levels check` command and carries it out in three stages. The calling thread first
 * reads and parses the files one by one and turns each level of an accepted file into a job.
 * Worker threads, the caller among them, then solve the jobs, taking job numbers from one atomic
 * counter and writing only to the slots of that number, so no lock is needed. After the join,
 * parse errors and results are merged in input order, whichever thread finished first.
 */
#include "app/levels_command.h"

#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <regex>
#include <thread>

#include "content/level_file.h"
#include "content/level_planning.h"
#include "content/level_scene.h"
#include "platform/files.h"

namespace cli {

namespace {

// The scene of a shipped file's name (scene_NN.json), or 0.
int SceneOfName(const std::string& path) {
  std::smatch m;
  // Anchored only at the end, so a directory or prefix before the name is allowed. Exactly two
  // digits count: scene_07.json gives 7, scene_7.json gives 0.
  static const std::regex shipped(R"(scene_(\d\d)\.json$)");
  return std::regex_search(path, m, shipped) ? std::stoi(m[1].str()) : 0;
}

// Both are zero-based indices: into the list of paths, and into that file's levels.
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
  // Ends up with either an error, or a file whose scene is in the level range; only the latter
  // gets jobs.
  struct Parsed {
    std::shared_ptr<const content::LevelFile> file;
    int scene = 0;
    std::string error;
  };
  std::vector<Parsed> parsed(paths.size());
  std::vector<Job> jobs;
  for (size_t i = 0; i < paths.size(); ++i) {
    engine::FileText text = engine::ReadRegularFile(paths[i], content::kMaxLevelFileBytes);
    if (!text.text) {
      parsed[i].error = fmt::format("{}: cannot be read: {}", paths[i], text.reason);
      continue;
    }
    parsed[i].scene = SceneOfName(paths[i]);
    if (parsed[i].scene == 0) {
      // Any other name: the file's own "scene" field says which scene's rules hold, once it parses.
      content::LevelFileResult r = content::ParseLevelFile(*text.text, paths[i], {});
      if (r.error) {
        parsed[i].error = r.error->Text();
        continue;
      }
      parsed[i].scene = r.file->scene;
    }
    // Tested for both sources of the number, before the rules of that scene are asked for.
    if (parsed[i].scene < content::kFirstLevelScene || parsed[i].scene > content::kLastLevelScene) {
      parsed[i].error = fmt::format("{}: not a level scene file (scene {})", paths[i], parsed[i].scene);
      continue;
    }
    content::LevelFileResult r =
        content::ParseLevelFile(*text.text, paths[i], content::SceneRules::ForScene(parsed[i].scene));
    if (r.error) {
      parsed[i].error = r.error->Text();
      continue;
    }
    parsed[i].file = r.file;
    // Jobs are appended in file order, then level order; the merge at the end depends on it.
    for (int l = 0; l < int(r.file->levels.size()); ++l) jobs.push_back({i, l});
  }

  // Sized before the threads start, so no write can move the elements under another thread.
  std::vector<std::string> results(jobs.size());
  std::vector<float> seconds(jobs.size(), 0);
  std::atomic<size_t> next{0};
  planning::CarShape car = content::LargestCarShape();
  auto work = [&] {
    // Each fetch hands out a number once. Every worker stops on its first number past the end, so
    // 5 jobs and 3 workers leave the counter at 8.
    for (size_t j = next++; j < jobs.size(); j = next++) {
      const Parsed& p = parsed[jobs[j].file];
      auto t0 = std::chrono::steady_clock::now();
      content::LevelSolution s = content::SolveLevel(*p.file, jobs[j].level, p.scene, car);
      seconds[j] = std::chrono::duration<float>(std::chrono::steady_clock::now() - t0).count();
      if (!s.problem.empty()) results[j] = content::LevelFileError{p.file->path, jobs[j].level, s.problem}.Text();
    }
  };
  // More threads than cores would only wait on each other.
  int cores = int(std::max(1u, std::thread::hardware_concurrency()));
  int n = threads > 0 ? std::min(threads, cores) : cores;
  std::vector<std::thread> pool;
  try {
    // Starts at 1 because the calling thread is a worker too; with n = 1 the pool stays empty.
    for (int t = 1; t < n; ++t) pool.emplace_back(work);
  } catch (const std::system_error&) {
    // The system gives no more threads: the ones running (and this one) share the work.
  }
  work();
  for (std::thread& t : pool) t.join();

  report.levels = int(jobs.size());
  // Runs on across files and is not reset. With job files 0, 0, 2, file 1 was refused: its turn
  // adds the parse error and leaves j at 2 for file 2.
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
  // Shared with the callbacks, because parsing fills these values after this function has
  // returned.
  auto files = std::make_shared<std::vector<std::string>>();
  auto threads = std::make_shared<int>(0);
  CLI::App* check = levels->add_subcommand(
      "check",
      "Check level files (default: all shipped ones): structure, start points, spots, time limits, opponent "
      "starts, and a planned drive for the largest car. One line per failing level; exit 1 if any fails.");
  check->add_option("files", *files, "Level files");
  check->add_option("--threads", *threads, "Worker threads, at most one per core (default: one per core)")
      ->check(WholeNumber(1));
  check->callback([&action, files, threads] {
    action = [files, threads] {
      content::SetAssetRoot(CURBSIDE_ASSET_DIR);
      std::vector<std::string> paths = files->empty() ? ShippedLevelFiles() : *files;
      LevelCheckReport r = CheckLevelFiles(paths, *threads);
      for (const std::string& f : r.failures) fmt::print("{}\n", f);
      fmt::print("{} files, {} levels, {} refused\n", r.files, r.levels, r.failures.size());
      return r.failures.empty() ? kExitOk : kExitFailed;
    };
  });
}

}  // namespace cli
