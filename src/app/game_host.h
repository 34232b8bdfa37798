// One running game: what every command, the browser page and the tests' harness set up around the
// scenes, made from one options record in one order and taken down in the reverse order:
//
//   1. the procedural textures made aside on a second thread (when asked), joined once the window
//      is open: they come up side by side
//   2. the engine, with the shared random numbers seeded and the frame statistics recorded
//   3. the physics world
//   4. the save store: in memory, the data folder's file (the folder locked for this game first,
//      when asked: one game per data folder), or the browser page's
//   5. the local analytics and notification services (their files in the data folder)
//   6. the ad services (the local test ad network, the promotions, the device facts)
//   7. the scene-failure watch: a scene that fails to start ends the run
//   8. the window (when asked, only on a display someone sees), or headless the input system that
//      scripts feed
//   9. the interface system
//  10. the asset root and the level-file override the scenes read, and the fixed-frame runner
//
// A new service is added here, in its place in the order. The scene to start and how the frames
// are run (fixed frames, the window's real time, the browser's loop) stay with the caller.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/ad_services.h"
#include "app/data_dir.h"
#include "app/scene_failure.h"
#include "app/services_setup.h"
#include "runtime/engine.h"
#include "runtime/frame_stats.h"
#include "runtime/game_window.h"
#include "runtime/headless_runner.h"
#include "runtime/input_system.h"
#include "runtime/physics_world.h"
#include "runtime/ui_system.h"

namespace cli {

enum class SaveStore {
  Memory,    // nothing outlives the run
  DataDir,   // the store file of the data folder (--data-dir); one it cannot open is logged
  Browser,   // the browser page's persistent folder (the browser build only)
};

struct GameHostOptions {
  bool headless = true;
  engine::WindowOptions window;  // size, title, API, multisampling: when not headless
  // Headless: an input system of its own, fed by scripts (keys, the back button).
  bool headlessInput = false;
  SaveStore store = SaveStore::Memory;
  bool lockDataFolder = false;  // SaveStore::DataDir: take the folder's lock, held for the host's life
  bool requireDisplay = false;  // a window only where it would be seen (GameWindow::HasDisplay)
  std::string dataDir;  // the --data-dir option (see ResolveDataDir), for the store and the services
  bool services = false;  // the local analytics and notification services
  std::optional<AdOptions> ads;  // none: no ad network at all
  std::optional<uint32_t> seed;  // none: the shared random numbers are left as they are
  bool stats = false;            // record what each frame costs (frameStats())
  bool watchSceneFailures = true;
  bool ui = true;
  bool prewarmTextures = false;
  std::function<void()> windowOpened;  // called as soon as the window is open
  std::string levelFile;  // plays every level scene's levels from this file; empty: the shipped ones
  float frameSeconds = 1.0f / 60.0f;  // the fixed-frame runner's frame
};

class GameHost {
 public:
  enum class Fault { None, DataFolderInUse, AdNetwork, NoDisplay, Window };

  // A host, or the part that could not be had: the data folder another game holds or the ad
  // network's file (the reason printed for both), no display that would be seen, or the window (no
  // video device or no OpenGL; the caller says so in its own words).
  struct Started {
    std::unique_ptr<GameHost> host;
    Fault fault = Fault::None;
  };
  static Started Start(const GameHostOptions& options);

  ~GameHost();
  GameHost(const GameHost&) = delete;
  GameHost& operator=(const GameHost&) = delete;

  engine::Engine& engine() { return engine_; }
  engine::PhysicsWorld& physics() { return *physics_; }
  // Null headless.
  engine::GameWindow* window() { return window_.get(); }
  // The window's input, or headless the host's own (null when it has none).
  engine::InputSystem* input();
  // Null when the options left the interface out.
  engine::UiSystem* ui() { return ui_ ? &*ui_ : nullptr; }
  engine::HeadlessRunner& runner() { return runner_; }
  const engine::FrameStats& frameStats() const { return frameStats_; }
  // The first scene failure's text, empty while every scene started (or nothing watches).
  std::string sceneFailure() const;
  // The store keeps progress beyond this run.
  bool storePersistent() const { return storePersistent_; }

  // Runs the window at real frame times for `seconds` (0: until it closes or the game quits);
  // returns the frames drawn.
  long long RunWindowed(double seconds);

 private:
  explicit GameHost(const GameHostOptions& options);
  // Steps 4 to 10 of the order; the fault of the first that fails.
  Fault Assemble();

  GameHostOptions options_;
  std::thread textures_;
  // Declared before the engine: held until the engine has written its last change to the store.
  std::unique_ptr<DataFolderLock> folderLock_;
  engine::FrameStats frameStats_;
  engine::Engine engine_;
  std::optional<engine::PhysicsWorld> physics_;
  bool storePersistent_ = false;
  std::unique_ptr<GameServices> services_;
  std::unique_ptr<AdServices> ads_;
  std::optional<SceneFailureWatch> sceneFailure_;
  std::unique_ptr<engine::GameWindow> window_;
  std::unique_ptr<engine::InputSystem> headlessInput_;
  std::optional<engine::UiSystem> ui_;
  engine::HeadlessRunner runner_;
};

// The options of the game a player plays (run, play): the data folder's store under its lock, the
// services, a window only on a display someone sees.
GameHostOptions PlayersGame(const std::string& dataDir);

// The exit code of a command whose host did not start; says why, in `noWindow`'s words when the
// window would not open (the data folder's and the ad network's reasons are printed already).
int ExitForFault(GameHost::Fault fault, const char* noWindow);

// The options of a headless run in the test process: the in-memory store, no services, no ads, no
// interface, frames of `frameSeconds`.
GameHostOptions InProcessRun(float frameSeconds);

}  // namespace cli
