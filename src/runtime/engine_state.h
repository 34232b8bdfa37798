// Internal state of the engine runtime, shared by the runtime's sources.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/engine.h"

namespace engine {

// Sets a flag for the length of a scope: the locks of the frame and of the physics step.
struct ScopedFlag {
  bool& on;
  explicit ScopedFlag(bool& flag) : on(flag) { on = true; }
  ~ScopedFlag() { on = false; }
  ScopedFlag(const ScopedFlag&) = delete;
  ScopedFlag& operator=(const ScopedFlag&) = delete;
};

// A slot's generation is 0 while free and a process-wide unique number while used, so a handle
// never matches a later occupant of its slot, not even one made by a later engine.
struct ObjectSlot {
  uint32_t generation = 0;
  std::unique_ptr<GameObject> object;
};

struct ComponentSlot {
  uint32_t generation = 0;
  bool runsFrameHooks = false;  // on and started: the frame walks call its per-frame hooks
  Component* component = nullptr;
};

// An entry of a per-frame hook list: the walk reads the entry and the component's slot, and calls.
struct FrameCall {
  Component* component;
  Component::HookCall call;
  uint32_t slot;
  uint32_t generation;
};

struct DelayEntry {
  HandleId owner;  // the component whose delay this is; {} for engine-owned ones
  std::string name;
  Clock clock = Clock::Game;
  double due = 0;
  std::function<void()> action;
};

struct RoutineEntry {
  HandleId owner;
  std::coroutine_handle<Routine::promise_type> handle;
  WaitKind wait = WaitKind::None;
  double due = 0;
  long long suspendedFrame = 0;
};

struct SceneRecord {
  Scene info;
  std::vector<GameObject*> roots;
};

struct EngineState {
  std::vector<ObjectSlot> objects{1};
  std::vector<uint32_t> freeObjects;
  std::vector<ComponentSlot> components{1};
  std::vector<uint32_t> freeComponents;

  // Every live component of the scenes in creation order, and the ones with each per-frame hook.
  // Destroyed components stay in these lists (flagged) until the end-of-frame compaction, and their
  // memory waits in the graveyard until then, so no walk ever meets a freed component.
  std::vector<Component*> live;
  std::vector<FrameCall> fixedUpdaters, updaters, lateUpdaters;
  std::vector<std::unique_ptr<Component>> graveyard;
  std::vector<ObjectHandle> templates;
  std::vector<Handle<Component>> startQueue;
  std::vector<ObjectHandle> pendingDestroy;
  std::vector<Handle<Component>> pendingComponentDestroy;
  std::vector<Transform*> movedTransforms;  // watched transforms whose pose changed (see WatchMoves)
  int batchDepth = 0;  // > 0 while a scene or a copy is being built

  // Clocks.
  double gameTime = 0, realTime = 0, fixedTime = 0, accumulator = 0;
  float deltaTime = 0, unscaledDeltaTime = 0, timeScale = 1;
  bool inFixedStep = false;
  // The frame's locks: a tick and a scene load must not start inside themselves (a hook that
  // ticks the engine, a builder that loads a scene straight away).
  bool ticking = false;
  bool loadingScene = false;
  long long frameCount = 0;

  // Delays and routines, keyed by a sequence number that orders equal due times.
  std::map<unsigned long long, DelayEntry> delays;
  std::map<unsigned long long, RoutineEntry> routines;
  unsigned long long nextSequence = 1;

  // Scenes.
  std::vector<SceneEntry> buildList;
  SceneRecord active;
  SceneRecord survivors;
  int nextSceneHandle = 2;  // 1 is the survivors' scene
  std::optional<int> requestedScene;
  std::shared_ptr<AsyncOperation> asyncLoad;
  std::vector<std::pair<int, std::function<void(const Scene&)>>> sceneLoadedListeners;
  std::vector<std::pair<int, std::function<void(const SceneFailure&)>>> sceneFailedListeners;
  std::vector<WiringReport> wiringReports;  // since the last TakeWiringReports
  int nextListenerToken = 1;

