#include "app/run_command.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "app/data_dir.h"
#include "content/BuildList.h"
#include "runtime/headless_runner.h"

namespace cli {

namespace {

struct RunArgs {
  bool headless = false;
  double seconds = 10;
};

int RunHeadless(const CommonOptions& common, const RunArgs& args) {
  engine::Engine engine;
  auto opened = OpenStore(common.dataDir);
  if (opened.store) {
    engine.SetPrefsStore(std::move(opened.store));
  } else {
    // The game still runs; it keeps this run's progress in memory only.
    engine::log::Error("{}; progress will not be saved this run", opened.error);
  }
  engine::SceneManager::SetBuildList(content::BuildList());
  engine::SceneManager::AddSceneLoadedListener([](const engine::Scene& scene) {
    fmt::print("scene {} {}\n", scene.buildIndex, scene.name);
    std::fflush(stdout);
  });
  engine::SceneManager::LoadScene(content::kSplashScene);
  engine::HeadlessRunner runner(engine);
  runner.RunFor(args.seconds);
  return kExitOk;
}

CLI::Validator PositiveSeconds() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        double seconds = 0;
        if (CLI::detail::lexical_cast(text, seconds) && seconds > 0 && std::isfinite(seconds)) return {};
        return "'" + text + "' is not a positive number of seconds";
      },
      "SECONDS");
}

}  // namespace

void AddRunCommand(CLI::App& app, const CommonOptions& common, Action& action) {
  auto args = std::make_shared<RunArgs>();
  CLI::App* run =
      app.add_subcommand("run",
                         "Start the game at its first scene and print 'scene INDEX NAME' as each scene becomes active. "
                         "There is no window yet: without --headless it runs the same headless demo.");
  run->add_flag("--headless", args->headless, "Run without a window, stepping the game as fast as it goes");
  run->add_option("--run-for", args->seconds, "Seconds of game time to run (default 10)")
      ->check(PositiveSeconds())
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  run->callback([&, args] { action = [&common, args] { return RunHeadless(common, *args); }; });
}

}  // namespace cli
