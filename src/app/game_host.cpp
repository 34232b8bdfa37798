/*
 * Builds a running game from its options, for players' commands and in-process trials alike. Start
 * constructs the host, and Assemble then adds the store, services, ads, window or headless input,
 * and UI in a fixed order, stopping at the first fault. The asset root and level file override are
 * set last, before the caller starts a scene.
 */
#include "app/game_host.h"

#include "app/cli.h"

#include "content/level_file.h"
#include "platform/procedural.h"
#include "platform/random.h"
#include "runtime/windowed_runner.h"
#ifdef __EMSCRIPTEN__
#include "runtime/browser_store.h"
#endif

namespace cli {

// On a fault the half-built host is destroyed on return, which also lets go of a data folder lock
// it had taken.
GameHost::Started GameHost::Start(const GameHostOptions& options) {
  std::unique_ptr<GameHost> host(new GameHost(options));
  if (Fault fault = host->Assemble(); fault != Fault::None) return {nullptr, fault};
  return {std::move(host), Fault::None};
}

GameHost::GameHost(const GameHostOptions& options)
    : options_(options), runner_(engine_, options.frameSeconds) {
  // Runs beside the rest of the start-up; Assemble joins it before the UI is installed.
  if (options_.prewarmTextures) textures_ = std::thread(engine::procedural::PrewarmTextures);
  if (options_.seed) engine::Random::InitState(*options_.seed);
  if (options_.stats) engine_.SetFrameStats(&frameStats_);
  physics_.emplace(engine_);
}

GameHost::Fault GameHost::Assemble() {
  switch (options_.store) {
    case SaveStore::Memory:
      break;
    case SaveStore::DataDir:
      // The lock comes before the store, so a second game is turned away before it loads its own
      // copy of the coins.
      if (options_.lockDataFolder && !LockDataFolderForGame(options_.dataDir, folderLock_)) return Fault::DataFolderInUse;
      UseStore(engine_, options_.dataDir);
      storePersistent_ = true;
      break;
    case SaveStore::Browser:
#ifdef __EMSCRIPTEN__
      storePersistent_ = engine::browser::UseBrowserStore(engine_);
#endif
      break;
  }
  if (options_.services) services_ = std::make_unique<GameServices>(engine_, options_.dataDir);
  if (options_.ads && !(ads_ = AdServices::Start(*options_.ads, options_.headless))) return Fault::AdNetwork;
  if (options_.watchSceneFailures) sceneFailure_.emplace(engine_);
  // The window before any scene: what a scene builds depends on whether it is drawn.
  if (!options_.headless) {
    // Checked ahead of Open so that a missing display is reported as such and not as a window that
    // failed.
    if (options_.requireDisplay && !engine::GameWindow::HasDisplay()) return Fault::NoDisplay;
    window_ = engine::GameWindow::Open(engine_, options_.window);
    if (!window_) return Fault::Window;
    if (options_.windowOpened) options_.windowOpened();
  } else if (options_.headlessInput) {
    headlessInput_ = std::make_unique<engine::InputSystem>();
    engine_.AddSystem(headlessInput_.get());
  }
  if (textures_.joinable()) textures_.join();
  if (options_.ui) ui_.emplace().Install();
  content::SetAssetRoot(CURBSIDE_ASSET_DIR);
  content::SetLevelFileOverride(options_.levelFile);
  return Fault::None;
}

// The join covers a start that ended in a fault before Assemble's own, because destroying a
// joinable std::thread terminates the process. The override lives outside the host, so it is
// cleared here lest the next host play this one's level file.
GameHost::~GameHost() {
  if (textures_.joinable()) textures_.join();
  content::SetLevelFileOverride({});
}

// Null for a headless host made without headlessInput.
engine::InputSystem* GameHost::input() { return window_ ? &window_->input() : headlessInput_.get(); }

std::string GameHost::sceneFailure() const { return sceneFailure_ ? sceneFailure_->failure() : std::string(); }

// Needs a host with a window, as window_ is dereferenced unchecked.
long long GameHost::RunWindowed(double seconds) { return engine::WindowedRunner(engine_, *window_).Run(seconds); }

GameHostOptions PlayersGame(const std::string& dataDir) {
  GameHostOptions options;
  options.store = SaveStore::DataDir;
  options.lockDataFolder = true;
  options.requireDisplay = true;
  options.dataDir = dataDir;
  options.services = true;
  return options;
}

// DataFolderInUse and AdNetwork print nothing here, as LockDataFolderForGame and AdServices::Start
// have already given the reason. A bad network file counts as a usage error.
int ExitForFault(GameHost::Fault fault, const char* noWindow) {
  switch (fault) {
    case GameHost::Fault::None: return kExitOk;
    case GameHost::Fault::DataFolderInUse: return kExitFailed;
    case GameHost::Fault::AdNetwork: return kExitUsage;
    case GameHost::Fault::NoDisplay: PrintError(kNoDisplay); return kExitFailed;
    case GameHost::Fault::Window: PrintError(noWindow); return kExitFailed;
  }
  return kExitFailed;
}

GameHostOptions InProcessRun(float frameSeconds) {
  GameHostOptions options;
  options.ui = false;
  options.watchSceneFailures = false;
  options.frameSeconds = frameSeconds;
  return options;
}

}  // namespace cli