  std::vector<EngineSystem*> systems;
  FrameStats* frameStats = nullptr;
  std::unique_ptr<PrefsStore> prefs;
  std::shared_ptr<MainThreadDispatcher> dispatcher = std::make_shared<MainThreadDispatcher>();
  std::vector<std::pair<bool, bool>> platformEvents;  // (isPause, value)
  std::mt19937 random{12345u};
  bool quitRequested = false;
  bool shuttingDown = false;
};

// The runtime's privileged operations on objects and components.
class EngineCore {
 public:
  static EngineState& S();
  static EngineState* TryS();

  static GameObject* NewObject(std::string name, Transform* parent, bool asTemplate);
  static HandleId ComponentId(const Component* c);
  static uint32_t AllocObjectSlot();
  static HandleId AllocComponentSlot();
  static void FreeComponentSlot(HandleId id);
  static void RegisterComponent(GameObject* owner, std::unique_ptr<Component> component);
  // Brings every component's hooks in line with its enabled flag and its object's activity.
  static void SyncHooks(GameObject* object);
  // Recomputes active-in-hierarchy for a subtree and runs the hooks that follow.
  static void RefreshActivity(GameObject* root);
  static void SetComponentEnabled(Component* c, bool enabled);
  static void EndBatch(GameObject* root);
  static void MarkPending(GameObject* root, bool pending);

  static void RequestDestroy(GameObject* object);
  static void RequestDestroy(Component* component);
  static void FlushDestroys();
  static void DestroyNow(GameObject* object);
  static void DestroyComponentNow(Component* c);

  static void SetParent(Transform* t, Transform* parent, bool worldPositionStays);
  // From now on the transform is listed in movedTransforms whenever its pose version rises.
  static void WatchMoves(Transform& t);
  static void ListMoved(Transform* t);
  // Hands over the listed transforms (their pose versions rose since the last call) and clears the list.
  static void TakeMoved(std::vector<Transform*>& out);
  static void AssignScene(GameObject* root, SceneHandle scene);
  static std::vector<GameObject*>* RootsOf(SceneHandle scene);

  static GameObject* Copy(const GameObject* original, Transform* parent);

  // Frame steps.
  static void DeliverPlatformEvents();
  static void RunFixedSteps();
  static void RunStarts();
  static void RunUpdates(const std::vector<FrameCall>& list, const char* name);
  // The only writers of isOn_ and started_: they keep the slot's runsFrameHooks in step.
  static void SetOn(Component* c, bool on);
  static void MarkStarted(Component* c);
  static void AddToFrameLists(Component* c);
  static void CompactFrameLists();
  static void Bury(std::unique_ptr<Component> c);
  static void RunDueDelays(Clock clock);
  static void RunDueRoutines(Clock clock);
  static void EndFrame();
  static void PerformSceneLoad(int buildIndex);
  static void BeginAsyncLoad(std::shared_ptr<AsyncOperation> op, int buildIndex);
  static void UnloadActiveScene();

  // Scheduler.
  static void AddDelay(Component* owner, std::string name, float seconds, std::function<void()> action, Clock clock);
  static void CancelDelays(HandleId owner, std::string_view name, bool allNames);
  static bool HasDelay(HandleId owner, std::string_view name, bool anyName);
  static RoutineId StartRoutine(Component* owner, Routine routine);
  static void StopRoutine(HandleId owner, RoutineId id, bool all);
  static void EndComponentSchedules(HandleId owner);
  // Resumes one routine; false when it ended.
  static bool Resume(RoutineEntry& entry);

  // Runs a hook, logging instead of passing on anything it throws.
  static void Call(Component* c, void (Component::*hook)(), const char* hookName);
  template <class Fn>
  static void Guard(Component* c, const char* what, Fn&& fn);
  static void ReportException(const Component* c, const char* what);

  static bool Enabled(const Component* c) { return c->enabled_; }
  static bool IsOn(const Component* c) { return c->isOn_; }
  static bool IsDestroying(const Component* c) { return c->destroying_; }
  static bool Started(const Component* c) { return c->started_; }
};

template <class Fn>
void EngineCore::Guard(Component* c, const char* what, Fn&& fn) {
  try {
    fn();
  } catch (...) {
    ReportException(c, what);
  }
}

}  // namespace engine
