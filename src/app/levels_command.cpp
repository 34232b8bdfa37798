/*
 * Parses level files on the calling thread, then plans or measures each of their levels on a pool
 * of workers and gathers the outcome in a report. Both the check and the stats start with
 * ParseLevelFiles, which flattens the accepted files into one job list; RunJobs hands the jobs
 * out, and each result lands in the slot of its job's index. The reports are put together only
 * after the workers are joined, so their order does not depend on thread timing. The command
 * callbacks merely store an action; the work and the printing happen when that action runs.
 */
#include "app/levels_command.h"

#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <regex>
#include <thread>

#include "content/level_file.h"
#include "content/level_measure.h"
#include "content/level_planning.h"
#include "content/level_scene.h"
#include "platform/files.h"
#include "state/LevelRules.h"

namespace cli {

namespace {

// The scene of a shipped file's name (scene_NN.json), or 0.
int SceneOfName(const std::string& path) {
  // The pattern is anchored at the end only, so a folder in front does not matter:
  // "levels/scene_07.json" gives 7. "scene_00.json" gives 0 as well and is treated like a name
  // that does not match.
  std::smatch m;
  static const std::regex shipped(R"(scene_(\d\d)\.json$)");
  return std::regex_search(path, m, shipped) ? std::stoi(m[1].str()) : 0;
}

// `file` indexes both the paths and the ParsedFile list, which run in parallel; `level` counts
// from 0 within that file.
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

namespace {

// An accepted file has `file` set and `error` empty; a refused one has its reason in `error`.
// `scene` may be set even on a refused file, since it is found before the rules are applied.
struct ParsedFile {
  std::shared_ptr<const content::LevelFile> file;
  int scene = 0;
  std::string error;
};

// Reads and parses every file against its scene's rules; `jobs` gets one entry per level of each
// accepted file, in file and level order.
std::vector<ParsedFile> ParseLevelFiles(const std::vector<std::string>& paths, std::vector<Job>& jobs) {
  // One slot per path, refused or not, so that an index means the same file in `paths` and here.
  std::vector<ParsedFile> parsed(paths.size());
  // A file that cannot be checked (out of memory, say) is refused with the reason; the others still are.
  for (size_t i = 0; i < paths.size(); ++i) try {
    engine::FileText text = engine::ReadRegularFile(paths[i], content::kMaxLevelFileBytes);
    if (!text.text) {
      parsed[i].error = fmt::format("{}: cannot be read: {}", paths[i], text.reason);
      continue;
    }
    parsed[i].scene = SceneOfName(paths[i]);
    // Without a scene in the name the text is parsed twice: here with empty rules, just to learn
    // the scene, and again below with that scene's rules.
    if (parsed[i].scene == 0) {
      // Any other name: the file's own "scene" field says which scene's rules hold, once it parses.
      content::LevelFileResult r = content::ParseLevelFile(*text.text, paths[i], {});
      if (r.error) {
        parsed[i].error = r.error->Text();
        continue;
      }
      parsed[i].scene = r.file->scene;
    }
    // Applies to both sources of the number: a file named scene_99.json is refused here without
    // being parsed.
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
    for (int l = 0; l < int(r.file->levels.size()); ++l) jobs.push_back({i, l});
  } catch (const std::exception& e) {
    parsed[i].file.reset();
    parsed[i].error = fmt::format("{}: cannot be checked: {}", paths[i], e.what());
  }
  return parsed;
}

// Runs `work(j)` for every job on `threads` workers (0: one per core; never more than the cores).
template <typename Work>
void RunJobs(size_t count, int threads, Work work) {
  // The shared counter is the whole queue: each `next++` claims a different index, so no job runs
  // twice, and a worker stops at its first index past the end.
  std::atomic<size_t> next{0};
  auto loop = [&] {
    for (size_t j = next++; j < count; j = next++) work(j);
  };
  // hardware_concurrency may return 0 when the count is unknown; that is taken as one core.
  int cores = int(std::max(1u, std::thread::hardware_concurrency()));
  // The count includes the calling thread: 8 asked for on 4 cores gives 4, of which 3 are started
  // below.
  int n = threads > 0 ? std::min(threads, cores) : cores;
  std::vector<std::thread> pool;
  try {
    for (int t = 1; t < n; ++t) pool.emplace_back(loop);
  } catch (const std::system_error&) {
    // The system gives no more threads: the ones running (and this one) share the work.
  }
  // The calling thread works too, so every job gets done even when no other thread could be
  // started.
  loop();
  // The workers use `next` and `work` by reference, so they must end before this returns. Joining
  // also makes what they wrote visible to the caller.
  for (std::thread& t : pool) t.join();
}

}  // namespace

LevelCheckReport CheckLevelFiles(const std::vector<std::string>& paths, int threads) {
  LevelCheckReport report;
  report.files = int(paths.size());
  std::vector<Job> jobs;
  std::vector<ParsedFile> parsed = ParseLevelFiles(paths, jobs);

  // Sized before the workers start and not resized while they run: each writes only the element of
  // its own job, which needs no lock.
  std::vector<std::string> results(jobs.size());
  std::vector<float> seconds(jobs.size(), 0);
  planning::CarShape car = content::LargestCarShape();
  RunJobs(jobs.size(), threads, [&](size_t j) {
    const ParsedFile& p = parsed[jobs[j].file];
    auto t0 = std::chrono::steady_clock::now();
    std::string problem;
    // A level that cannot be checked is refused with the reason; the others still are, and the
    // summary is printed.
    try {
      // An exception that left a worker thread would end the whole process, so it is turned into
      // this level's problem here.
      problem = content::SolveLevel(*p.file, jobs[j].level, p.scene, car).problem;
    } catch (const std::exception& e) {
      problem = fmt::format("cannot be checked: {}", e.what());
    }
    seconds[j] = std::chrono::duration<float>(std::chrono::steady_clock::now() - t0).count();
    if (!problem.empty()) results[j] = content::LevelFileError{p.file->path, jobs[j].level, problem}.Text();
  });

  report.levels = int(jobs.size());
  // The jobs are in file order, so one cursor passes over them once. With two levels in file 0,
  // file 1 refused and one level in file 2, the jobs' files are 0, 0, 2: at file 1 the inner loop
  // takes nothing and only the file's error is added.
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

LevelStatsReport LevelStatsOf(const std::vector<std::string>& paths, int threads) {
  LevelStatsReport report;
  std::vector<Job> jobs;
  std::vector<ParsedFile> parsed = ParseLevelFiles(paths, jobs);
  // Refused files come first in the failures here, ahead of all failed levels, unlike the check's
  // order by file.
  for (const ParsedFile& p : parsed)
    if (!p.error.empty()) report.failures.push_back(p.error);
  std::vector<content::LevelMeasure> measures(jobs.size());
  planning::CarShape car = content::LargestCarShape();
  RunJobs(jobs.size(), threads, [&](size_t j) {
    const ParsedFile& p = parsed[jobs[j].file];
    measures[j] = content::MeasureLevel(*p.file, jobs[j].level, p.scene, car);
  });
  int modeCount = 0;
  const ModeEntry* modes = LevelRules::Modes(modeCount);
  for (size_t j = 0; j < jobs.size(); ++j) {
    const ParsedFile& p = parsed[jobs[j].file];
    if (!measures[j].problem.empty()) {
      report.failures.push_back(content::LevelFileError{p.file->path, jobs[j].level, measures[j].problem}.Text());
      continue;
    }
    for (int m = 0; m < modeCount; ++m) {
      // A mode's levels span two scenes, and the second continues the numbering after 20: index 4
      // is level 5 in the first scene and level 25 in the second. A scene that belongs to no mode
      // gives no row and no failure.
      int offset = modes[m].firstScene == p.scene ? 0 : modes[m].secondScene == p.scene ? 20 : -1;
      if (offset < 0) continue;
      // The measure is moved out, so the loop must stop after the first matching mode.
      report.rows.push_back({m, std::string(modes[m].name), offset + jobs[j].level + 1, std::move(measures[j])});
      break;
    }
  }
  // Brings each mode's rows together, which the grouping below relies on. Being stable, it keeps
  // rows of the same mode and level, as when a file is given twice, in the order of the input.
  std::stable_sort(report.rows.begin(), report.rows.end(), [](const LevelStatsRow& a, const LevelStatsRow& b) {
    return a.modeIndex != b.modeIndex ? a.modeIndex < b.modeIndex : a.level < b.level;
  });
  // Each pass takes one mode's run of rows, from i up to k. Row i always matches itself, so k ends
  // past i and the loop advances.
  for (size_t i = 0; i < report.rows.size();) {
    std::vector<double> level, score;
    size_t k = i;
    for (; k < report.rows.size() && report.rows[k].modeIndex == report.rows[i].modeIndex; ++k) {
      level.push_back(report.rows[k].level);
      score.push_back(report.rows[k].measure.score);
    }
    report.correlations.emplace_back(report.rows[i].mode, content::RankCorrelation(level, score));
    i = k;
  }
  return report;
}

std::string LevelStatsText(const LevelStatsReport& report) {
  // An absent value becomes an empty cell, so the columns after it stay in place.
  auto optional = [](const std::optional<float>& v, int digits) {
    return v ? fmt::format("{:.{}f}", *v, digits) : std::string();
  };
  std::string out = "mode\tlevel\tkind\tcusps\tmin_clearance_m\tbay_margin_m\tparallel_ratio\tpath_m\tlimit_s\tscore\tdigest\n";
  // Correlations are matched to modes by position, not by name: both lists must follow the same
  // mode order, as LevelStatsOf builds them.
  size_t c = 0;
  for (size_t i = 0; i < report.rows.size(); ++i) {
    const LevelStatsRow& r = report.rows[i];
    const content::LevelMeasure& m = r.measure;
    out += fmt::format("{}\t{}\t{}\t{}\t{:.2f}\t{}\t{}\t{:.1f}\t{}\t{:.2f}\t{}\n", r.mode, r.level, m.kind, m.cusps,
                       m.minClearanceMetres, optional(m.bayMargin, 2), optional(m.parallelRatio, 2), m.pathMetres,
                       optional(m.limitSeconds, 0), m.score, m.digest);
    bool lastOfMode = i + 1 == report.rows.size() || report.rows[i + 1].modeIndex != r.modeIndex;
    if (lastOfMode && c < report.correlations.size()) {
      out += fmt::format("{}\trank_correlation\t{:.3f}\n", report.correlations[c].first, report.correlations[c].second);
      ++c;
    }
  }
  return out;
}

void AddLevelsCommand(CLI::App& app, const CommonOptions& /*common*/, Action& action) {
  CLI::App* levels = app.add_subcommand("levels", "Level files");
  levels->require_subcommand(1);
  // Shared with the callbacks and the stored action, because the options write into these values
  // and the action reads them after this function has returned.
  auto files = std::make_shared<std::vector<std::string>>();
  // One value serves both subcommands. It stays 0 when the option is absent, which RunJobs takes
  // as one worker per core.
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
      // A refusal names what the file holds (tags, names): written escaped, never raw.
      for (const std::string& f : r.failures) fmt::print("{}\n", Printable(f));
      fmt::print("{} files, {} levels, {} refused\n", r.files, r.levels, r.failures.size());
      return r.failures.empty() ? kExitOk : kExitFailed;
    };
  });
  auto statsFiles = std::make_shared<std::vector<std::string>>();
  CLI::App* stats = levels->add_subcommand(
      "stats",
      "Measure level files (default: all shipped ones): one tab-separated line per level (the planned drive of the "
      "largest car, the room at the spot, a difficulty score, a layout digest) and per mode the rank correlation "
      "of score with level. Levels that cannot be planned are named on the error output; exit 1 if any.");
  stats->add_option("files", *statsFiles, "Level files");
  stats->add_option("--threads", *threads, "Worker threads, at most one per core (default: one per core)")
      ->check(WholeNumber(1));
  stats->callback([&action, statsFiles, threads] {
    action = [statsFiles, threads] {
      content::SetAssetRoot(CURBSIDE_ASSET_DIR);
      LevelStatsReport r = LevelStatsOf(statsFiles->empty() ? ShippedLevelFiles() : *statsFiles, *threads);
      // The table alone goes to standard output, so it can be piped on even when some levels are
      // refused.
      fmt::print("{}", LevelStatsText(r));
      // As the checker's lines: a refusal names what the file holds, written escaped.
      for (const std::string& f : r.failures) fmt::print(stderr, "{}\n", Printable(f));
      return r.failures.empty() ? kExitOk : kExitFailed;
    };
  });
}

}  // namespace cli
