// Scenes: a build list maps build indices to names and builder functions. A load takes effect at
// the end of the frame: objects not kept across loads get on-disable and on-destroy, the builder
// makes the new scene, then awake and on-enable run for its active objects in hierarchy order.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object.h"

namespace engine {

struct Scene {
  int buildIndex = -1;
  std::string name;
  SceneHandle handle;
  bool IsValid() const { return handle.value != 0; }
};

// A scene that did not start: its check refused the load (the current scene stays), or its builder
// failed part-way.
struct SceneFailure {
  int buildIndex = -1;
  std::string name;
  std::string reason;
  bool refused = false;  // by the check, before anything was unloaded
  // "scene 3 'Classic1' failed to build: REASON" or "... not started: REASON".
  std::string Text() const;
};

// A component of a newly built scene whose builder left fields empty (platform/wiring.h).
struct WiringReport {
  int buildIndex = -1;
  std::string scene;
  std::string object;     // the object's path from its root, "Canvas/HudPanel"
  std::string component;  // the component's class
  std::vector<std::string> missing;
  // "scene 3 'Classic1': HudManager on 'Canvas/HudPanel' lacks PauseBtn, GearBox".
  std::string Text() const;
};

struct SceneEntry {
  std::string name;
  // Creates the scene's objects; runs with the new scene active.
  std::function<void()> build;
  // Optional check run before the current scene is left; a non-empty text refuses the load with
  // that reason (a broken level file, say) and the current scene stays.
  std::function<std::string()> check;
};

// A background load: progress rises to 0.9 while loading, then waits for allowSceneActivation.
class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool allowSceneActivation = true;

 private:
  friend class EngineCore;
  int buildIndex_ = -1;
  float progress_ = 0;
  bool done_ = false;
};

struct SceneManager {
  static void SetBuildList(std::vector<SceneEntry> scenes);
  static int sceneCountInBuildSettings();
  // Build index of a scene name, or -1.
  static int BuildIndexOf(std::string_view name);
  // Unknown indices and names log an error and load nothing.
  static void LoadScene(int buildIndex);
  static void LoadScene(std::string_view name);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  static Scene GetActiveScene();
  // Called after each scene became active (its awake and on-enable hooks ran). Returns a token.
  static int AddSceneLoadedListener(std::function<void(const Scene&)> listener);
  static void RemoveSceneLoadedListener(int token);
  // Called when a scene does not start. While any is listening the failure is theirs to report;
  // with none it goes to the log. Returns a token.
  static int AddSceneFailedListener(std::function<void(const SceneFailure&)> listener);
  static void RemoveSceneFailedListener(int token);
  // Whether scenes are checked for wiring after their builder (checked builds: not the release one).
  static bool checksWiring();
  // The wiring reports of the scenes built since the last call (each also went to the log).
  static std::vector<WiringReport> TakeWiringReports();
};

}  // namespace engine
